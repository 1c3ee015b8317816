// The shadow manager: two shadow maps, rendered from their light cameras into the depth
// surfaces of render environments 2 and 3, and the matrices that carry the game
// camera's view space into each map's texture space for the model renderer's shadowed
// materials. Drawing code marks the models that receive shadows with the cast bits.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

class HyEnv;

constexpr int SHADOWMGR_MAP_COUNT = 2;
constexpr int SHADOWMGR_MAP_SIZE = 1024;
// Attribute control bits 17 and 18: one step per enabled map.
constexpr uint32_t SHADOWMGR_CAST_STEP = 0x20000;
constexpr uint32_t SHADOWMGR_CAST_MASK = 0x60000;

// The light that throws a shadow: kind 0 a direction that follows the game camera,
// 1 a fixed perspective light.
struct ShadowParam {
    int kind;
    KfVectorNNGL position;
    KfVectorNNGL direction;
    int fov;  // 16-bit angle units
    float nearRange;
    float farRange;
    float factor[3];
};

struct ShadowWork {
    int enabled;
    int kind;
    KfMatrixNNGL view;
    KfMatrixNNGL projection;
    KfMatrixNNGL texture;
    unsigned glTexture;
    float factor[3];
    KfVectorNNGL direction;
    float farRange;
    float nearRange;
};

class CShadowMgr : public MlTask {
public:
    explicit CShadowMgr(MlTask* parent);
    ~CShadowMgr() override;
    void Main() override;

    int Enable(int i);
    int Disable(int i);
    int SetShadowParam(int map, const ShadowParam* p);

    int m_Off;
    int m_Ready;
    int m_Count;
    uint32_t m_CastBits;
    ShadowWork m_Work[SHADOWMGR_MAP_COUNT];

private:
    void Recount();
    void MakeSurfaces();
    void FollowView(int map, const KfVectorNNGL& position, const KfVectorNNGL& target);
};

extern CShadowMgr* pShadowMgr;
// The polygon offset the shadow-map environments render with; read when their
// surfaces are made.
extern float g_shadowOffset;

void new_ShadowMgr(MlTask* parent);

// Free forms; 0 (nothing done) without the manager. A map outside 0..1 is refused.
int ShadowMgr_Enable(int i);
int ShadowMgr_Disable(int i);
int ShadowMgr_SetParam(ShadowParam* p, int map);
int ShadowMgr_SetShadowCast(HyEnv* env);
int ShadowMgr_ClearShadowCast(HyEnv* env);
