// Effect elements: one trunk of an effect data set placed by a matrix, optionally
// bound to a moving model's nodes, with a 60-frame fade-out, a light-scene choice and
// a draw-layer choice; and the effect player, a task around one element. The enemy
// effect manager and projectiles use them.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

class CAvpDiamante;
class CMotionUnion;
class CTrunk;
class HyObject3D;
class SpkCordinateObject;

// Start flags.
enum : int {
    EFFECT_ELEMENT_LOW = 1,        // the matrix's height becomes 0.05
    EFFECT_ELEMENT_LIGHT2 = 2,     // light scene 2 instead of 4
    EFFECT_ELEMENT_FADE = 4,       // fade out over 60 frames
    EFFECT_ELEMENT_HIGH_LAYER = 8, // drawn in layer 128
    EFFECT_ELEMENT_NO_BIND = 16,   // follows the owner without binding the leaves to its nodes
};

constexpr float EFFECT_ELEMENT_FADE_FRAMES = 60.0f;
constexpr float EFFECT_ELEMENT_LOW_HEIGHT = 0.05f;

class CEffectElement {
public:
    CEffectElement();
    ~CEffectElement();

    void Init();
    // 1 started (or already running), 0 failed.
    int Start(CAvpDiamante* set, int trunk, KfMatrixNNGL* matrix, CMotionUnion* motion, HyObject3D* model,
              int flags);
    void Execute(KfMatrixNNGL* matrix);
    void Draw();
    void PostExecute();
    void SetFade(float x);
    void Exit();

    // The fade step of Execute: advance the fade time and set the colour factors.
    void FadeStep();

    int32_t m_trunkNo;
    int32_t m_flags;
    int32_t m_execEnable;
    int32_t m_drawEnable;
    int32_t m_light2;
    int32_t m_noBind;
    int32_t m_modelBound;
    CMotionUnion* m_motion;
    SpkCordinateObject* m_coordinate;
    HyObject3D* m_model;
    int32_t m_running;
    CTrunk* m_trunk;
    KfMatrixNNGL m_matrix;
    int32_t m_fading;
    float m_fadeTime;
    int32_t m_highLayer;
};

class CEffectPlayer : public MlTask {
public:
    // The enemy manager's effect set number `bank`.
    CEffectPlayer(MlTask* parent, int bank, int trunk, KfMatrixNNGL* matrix, int flags);
    CEffectPlayer(MlTask* parent, int bank, int trunk, KfMatrixNNGL* matrix, CMotionUnion* motion, HyObject3D* model,
                  int flags);
    CEffectPlayer(MlTask* parent, CAvpDiamante* set, int trunk, KfMatrixNNGL* matrix, CMotionUnion* motion,
                  HyObject3D* model, int flags);
    ~CEffectPlayer() override = default;

    void Main() override {}
    void MainOut() override;
    void Draw() override;
    void Kill() override;

    CEffectElement m_element;
};
