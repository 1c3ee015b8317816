// bench-libs: game_code test_fixtures contentkit GTest::gtest
//
// One frame of a busy stage: 64 zako on the generated figure banks 193, 196, 208 and
// 210, a quarter of them entering as the stand-in stage's do (dropping from above,
// walking in, standing in a pose; put back into their entrance once it is over), the
// others half walking up and half attacking, each snapping to the floor and probing
// the walls with its six spheres every frame, in a room of background collision (a
// floor, and a wall beside the left column); two players in play with the trigger
// held, shooting and sending their aim probes into the crowd every frame (shot and
// probe timers cleared), the attack scan in the Post phase; and the 64 projectile
// slots in flight far out (their frame alone is Missile_bench's).
// The crowd is the ZN behaviour classes' (basic zombies, type 0, with a quarter of
// ZN11A, type 15, walking up and striking in their own states), or the bare ZN family
// the stand-in zako was before them (every shared state, none of a class's own), or the
// ZT family's fighters (types 19, 22 and 24 in turn on their banks 228, 231, 233 and
// 234, walking up and striking, every fourth climbing in through an acrylic panel).
// Microseconds a frame, beside the 16,667 of the frame itself (no library does what
// this measures); the runs without players show the crowd's own share.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchFrameBudget.h"
#include "bench/MissileVolley.h"
#include "game/enemy/EnemyMgr.h"
#include "game/enemy/ZakoHuman.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/standin/StageStandIn.h"
#include "game/player/GunMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/zako_zn/ZN00A.h"
#include "game/zako_zn/ZN11A.h"
#include "game/zako_zt_zs_zm_zh/ZakoHumanZT.h"
#include "tests/game/enemy/ZnZakoKit.h"

namespace {

constexpr int kZako = 64;
constexpr int kRow = 8;
// Every fourth zako enters as one of the stand-in stage's three.
constexpr int kEnteringEvery = 4;

bool Entering(int i) { return i % kEnteringEvery == kEnteringEvery - 1; }
// A quarter of the classes' crowd is ZN11A.
bool Zn11A(int i) { return i % kEnteringEvery == 1; }
// The crowds.
enum Crowd { CROWD_BARE = 0, CROWD_ZN = 1, CROWD_ZT = 2 };
constexpr int kZtTypes[3] = {19, 22, 24};
constexpr int kZtApproach[3] = {ZT01A_APPROACH, ZT04A_APPROACH, ZT06A_APPROACH};
constexpr int kZtAttack[3] = {ZT01A_ATTACK, ZT04A_ATTACK, ZT06A_ATTACK_01};
constexpr int kZtAcrylClimbs = ZTALL_APPEAR_ACRYL_C_01 - ZTALL_APPEAR_ACRYL_L_01 + 1;
// Walking up or attacking: the shared states of the bare family, else the class's own.
int Busy(int i, int crowd)
{
    if (crowd == CROWD_ZT)
        return i % 2 ? kZtApproach[i % 3] : kZtAttack[i % 3];
    if (crowd == CROWD_BARE)
        return i % 2 ? ZXALL_APPROACH : ZXALL_ATTACK;
    if (Zn11A(i))
        return i % 8 < 4 ? ZN11A_APPROACH : ZN11A_ATTACK;
    return i % 2 ? ZN00A_APPROACH : ZN00A_ATTACK;
}
int BusyMode(int state)
{
    for (int approach : kZtApproach)
        if (state == approach)
            return ENEMYMODE_Walk;
    return state == ZXALL_APPROACH || state == ZN00A_APPROACH || state == ZN11A_APPROACH ? ENEMYMODE_Walk
                                                                                        : ENEMYMODE_Attack;
}

struct Stage {
    FakeGameFrame frame;
    MlTaskSystem sideTasks;
    std::vector<CZakoHuman*> zako;
    std::vector<SEnemyCreateParam> records;
    bool ok = false;
    EnemyZakoFactory saved = nullptr;

