// What the stage-6 boss's attackers (ice rocks, lumps, dragons, the axe) share: a posed
// model with its own world matrix and an optional material motion (CObject3D), the
// lump's creation record, and the small conventions every attacker follows (its effect
// on its model, its draw, its break, its hit and break sounds).
#pragma once

#include <cstdint>

#include "game/effect/Effect.h"
#include "kf_varn/KfTypes.h"
#include "system/IzCollision.h"

class CST6BOSSAI;
class HyModel;
class HyMotion;
class HyObject3D;

// The frame step and the pause as the attackers read them.
float St6_Step();
bool St6_Paused();

// Degrees to 16-bit angle units.
constexpr float ST6_DEGREE = 182.04445f;

class CObject3D : public IVehicleObject {
public:
    CObject3D();
    ~CObject3D() override;
    CObject3D(const CObject3D&) = delete;
    CObject3D& operator=(const CObject3D&) = delete;

    KfMatrixNNGL* VehicleGetMatrix() override { return &m_Matrix; }
    NNS_OBJECT* VehicleGetObject() override;
    NNS_MOTION* VehicleGetMotion() override;
    float VehicleGetFrame() override { return GetMotionFrame(); }

    // The motion advances and stops on its last frame; the material motion wraps.
    virtual void Main();
    virtual void Draw();
    virtual void Clear();

    // A duplicate of the bank's object, without material motion.
    void SetObject(int bank, int item);
    // The bank's object on a model of its own that carries the material motion.
    void SetObject(int bank, int item, int matBank, int matItem);
    void SetMotion(int bank, int item);
    void SetMatrix(const KfMatrixNNGL& m) { m_Matrix = m; }
    void GetMatrix(KfMatrixNNGL& out) const { out = m_Matrix; }
    float GetMotionFrame() const;
    float GetMotionFrameMax() const;
    void GetNodeMatrix(KfMatrixNNGL& out, int node) { GetNodeMatrixFrame(out, node, GetMotionFrame()); }
    // The world matrix times the node's matrix under the motion at `frame`; the world
    // matrix without a motion.
    void GetNodeMatrixFrame(KfMatrixNNGL& out, int node, float frame);
    // The material frame at fraction r of the material motion.
    void SetMaterialMotionFrameRate(float r);

    HyObject3D* m_pObject;
    HyMotion* m_pMatMotion;
    HyModel* m_pMatModel;
    uint32_t m_ModelBank, m_ModelItem;
    uint32_t m_MotionBank, m_MotionItem;
    uint32_t m_MatBank, m_MatItem;
    int32_t m_Visible;
    KfMatrixNNGL m_Matrix;
    float m_MotionSpeed;
    float m_MatFrame;
    float m_MatSpeed;
};

// The creation record of both lumps: the flight motion, the start position and the
// start rotation in degrees.
struct SLumpMoveInfo {
    uint32_t motionBank, motionItem;
    float pos[3];
    float rot[3];
};
static_assert(sizeof(SLumpMoveInfo) == 32);

// A capsule of `radius` from `start` to `end` given in m's space.
void St6_CapsuleOn(IzCollisionCapsule& out, const KfMatrixNNGL& m, const float start[3], const float end[3],
                   float radius);

// The unit matrix translated to the position, then turned about x, y and z.
KfMatrixNNGL St6_PlacementMatrix(const float pos[3], const float rotDegrees[3]);

// The attacker's effect on its model from the boss's effect set; nothing without one.
void St6_StartObjectEffect(CEffect& effect, CObject3D& object, int trunk);
// Light scene 4, the model, then the effect.
void St6_DrawAttacker(CObject3D& object, CEffect& effect);
// The break: the trunk once at the matrix, the break sound. The caller then kills.
void St6_Break(CST6BOSSAI* boss, int trunk, const KfMatrixNNGL& m);

void SePlayIceHit();
void SePlayIceDestroy(const KfMatrixNNGL& m);
