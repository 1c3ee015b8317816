// The base of the ZT zako family: heavy human zako that strike, grab and throw the
// players, with the family's own motion bank (234) for their failed grab, their
// knock-over, their deaths (shot down, flung by a blast, slammed against a wall or the
// screen) and their climbs through acrylic panels. A shot that interrupts them plays a
// hit blend of the family's bank and may send them running at the players; a shot
// while they attack, throw, beat or grab only twists their waist.
//
// The members share the family's choice of the next attack and their state decisions
// by distance through the helpers below. The order and the stream of every random draw
// are behaviour: the tutorial replays recorded input with both streams seeded.
#pragma once

#include <cstdint>
#include <new>

#include "game/enemy/ZakoHuman.h"
#include "game/zako/zt/ZtClassTables.h"

// What the family asks of the camera work and the event script, in one small interface
// that tests record. The default set writes the active camera work (skipped without a
// camera controller; the hand-shake rate and the shake calculation type only while a
// player manager holds the players to shake) and the event script's variables (skipped
// without an event manager).
class CZtNeighbours {
public:
    virtual ~CZtNeighbours() = default;
    virtual void HandShakeRate(float rate);
    // The shake's up vector from the world's up (the only kind the family sets).
    virtual void ShakeCalcType();
    virtual void ShakeOffset(const KfVectorNNGL& offset);
    virtual void CatchModeFrame(float frame);
    // Variable 1 of the running script, the route branch.
    virtual void RouteBranch(int value);
};
// Never null; null puts the default set back.
CZtNeighbours* ZtNeighbours();
void ZtNeighbours_Install(CZtNeighbours* neighbours);