    explicit Stage(int crowd)
    {
        frame.Open();
        frame.SetMode(MAINMODE_GAME);
        // The bare family in type 0's place, for the figure before the classes.
        if (crowd == CROWD_BARE)
            saved = EnemyMgr_SetZakoFactory(0, &znkit::MakeBareZn);
        ok = frame.LoadBank(humankit::FigureBank(0)) && frame.LoadBank(humankit::FigureBank(1)) &&
             frame.LoadBank(humankit::FigureBank(2));
        for (const CkFigureBankDesc& d : CkZnClassFigures())
            ok = ok && frame.LoadBank(humankit::FigureBankOf(d));
        if (crowd == CROWD_ZT)
            for (const CkFigureBankDesc& d : CkZtClassFigures())
                ok = ok && frame.LoadBank(humankit::FigureBankOf(d));
        const CkFigureDesc small{CK_COMMON_FIGURE_NODES, {}, 0.6f};
        ok = ok && frame.LoadBank(60, {CkItem("HMDL", CkModelImage(small)), CkItem("HMDL", CkModelImage(small))});
        ok = ok && frame.LoadBank(humankit::kCollisionBank, {CkItem("HBCL", CkBgCollisionBytes(humankit::FloorAndWall()))});
        MlTask* mode = frame.ModeTask();
        new CGunMgr(new MlTask(&sideTasks));
        new_CamCtrlMgr(mode);
        new_BgColliMgr(mode);
        new_AttackColliMgr(mode);
        new CPlayerMgr(mode);
        new_EnemyMgr(mode);
        const KfVectorNNGL origin = humankit::At(0, 0, 0);
        CBgColliMgr::CreateBgCollision(humankit::kCollisionBank, 0, &origin);
        SEnemyCreateParam entrances[STAGESTANDIN_ZAKO_COUNT];
        StageStandIn_ZakoRecords(entrances);
        for (int i = 0; i < kZako && ok; ++i) {
            SEnemyCreateParam r{};
            if (Entering(i))
                r = entrances[(i / kEnteringEvery) % STAGESTANDIN_ZAKO_COUNT];
            r.m_EventId = 7;
            r.m_Type = crowd == CROWD_ZT ? kZtTypes[i % 3] : crowd == CROWD_ZN && Zn11A(i) ? 15 : 0;
            if (!Entering(i))
                r.m_InitState = Busy(i, crowd);
            else if (crowd == CROWD_ZT)
                r.m_InitState = ZTALL_APPEAR_ACRYL_L_01 + (i / kEnteringEvery) % kZtAcrylClimbs;
            r.m_Pos[0] = humankit::kWallX + 2.0f + 4.0f * float(i % kRow);
            r.m_Pos[2] = -20.0f - 4.0f * float(i / kRow);
            records.push_back(r);
            ok = pEnemyMgr->CreateZako(&r) == 1;
            if (ok)
                zako.push_back(static_cast<CZakoHuman*>(pEnemyMgr->m_pZako[i]));
        }
        if (ok)
            LaunchMissileVolley(mode);
        for (CPlayer* player : pPlayerMgr->m_pPlayer) {
            player->m_State = PLSTATE_PLAY;
            player->m_Life = 3;
        }
        for (int p = 0; p < 2; ++p) {
            CGunMgr::INPUT_SET& in = pGunMgr->m_Input[p];
            in.shotOn = 1;
            in.targetX = uint8_t(118 + 16 * p);
            in.targetY = 128;
        }
    }
    ~Stage()
    {
        frame.Close();
        CBgColliMgr::DestroyBgCollisionAll();
        if (saved)
            EnemyMgr_SetZakoFactory(0, saved);
    }

    // Keeps the crowd entering, walking and attacking: a zako that left its state, or
    // whose attack is over, is put back in it, alive; the walkers and attackers where
    // they stand, an entering zako at its starting place with its delay to run again.
    void KeepBusy()
    {
        for (size_t i = 0; i < zako.size(); ++i) {
            CZakoHuman* z = zako[i];
            const SEnemyCreateParam& r = records[i];
            z->m_HP = 1.0e6f;
            const int state = r.m_InitState;
            if (z->m_State == state && z->m_StateTimer <= 300.0f)
                continue;
            if (Entering(int(i))) {
                z->m_Pos = humankit::At(r.m_Pos[0], r.m_Pos[1], r.m_Pos[2]);
                z->m_Rot.y = r.m_Rot[1];
                z->m_Mode = ENEMYMODE_None;
            } else {
                z->m_Mode = BusyMode(state);
            }
            z->m_ReqState = state;
            z->m_ReqLevel = STATELV_DEAD;
        }
    }
};

// Arguments: 1 with the two players firing, 0 without them; 1 the ZN classes' crowd,
// 0 the bare family's, 2 the ZT family's.
void BM_StageFrame(benchmark::State& state)
{
    Stage s(int(state.range(1)));
    if (!s.ok) {
        state.SkipWithError("the stage could not be set up");
        return;
    }
    const bool players = state.range(0) != 0;
    for (CPlayer* p : pPlayerMgr->m_pPlayer)
        p->m_State = players ? PLSTATE_PLAY : p->m_State;
    if (!players)
        for (int p = 0; p < 2; ++p)
            pGunMgr->m_Input[p].shotOn = 0;
    long walls = 0, shots = 0, entering = 0;
    for (auto _ : state) {
        s.KeepBusy();
        for (CPlayer* p : pPlayerMgr->m_pPlayer) {
            p->m_Ammo = PLAYER_MAGAZINE;
            p->m_ShotTimer = 0.0f;
            p->m_ProbeTimer = 0.0f;
        }
        s.frame.Frame();
        for (CZakoHuman* z : s.zako) {
            walls += z->m_WallCheck[1];
            entering += (z->m_State >= ZNALL_APPEAR_ACRYL_L_01 && z->m_State <= ZNALL_BONNET_ATTACK) ||
                        (z->m_State >= ZTALL_APPEAR_ACRYL_L_01 && z->m_State <= ZTALL_APPEAR_ACRYL_C_01);
        }
        for (CPlayer* p : pPlayerMgr->m_pPlayer)
            shots += p->m_ShotThisFrame;
    }
    state.counters["shots/frame"] = double(shots) / double(state.iterations());
    state.counters["wall contacts/frame"] = double(walls) / double(state.iterations());
    state.counters["entering/frame"] = double(entering) / double(state.iterations());
    state.counters["projectiles flying"] = double(EnemyMgr_GetNumMissileCnt());
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_StageFrame)
    ->ArgNames({"players", "classes"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({1, 2})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({0, 2})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);

} // namespace
