// The energy waves the stage-5 boss throws from its hand. A wave flies along a cubic
// Bezier curve given in the camera's frame, from the hand (P3, written at each launch)
// towards a point near the camera (P0), its curve parameter falling by a fixed amount
// each drawn frame. It hurts the nearer player when it comes within reach and breaks
// with its own effect and sound when shot once. The boss keeps no pointer to its
// waves: they live under its parent task until they end or every projectile goes.
#pragma once

#include <cstdint>

#include "game/enemy/Missile.h"
#include "kf_varn/KfTypes.h"

constexpr int ST5WAVE_SETS = 26;
constexpr int ST5WAVE_OVERFLOW_SET = 3;
constexpr int ST5WAVE_DAMAGE = 36;
constexpr int ST5WAVE_FLY_EFFECT = 6;
constexpr int ST5WAVE_BREAK_EFFECT = 7;
constexpr int ST5WAVE_LAUNCH_CUE = 2;
constexpr int ST5WAVE_BREAK_CUE = 3;
constexpr float ST5WAVE_STEP = 1.0f / 240.0f;
constexpr float ST5WAVE_END_T = 0.01f;
constexpr float ST5WAVE_EFFECT_SCALE = 3.0f;

// One control-point set: its tables of P0 to P3 of x, y and z in the camera's frame. P3
// is the hand at the last launch from the set.
struct SSt5WaveSet {
    float* x;
    float* y;
    float* z;
};
// The built-in set of an index; an index out of 0..25 (as unsigned) gives set 3.
const SSt5WaveSet& St5Wave_Set(int index);

class CMissileWave : public CMissile {
public:
    CMissileWave(MlTask* parent, const float* x, const float* y, const float* z, float step);
    ~CMissileWave() override;

    void MissileMain() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Move() override { SetPos(); }
    int DamagePl() override;
    void Break() override;

    void SetPos();
    // The curve point at t in the camera's frame.
    KfVectorNNGL CurvePoint(float t) const;

    float m_fCtrlX[4];
    float m_fCtrlY[4];
    float m_fCtrlZ[4];
    float m_fStep;
    float m_fT;
    CTrunk* m_pWaveEffect;
    CTrunk* m_pBreakEffect;
};

// A launch: the launch sound, P3 of the index's set taken from the hand's world matrix
// in the camera's frame, and a wave under the parent.
CMissileWave* St5Wave_Launch(MlTask* parent, const KfMatrixNNGL& handWorld, int index, float step);
