// The reflection manager: up to three mirror reflections of the game scene, each
// rendered by its own render environment through a mirror camera that copies the game
// camera mirrored in a plane (type 3: in the plane tangent to a tube around a line,
// facing the camera; type 4: not mirrored). Types 1 to 5 are textures that background
// models show; type 0 is drawn by the manager as a backdrop behind the whole scene.
#pragma once

#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

constexpr int REFLECTMGR_SLOT_COUNT = 3;
// The tube a type-3 reflection's plane is tangent to.
constexpr float REFLECTMGR_TUBE_RADIUS = 3.0f;

// A point and a normal (for type 3 a point and the direction of a line).
struct ReflectPlane {
    KfVectorNNGL point;
    KfVectorNNGL normal;
};

class CReflectMgr : public MlTask {
public:
    struct REFLECT_WORK {
        int active;
        int draw;
        int type;
        int env;
        int camera;
        ReflectPlane plane;
        KfVectorNNGL lineNormal;  // type 3: the normal found each frame
        int aspectCamera;
    };

    explicit CReflectMgr(MlTask* parent);
    ~CReflectMgr() override;
    void Main() override;
    void Draw() override;
    void MainProc(REFLECT_WORK* w);

    // 0 for a slot outside 0..2; an active slot is finished first.
    int StartReflect(const ReflectPlane* plane, int slot, int env, int camera, int type, int aspectCamera);
    int CreateReflectTex(int slot);
    int ChangeReflectParam(const ReflectPlane* plane, int slot);
    int FinishReflect(int slot);
    int SetReflectDrawFlag(int slot, unsigned on);
    // Non-zero when the slot is active and drawn; fills the outputs that are given.
    int IsReflect(int slot, int* env, int* aspectCamera, ReflectPlane* plane) const;

    REFLECT_WORK m_Work[REFLECTMGR_SLOT_COUNT];

private:
    REFLECT_WORK* Slot(int slot);
    void DrawBackdrop(const REFLECT_WORK& w);
};

extern CReflectMgr* pReflectMgr;

void new_ReflectMgr(MlTask* parent);

// Free forms; 0 without the manager.
int ReflectMgr_StartReflect(ReflectPlane* plane, int slot, int env, int camera, int type, int aspectCamera);
int ReflectMgr_ChangeReflectParam(ReflectPlane* plane, int slot);
int ReflectMgr_FinishReflect(int slot);
int ReflectMgr_SetReflectDrawFlag(int slot, unsigned on);
int ReflectMgr_IsReflect(int slot, int* env, int* aspectCamera, ReflectPlane* plane);

// `draw(env)` for every active reflection slot, in slot order, whose drawing flags
// (the second value IsReflect answers) have `bit` set: the passes a scenery owner
// draws its reflected copies in.
template <class F> void ReflectMgr_ForEachActive(int bit, F draw)
{
    for (int slot = 0; slot < REFLECTMGR_SLOT_COUNT; ++slot) {
        int env = -1, flags = 0;
        if (ReflectMgr_IsReflect(slot, &env, &flags, nullptr) && (flags & bit))
            draw(env);
    }
}
