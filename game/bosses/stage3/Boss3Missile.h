// What the stage-3 boss throws: extinguishers and a large piece of debris. The boss
// holds one (writing its matrix each frame), then releases it along an arc toward a
// point beside the camera; in flight it spins and carries a target marker the players
// can shoot, and it breaks with an effect when shot down or when it reaches the
// players, who then take a thrown object's damage. The two kinds only choose their
// numbers; the behaviour is CMissileSt3Boss's.
#pragma once

#include <cstdint>

#include "game/enemy/Missile.h"
#include "game/frame/shared/CsPlayer.h"
#include "kf_varn/KfTypes.h"

class HyMotion;
class HyObject3D;
namespace CellSprite {
class CScene;
}

// The marker's sprite: scene item 7 of the HUD bank.
constexpr int BOSS3MISSILE_MARKER_BANK = 61;
constexpr int BOSS3MISSILE_MARKER_ITEM = 7;
constexpr float BOSS3MISSILE_MARKER_SCALE = 0.6f;
// Trunk of the boss manager's effect set 0 a break plays.
constexpr int BOSS3MISSILE_BREAK_TRUNK = 11;
constexpr int BOSS3MISSILE_DAMAGE = 17;

// The marker's animation banks for the screen's ratio class (class 2 its own).
struct SBoss3MarkerBanks {
    int appear, idle, vanish;
};
SBoss3MarkerBanks Boss3Missile_MarkerBanks();

class CMissileSt3Boss : public CMissile {
public:
    CMissileSt3Boss(MlTask* parent, int debris, int hitPoints, int score, unsigned int held, int bank, int item,
                    int node, float reach);
    ~CMissileSt3Boss() override;

    void MissileMain() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Move() override;
    int DamagePl() override;
    void Break() override;
    void ColliHitMsg(HitMsgParam* msg) override;

    void InitWeakPointDisp(int show);
    void DestroyWeakPointDisp();
    void WeakPointDraw();

    int32_t m_bMarkerShown;
    CCsPlayer m_Marker;
    CellSprite::CScene* m_pMarkerScene;
    KfVectorNNGL m_StartPos;
    KfVectorNNGL m_Velocity;
    KfQuaternionNNGL m_StartRot;
    float m_Elapsed;
    float m_BrokenTime;
    float m_FlightTimeLeft;
    float m_ArcFactor2; // -k / D
    float m_ArcFactor1; // k = a / D
    HyObject3D* m_pBreakObj;
    HyMotion* m_pBreakMotion;
    float m_SpinRate; // degrees a frame
    KfVectorNNGL m_SpinAxis;
    float m_BreakStart;
    float m_BreakEnd;
    CTrunk* m_pBreakEffect;
    KfMatrixNNGL m_BreakEffectMatrix;
    float m_HeightOffset;
    int32_t m_bDebris;

protected:
    // The kind's break object, its motion and its break sound.
    void SetBreak(int bank, int item, int motionItem, int sound);
    int32_t m_BreakSound; // (package << 16) | cue
};

class CMissileSt3Boss_extinguisher : public CMissileSt3Boss {
public:
    CMissileSt3Boss_extinguisher(MlTask* parent, int node);
    ~CMissileSt3Boss_extinguisher() override = default;
};

class CMissileSt3Boss_debris_large : public CMissileSt3Boss {
public:
    CMissileSt3Boss_debris_large(MlTask* parent, int node);
    ~CMissileSt3Boss_debris_large() override = default;
};