// The enemy manager's factory of a class.
template <class T> CZakoBase* Zt_Create(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
{
    return new (std::nothrow) T(parent, record, slot);
}

// ---- The common numbers ----

constexpr int ZT_CATEGORY = 4;
constexpr int ZT_TURN = 864;
constexpr int ZT_VIEW_HALF_ANGLE = 3200;
constexpr int ZT_NARROW_HALF_ANGLE = 1536;
constexpr float ZT_ATTACK_BAND = 3.0f;
constexpr float ZT_UNSEEN_TOO_CLOSE = 40.0f;
constexpr float ZT_FORWARD_WALK = 0.5f;
constexpr float ZT_FORWARD_RUN = 0.65f;
constexpr float ZT_ATTACK_COOL_DOWN = 120.0f;
constexpr float ZT_ATTACK_WAIT_LIMIT = 120.0f;
constexpr float ZT_ATTACK_CAMERA_WEIGHT = 2.0f;
constexpr float ZT_BODY_RADIUS = 6.8f;
constexpr float ZT_SHADOW_SIZE = 3.0f;
// At most one hit blend in this many frames; the knock-over guard.
constexpr float ZT_HIT_BLEND_GUARD = 5.0f;
constexpr float ZT_DOMINO_GUARD = 90.0f;
// The region of an explosion.
constexpr int ZT_REGION_BLAST = 7;
// Push-apart ranks of the states.
constexpr int32_t ZT_RANK_DEAD = 0;
constexpr int32_t ZT_RANK_NORMAL = 1;
constexpr int32_t ZT_RANK_APPROACH = 2;
constexpr int32_t ZT_RANK_RUN = 3;
constexpr int32_t ZT_RANK_ATTACK_WAIT = 4;
constexpr int32_t ZT_RANK_BACK = 5;
constexpr int32_t ZT_RANK_STRIKE = 6;
constexpr int32_t ZT_RANK_FIXED = 8;  // never pushed

// The answers of GetMyNextAttack.
enum EZtNext : int32_t {
    ZTNEXT_THROW = 0,
    ZTNEXT_CATCH = 3,
    ZTNEXT_ATTACK = 4,
    ZTNEXT_NONE = 5,
};

// The scratch words of the members' states; each state's Init clears those it uses.
struct SZtWords {
    int32_t step;       // sub-step of a grab, throw or lynch
    int32_t flagA;      // once-only flags of a state
    int32_t flagB;
    int32_t flagC;
    int32_t flagsWord;  // bit 0: the state's once-per-entry action is done
    int32_t pulls;      // the shutter's pulls, -1 before the first
    float resume;       // the pull's fraction when it was interrupted
    int32_t finished;   // the shutter is down
    int32_t sound;      // a once-only sound is still due
    uint32_t effect;    // task number of the warp's effect, 0 none
};

// The grab and the throw as ZT01A and ZT06A play them on their own motions: the jump
// (guarded past its frame), the hold, the lift and the squeeze (the blow at its frame,
// the hand-shake eased at another), and the throw from the jump's motion through the
// hold's into the throw and a lynch.
struct SZtGrabKit {
    int16_t jump, hold, lift, squeeze, throwing;
    float jumpGuardFrame, throwGuardFrame;
    float blowFrame, easeFrame;
    uint32_t noRemap;   // the grab and throw motions skip the mirror remap
    int32_t holdState;  // the squeeze
};

class CZakoHumanZT : public CZakoHuman {
public:
    CZakoHumanZT(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZakoHumanZT() override;

    void ColliHitMsg(HitMsgParam* msg) override;
    void PushDownCancelMsg(unsigned flag) override;
    int Change_Catch_failureMode() override;
    int Change_DominoMode() override;
    int Change_DeadMode() override;
    int Change_Dead_bombMode() override;
    int Change_Dead_wallMode() override;
    int GetMyNextAttack() override;
    const SEnemyStateHandler* GetStateHandler(int state) override;
    const SHumanDeathStyle& DeathStyle() const override;

    // The hit blend of an interrupting shot (bank 234, by region and variant), then the
    // run judgement.
    virtual void SetHitBlend();
    // After a hit: maybe a run at the players (members may judge otherwise).
    virtual void SetHitBlend_RunJudge();

    // ---- ZTALL 112-122 ----
    void TsukamiFailure_Init();
    void TsukamiFailure_Exec();
    void ZtDead_Init();
    void ZtDomino_Init();
    void ZtDomino_Exec();
    void ZtDomino_Exit();
    void Acryl_Init();    // 117-121: the climb of the state's row
    void Acryl_Exec();
    void AcrylR02_Init(); // 120 waits its extra wait first
    void AcrylR02_Exec();
    void AcrylC01_Init(); // 122 waits in its pose first
    void AcrylC01_Exec();
    void Appear_Exit();

    // ---- What the members' states share ----

    // The body region of the last hit: 0-6 body, 7 an explosion, 8 anything else.
    int HitRegion();
    // The choice of the next attack as modes: Throw, Catch, Attack, else Attack_wait
    // when `fallback`, else nothing. Answers the GetMyNextAttack result.
    int ZtChoice(bool fallback);
    // Too close: out of view within 40, or closer than the attack distance less 3.
    bool TooClose();
    bool InView() { return IsFrontCamera(ZT_VIEW_HALF_ANGLE, 0) != 0; }
    // The zako that count for a death's fall: alive and not waiting before a shutter,
    // or created to stay to the end and not ended.
    static int LivingCount();
    // A push-down attack, a lynch or a held player calls a zako back to Wait.
    static bool OthersBusy();
    // The shared decisions of waiting, approaching, backing off and waiting to attack.
    void WaitDecision();
    void ApproachDecision();
    void BackDecision();
    void AttackWaitDecision();
    // The attack wait's guards (back to Wait, backing off, nothing beyond reach): true
    // when the zako is in view within reach and may choose an attack.
    bool AttackWaitReady();
    // The run's: back off, nothing beyond the attack distance, else the ZT choice.
    void RunDecision();
    // The entry of a looping motion of the zako's own bank at a random phase (one float
    // draw), linked.
    void PhasedMotion(int motion);
    // A motion of the zako's own bank from its start, linked or not, played once or
    // looping, with or without the mirror remap.
    void OwnMotion(int motion, unsigned link, bool once, unsigned noRemap = 0);
    // Whether the main motion is `motion` of the zako's own bank.
    bool Playing(int motion);
    // Modes Throw and Catch into a member's state at level 4: a refused throw is handed
    // back to the manager, a refused catch lets go.
    int ThrowMode(int state);
    int CatchMode(int state);
    // The guards: shots do not interrupt / nothing kills.
    void Guards(int uninterruptible, int unkillable);
    // Lets go of a catch unless the state requested next is `keep`.
    void ReleaseUnless(int keep);
    // Holds the main motion at its current frame, or lets it run.
    void HoldMotion(bool hold);
    // A blow's steps, shared by the fighters' attacks: the start (camera weight, attacking,
    // `landed` cleared, the strike's push-apart rank); the landing, once, when `now` (or
    // the motion reaching `frame`): `landed` set, `target` hurt (-2 the nearer player,
    // -3 either) with kind 13, no longer attacking, the cool-down; answers true then;
    // the end (the state's Exit).
    void BlowBegin(int32_t& landed);
    bool BlowLandsIf(int32_t& landed, bool now, int target);
    bool BlowLands(int32_t& landed, float frame, int target) { return BlowLandsIf(landed, GetFrameNo() >= frame, target); }
    void BlowEnd();
    // The lynch of the fighters that hold still for it: `motion` played once, fixed in the
    // push-apart, turned to the player; frozen from its second frame until the players look
    // its way, then the players hurt once with `kind` when the motion reaches `frame`.
    void LynchBegin(int motion);
    void LynchExec(float frame, int kind);
    // The catch of a finished jump: the catch camera (kept 60 frames) and the hold when
    // the manager grants it, else let go and Wait.
    void CatchOrWait(int cameraMotion, float cameraValue, int holdState);
    // The catch camera of a zako created with the alternative grab, else the usual.
    int GrabCamera() const { return m_bAltGrab ? 12 : 11; }
    // The hand-shake rate of a grab, mirrored for a mirrored zako.
    void HandShake(float normal, float mirrored);
    // Kills the warp's effect if it still plays; one that ended by itself is gone
    // already and is left alone.
    void KillEffect();
    bool WaitOver() const { return !(m_StateTimer < m_AppearDelay); }

    // The grab and the throw of a kit.
    void GrabJumpInit(const SZtGrabKit& k);
    void GrabJumpStep(const SZtGrabKit& k);
    void GrabJumpExit(const SZtGrabKit& k);
    void SqueezeInit(const SZtGrabKit& k);
    void SqueezeStep(const SZtGrabKit& k);
    void SqueezeExit();
    void ThrowInit(const SZtGrabKit& k);
    void ThrowStep(const SZtGrabKit& k);
    void ThrowExit();

    SZtWords m_Zt;
};

// The handlers of the ZTALL states, null for any other state.
const SEnemyStateHandler* ZakoHumanZT_Handler(int state);
