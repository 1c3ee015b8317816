// The background manager: the static scenery the scripts and the boss fights place.
// A model slot names a (data bank, 3D object) and every frame the bank's own object is
// drawn for it, so slots with the same model share one object, its UV offset and its
// texture replacements. Besides the models: one UV scroll shared by every scrolling
// slot, the background texture bias, the draw layers of models and effects, the
// background's own effect data set with 32 effect slots, and the named layouts of the
// boss arenas (BgSetTable.h), which also place collision meshes, breakable parts and
// effect plays. Every free function does nothing and answers 0 without a manager.
#pragma once

#include <cstdint>
#include <vector>

#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

class AckTrunk;
class CAvpDiamante;

constexpr int BGMGR_MODEL_MAX = 256;
constexpr int BGMGR_TRUNK_MAX = 32;
constexpr int BGMGR_MODEL_LAYER = 127;
constexpr int BGMGR_EFFECT_LAYER = 128;
constexpr unsigned BGMGR_LAYER_MAX = 65535;
constexpr float BGMGR_TEXTURE_LOD_BIAS = -2.0f;
// Render environments: the game scene, and the outgoing scene whose picture the
// layout's scrolling surfaces show.
constexpr int BGMGR_ENV_SCENE = 5;
constexpr int BGMGR_ENV_FADING = 4;
// The reflection passes that draw pass-1 models: slots whose drawing flags have this bit.
constexpr int BGMGR_REFLECT_BIT = 2;
constexpr int BGMGR_LIGHT_SCENE = 1;
// The layout's scrolling surfaces move by this much per 1/60 s on both axes.
constexpr float BGMGR_SURFACE_SPEED = 0.001f;

// Model passes.
constexpr int BGMGR_PASS_MAIN = 0;
constexpr int BGMGR_PASS_REFLECT = 1;

class CBgMgr : public MlTask {
public:
    struct BgModelData {
        BgModelData() {} // the manager clears the in-use word
        int32_t use;
        int32_t bank;
        int32_t item; // the 3D object's index in the bank
        int32_t pass;
        int32_t outgoing; // of the outgoing scene of a cross-fade: not drawn
        KfVectorNNGL pos;
        KfRotationWIN rot;
        int32_t uvScroll;
    };
    struct BgTrunkData {
        int32_t id;
        AckTrunk* trunk; // null: free
        KfMatrixNNGL matrix;
    };

    explicit CBgMgr(MlTask* parent);
    ~CBgMgr() override;

    void Main() override;
    void Draw() override;
    void Post() override;
    void DrawProc(int env, unsigned pass);

    // Places a layout row (0..26) at the offset (null: the origin) for a type 0..2 of
    // caller; 0 for a row or type out of range.
    int AddBgSet(int row, KfVectorNNGL* offset, int type, int value, unsigned unused);
    // The first free slot as BgMgr_AddBgModel fills it; then, slot or not, texture
    // `texture` of the bank's object shows render environment `env`. 1.
    int AddChangeTexBgModel(int bank, int item, int texture, int env, KfVectorNNGL* pos, KfRotationWIN* rot,
                            float uSpeed, float vSpeed);
    // 0 when all slots are used.
    int AddBgModel(int bank, int item, const KfVectorNNGL* pos, const KfRotationWIN* rot, float uSpeed, float vSpeed,
                   int pass);
    int AddBgMistrela(int id, int trunk, const KfVectorNNGL* pos, const KfRotationWIN* rot);
    int ClearBgMistrela(int id);
    int SetMistrelaData(int bank, int dataItem, int resourceItem);
    int SetBgSortGroup(unsigned layer);
    int SetBgAcrSortGroup(unsigned layer);
    void SetBgClear();
    void StartCrossFade();
    void FinishCrossFade();

    BgModelData m_Model[BGMGR_MODEL_MAX];
    float m_UvOffset[2];
    float m_UvSpeed[2];
    float m_TextureLODBias;
    CAvpDiamante* m_pDiamante;
    BgTrunkData m_Trunk[BGMGR_TRUNK_MAX];
    int32_t m_ModelLayer;
    int32_t m_EffectLayer;

private:
    void PlayLayoutEffect(const struct BgSetEntry& e, int value, const KfVectorNNGL& pos);
};

extern CBgMgr* pBgMgr;

// The collision keys layout rows made, for BgMgr_SetBgClear to destroy; it outlives
// the manager.
extern std::vector<int> AddBgList;

// The game-init step's factory (reported to the later managers' host; a test's host
// stands in for it and none is made).
void new_BgMgr(MlTask* parent);

// The first free slot (main pass) for the bank's object at a placement (null: origin,
// no turn). Non-zero speeds make it scroll and become the shared speeds, the offset of
// a still axis back at 0. 1, or 0 when every slot is used.
int BgMgr_AddBgModel(int bank, int item, KfVectorNNGL* pos, KfRotationWIN* rot, float uSpeed, float vSpeed);
// Destroys the layouts' collision keys, empties their list and frees every model slot
// (effects stay). 1.
int BgMgr_SetBgClear();
// Trunk `trunk` of the background effect set at a placement; 0 without loaded data or
// a free effect slot.
int BgMgr_AddBgMistrela(int id, int trunk, KfVectorNNGL* pos, KfRotationWIN* rot);
// Deletes the effects added with the id (-1: all). 1.
int BgMgr_ClearBgMistrela(int id);
int BgMgr_SetMistrelaData(int bank, int dataItem, int resourceItem);
int BgMgr_SetBgSortGroup(unsigned layer);
void BgMgr_SetBgTextureLODBiasParam(float bias);
// Every used model joins the outgoing scene; the finish frees them.
int BgMgr_StartCrossFade();
int BgMgr_FinishCrossFade();
