// The six projectiles the zako carry and throw: the fire ball and the gas tank, the
// axe, the laser disc, the rock (with its drum variant) and the drum. The zako create
// them, carry them (SetFrame), fill their flight fields and release them; each kind
// flies, hurts, breaks and plays its effects on its own.
#pragma once

#include <cstdint>

#include "game/effect/EffectElement.h"
#include "game/enemy/Missile.h"

// The rock and the drum break with a cue of ZT02A's package (bank 105), whichever of
// the two throwers (ZT02A, ZT03A) threw them.
constexpr int MISSILE_SE_BREAK_PACKAGE = 33;
constexpr int MISSILE_SE_BREAK_CUE = 0;

class HyMotion;
class HyObject3D;

class CMissileFireBall : public CMissile {
public:
    CMissileFireBall(MlTask* parent, KfVectorNNGL* position, KfVectorNNGL* velocity);

    void MissileMain() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Move() override;
    int DamagePl() override;
    void Break() override;
    void ColliHitMsg(HitMsgParam* msg) override;

    KfVectorNNGL m_Velocity;
    float m_DeadTimer;
    float m_Age;
    CTrunk* m_pFlightEffect;
    CTrunk* m_pBreakEffect;
    KfMatrixNNGL m_BreakMatrix;
};

class CMissileGasTank : public CMissile {
public:
    explicit CMissileGasTank(MlTask* parent);

    void MissileMain() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Move() override {}
    int DamagePl() override { return 0; }
    void Break() override;
    void ColliHitMsg(HitMsgParam* msg) override;

    int32_t m_bShotProof;
    CTrunk* m_pExplosion;
    KfMatrixNNGL m_ExplosionMatrix;
    KfVectorNNGL m_BlastCentre;
    float m_BlastRadius;
    int32_t m_LastShooter;
};

class CMissileAxe : public CMissile {
public:
    explicit CMissileAxe(MlTask* parent);

    void SetFree(KfVectorNNGL* velocity, float distance, int cameraRelative);

    void MissileMain() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Move() override;
    void DeadMove() override;
    int DamagePl() override;
    void Break() override;
    void ColliHitMsg(HitMsgParam* msg) override;

    KfVectorNNGL m_ReleasePos;
    KfVectorNNGL m_Velocity;
    KfQuaternionNNGL m_ReleaseRot;
    KfMatrixNNGL m_StuckMatrix;
    KfVectorNNGL m_CamPos;
    int32_t m_bCameraRelative;
    float m_DeadTimer;
    float m_FlightTime;
    KfVectorNNGL m_SpinAxis;
    float m_SpinRate;
    CTrunk* m_pTrail;
};

class CMissileLaser : public CMissile {
public:
    CMissileLaser(MlTask* parent, int hitPoints);

    void SetFree(KfVectorNNGL* velocity, unsigned reverse);
    void SetFadeAlpha(float x);

    void MissileMain() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Move() override;
    void DeadMove() override;
    int DamagePl() override;
    void Break() override;
    void ColliHitMsg(HitMsgParam* msg) override;

    KfVectorNNGL m_Velocity;
    KfMatrixNNGL m_StuckMatrix;
    KfVectorNNGL m_SpinAxis;
    float m_SpinRate;
    float m_DeadTimer;
    CEffectElement m_Element[2];
    float m_FlightTime;
};

// What the drum and the rock share: a ballistic flight filled in by the thrower, a
// broken model with its break motion, and a break effect.
class CMissileThrown : public CMissile {
public:
    CMissileThrown(MlTask* parent, int hitPoints, int score, int bank, int item, int brokenItem, int brokenMotion);
    ~CMissileThrown() override;

    void MissileMain() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Move() override;
    int DamagePl() override;
    void ColliHitMsg(HitMsgParam* msg) override;

    // The rock's step before its own frame; nothing for the drum.
    virtual void BeforeMain() {}
    // Whether a hit that carries no position still makes blood (the rock's does, the
    // drum's does not).
    virtual bool BloodWithoutPosition() const { return true; }
    void StartBreakEffect(int set, int trunk);

    KfVectorNNGL m_ReleasePos;
    KfVectorNNGL m_Velocity;
    KfQuaternionNNGL m_ReleaseRot;
    float m_Time;
    float m_DeadTimer;
    float m_FlightTime;
    float m_HeightA;
    float m_HeightB;
    HyObject3D* m_pBroken;
    HyMotion* m_pBrokenMotion;
    KfVectorNNGL m_SpinAxis;
    float m_BrokenStart;
    float m_BrokenEnd;
    CTrunk* m_pBreakEffect;
    KfMatrixNNGL m_BreakMatrix;
};

class CMissileDrum : public CMissileThrown {
public:
    CMissileDrum(MlTask* parent, int hitPoints);
    void Break() override;
    bool BloodWithoutPosition() const override { return false; }
};

class CMissileRock : public CMissileThrown {
public:
    // Score and bank are the rock's own; item 7 makes the rock, any other the drum
    // variant; the last argument is not read.
    CMissileRock(MlTask* parent, int hitPoints, int score, int bank, int item, unsigned rock);
    void Break() override;
    void BeforeMain() override;
    void AfterAuto();

    int32_t m_bRock;
    int32_t m_bAfterFlight;
};
