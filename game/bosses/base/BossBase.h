// The base of every stage boss: an enemy whose life is scaled by the operator's
// difficulty, whose killing blow pays the stage's kill score, whose state requests
// follow rules of their own after death, and which owns the HUD of the fight: the
// life gauge (frame, cancel-line marker, bar), the cancel gauge (the damage still
// needed to break off the current attack) and a point marker that follows one node of
// the boss model on screen. The enemy manager creates one boss at a time and hands it
// the address of its boss slot, which the boss empties when it goes.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/enemy/EnemyBase.h"
#include "game/frame/shared/CsPlayer.h"
#include "graphics/HyMatrixShot.h"
#include "kf_varn/KfTypes.h"

namespace CellSprite {
class CScene;
}

// The gauge sprites in their order: scene item of bank 61 and draw priority each.
enum : int {
    BOSSGAUGE_HP_FRAME = 0,
    BOSSGAUGE_HP_LINE,
    BOSSGAUGE_HP_BAR,
    BOSSGAUGE_CANCEL_FRAME,
    BOSSGAUGE_CANCEL_BAR,
    BOSSGAUGE_MARKER_A,
    BOSSGAUGE_MARKER_B,
    BOSSGAUGE_NUM,
};
constexpr int BOSSGAUGE_BANK = 61;

// The animation banks of a gauge sprite for the screen's ratio class (class 2 has
// banks of its own, every other class shares one set); -1 where it has none.
struct SBossGaugeBanks {
    int idle, appear, vanish, place;
};
SBossGaugeBanks BossGauge_Banks(int sprite);

class CBossBase : public CEnemyBase {
public:
    CBossBase(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot);
    ~CBossBase() override;

    // The enemy frame, then the gauges, which run also while the game is paused.
    void EnemyMain() override;
    // The gauges in the HUD layer, then the boss itself.
    void Draw() override;
    // The life times the operator's boss-life rate.
    float PlusHP(float hp) override;
    int SetState(int state, int level) override;
    // Damage given directly; the killing blow pays the stage's kill score.
    void SetSpecialDamage(HitMsgParam* msg, float amount, int points) override;

    // show 1 shows, 0 hides the life gauge; immediate skips the appear or vanish.
    void SetBossHpDisp(unsigned show, unsigned immediate);
    // Places the cancel-line marker at a fraction 0 to 1 of its animation.
    void SetHpCancelLine(float fraction);

    CCsPlayer m_HpGaugeFrame;
    CCsPlayer m_HpGaugeLine;
    CCsPlayer m_HpGaugeBar;
    CCsPlayer m_CancelGaugeFrame;
    CCsPlayer m_CancelGaugeBar;
    CCsPlayer m_PointMarkerA;  // the stage-2 and stage-4 bosses' look
    CCsPlayer m_PointMarkerB;  // the stage-1, 3 and 5 bosses' look
    CCsPlayer* m_pPointMarker; // one of the two, chosen by the boss
    CBossBase** m_ppBossSlot;
    float m_CancelHp;          // damage still needed to cancel the current attack
    float m_CancelHpMax;       // size of the cancel gauge
    int32_t m_CancelSuccess;   // set by a boss whose cancel gauge was emptied
    int32_t m_HpDispFlag;      // life gauge drawn and animated
    int32_t m_CancelDispFlag;  // cancel gauge active (drawn while its size is above 0)
    int32_t m_PointMarkerFlag;
    int32_t m_PointMarkerNode;
    KfVectorNNGL m_PointMarkerOffset; // in the node's space
    float m_CancelLine;        // fraction of the cancel-line marker's animation
    float m_DispHp;            // the life the gauge shows
    float m_DispHpFloor;       // the shown life drains no lower than this
    int32_t m_DispHpDrop;      // 1 drains the shown life toward the life, 0 follows it

    // The scenes of the seven sprites, in gauge order; each null when it could not
    // be made.
    CellSprite::CScene* m_pGaugeScene[BOSSGAUGE_NUM];

protected:
    CCsPlayer& Gauge(int sprite);
    // Makes `callback` the model callback and has it called for each of `nodes` of the
    // target model with this boss as its user word; nothing without a model.
    void InstallNodeCallback(HyModelCallback callback, std::initializer_list<int> nodes);

private:
    void StepFrameSprite(int sprite, int32_t* flag);
    void StepHpLine();
    void StepBar(int sprite, float filled);
    void StepPointMarker();
};
