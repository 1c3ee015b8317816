// bench-libs: test_stage_standin game_code mistrel test_fixtures contentkit GTest::gtest
//
// One frame of a busy stage: 64 zako on the generated figure banks 193, 196, 198-200, 208 and
// 210, a quarter of them entering as the stand-in stage's do (dropping from above,
// walking in, standing in a pose; put back into their entrance once it is over), the
// others half walking up and half attacking, each snapping to the floor and probing
// the walls with its six spheres every frame, in a room of background collision (a
// floor, and a wall beside the left column); two players in play with the trigger
// held, shooting and sending their aim probes into the crowd every frame (shot and
// probe timers cleared), the attack scan in the Post phase; and the 64 projectile
// slots in flight far out (their frame alone is Missile_bench's).
// The crowd is the ZN behaviour classes' (basic zombies, type 0, with a quarter of
// ZN11A, type 15, walking up and striking in their own states, an eighth of watching
// zombies, type 3, rolling their eyes, and an eighth of surfacing zombies, types 5-7,
// walking up or striking in the water, their variant models' material motions playing
// and type 5's effect set starting their trunks), or the bare ZN family the stand-in
// zako was before them (every shared state, none of a class's own).
// Beside it, the surfacing zombie's material step alone: ExecMaterialMotion on its four
// models against a memcpy of the same material colours.
// Or the ZT family's fighters (types 19 to 24 in turn on their banks 228 to 233 and 234,
// walking up and striking, every fourth climbing in through an acrylic panel).
// Microseconds a frame, beside the 16,667 of the frame itself (no library does what
// this measures); the runs without players show the crowd's own share.
//
// Beside it, the carriers: eight gas-tank zombies (type 8) holding their tanks and
// eight axe throwers (type 11) holding two axes each, in their waits and walks, one
// frame of them (microseconds); and their hand placements alone (each carrier's
// MainOut_Extend, which places what it holds) beside the same matrix and quaternion
// products in a plain loop over the same node matrices: the ratio of the two is what
// the classes' placement costs over its arithmetic.
//
// And the car riders: eight car-riding zombies (type 13) on banks 206 and 210 with
// type 13's effect set, deciding, side-stepping (hidden behind their effect), running,
// backing off and striking as they choose, one frame of them (microseconds).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/BenchFrameBudget.h"
#include "bench/MissileVolley.h"
#include "game/effect/EffectNeighbours.h"
#include "game/enemy/EnemyMgr.h"
#include "game/enemy/ZakoHuman.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "tests/fixtures/stage/StageStandIn.h"
#include "game/player/GunMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/enemy/ZakoMissiles.h"
#include "game/zako/zn/ZN00A.h"
#include "game/zako/zn/ZN01A.h"
#include "game/zako/zn/ZN03A.h"
#include "game/zako/zn/ZN06A.h"
#include "game/zako/zn/ZN09A.h"
#include "game/zako/zn/ZN11A.h"
#include "kf_varn/KfMath.h"
#include "game/enemy/EnemyEffect.h"
#include "game/zako/zn/ZN02A.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "nnlib/nnTypes.h"
#include "game/zako/zt/ZakoHumanZT.h"
#include "tests/game/enemy/ZnZakoKit.h"
#include "tests/game/zako/zn/Zn02AKit.h"

namespace {

constexpr int kZako = 64;
constexpr int kRow = 8;
// Every fourth zako enters as one of the stand-in stage's three.
constexpr int kEnteringEvery = 4;

bool Entering(int i) { return i % kEnteringEvery == kEnteringEvery - 1; }
// A quarter of the classes' crowd is ZN11A, an eighth the watching zombie, an eighth the
// surfacing zombie.
bool Zn11A(int i) { return i % kEnteringEvery == 1; }
bool Zn01A(int i) { return i % kEnteringEvery == 2 && (i / kEnteringEvery) % 2 == 0; }
bool Zn02A(int i) { return i % kEnteringEvery == 2 && (i / kEnteringEvery) % 2 == 1; }
// The crowds.
enum Crowd { CROWD_BARE = 0, CROWD_ZN = 1, CROWD_ZT = 2 };
constexpr int kZtKinds = 6;
constexpr int kZtTypes[kZtKinds] = {19, 20, 21, 22, 23, 24};
constexpr int kZtApproach[kZtKinds] = {ZT01A_APPROACH, ZT02A_APPROACH, ZT03A_APPROACH,
                                       ZT04A_APPROACH, ZT05A_APPROACH, ZT06A_APPROACH};
constexpr int kZtAttack[kZtKinds] = {ZT01A_ATTACK, ZT02A_ATTACK, ZT03A_ATTACK,
                                     ZT04A_ATTACK, ZT05A_ATTACK_01, ZT06A_ATTACK_01};
constexpr int kZtAcrylClimbs = ZTALL_APPEAR_ACRYL_C_01 - ZTALL_APPEAR_ACRYL_L_01 + 1;
// Walking up or attacking: the shared states of the bare family, else the class's own.
int Busy(int i, int crowd)
{
    if (crowd == CROWD_ZT)
        return (i / kZtKinds) % 2 ? kZtApproach[i % kZtKinds] : kZtAttack[i % kZtKinds];
    if (crowd == CROWD_BARE)
        return i % 2 ? ZXALL_APPROACH : ZXALL_ATTACK;
    if (Zn11A(i))
        return i % 8 < 4 ? ZN11A_APPROACH : ZN11A_ATTACK;
    if (Zn01A(i))
        return i % 8 < 4 ? ZN01A_APPROACH : ZN01A_ATTACK;
    if (Zn02A(i))
        return i % 8 < 4 ? ZN02A_APPROACH : ZN02A_ATTACK_WATER;
    return i % 2 ? ZN00A_APPROACH : ZN00A_ATTACK;
}
int BusyMode(int state)
{
    for (int approach : kZtApproach)
        if (state == approach)
            return ENEMYMODE_Walk;
    return state == ZXALL_APPROACH || state == ZN00A_APPROACH || state == ZN11A_APPROACH ||
                   state == ZN01A_APPROACH || state == ZN02A_APPROACH
               ? ENEMYMODE_Walk
               : ENEMYMODE_Attack;
}

struct Stage {
    EffectKitLibrary library;  // for type 5's effect set
    FakeGameFrame frame;
    MlTaskSystem sideTasks;
    std::vector<CZakoHuman*> zako;
    std::vector<SEnemyCreateParam> records;
    bool ok = false;
    EnemyZakoFactory saved = nullptr;

    explicit Stage(int crowd)
    {
        library.Open();
        frame.Open();
        frame.SetMode(MAINMODE_GAME);
        // The bare family in type 0's place, for the figure before the classes.
        if (crowd == CROWD_BARE)
            saved = EnemyMgr_SetZakoFactory(0, &znkit::MakeBareZn);
        ok = frame.LoadBank(humankit::FigureBank(0)) && frame.LoadBank(humankit::FigureBank(1)) &&
             frame.LoadBank(humankit::FigureBank(2));
        for (const CkFigureBankDesc& d : CkZnClassFigures())
            ok = ok && frame.LoadBank(humankit::FigureBankOf(d));
        for (int bank : CK_ZN02A_BANKS)
            ok = ok && frame.LoadBank(zn02kit::VariantBank(bank));
        if (crowd == CROWD_ZT) {
            for (const CkFigureBankDesc& d : CkZtClassFigures())
                ok = ok && frame.LoadBank(humankit::FigureBankOf(d));
            for (const CkProjectileBankDesc& d : CkProjectileBanks())
                if (d.bank == 229 || d.bank == 230)
                    ok = ok && frame.LoadBank(humankit::FigureBankOf(CkProjectileFigure(d)));
        }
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
        new_EnemyEffectMgr(mode);
        ok = ok && EnemyMgr_SetDiamante(ZN02A_EFFECT_SET, ZN02A_BANK, CK_ZN02A_EFFECT_DATA_ITEM,
                                        CK_ZN02A_EFFECT_DATA_ITEM + 1);
        const KfVectorNNGL origin = humankit::At(0, 0, 0);
        CBgColliMgr::CreateBgCollision(humankit::kCollisionBank, 0, &origin);
        SEnemyCreateParam entrances[STAGESTANDIN_ZAKO_COUNT];
        StageStandIn_ZakoRecords(entrances);
        for (int i = 0; i < kZako && ok; ++i) {
            SEnemyCreateParam r{};
            if (Entering(i))
                r = entrances[(i / kEnteringEvery) % STAGESTANDIN_ZAKO_COUNT];
            r.m_EventId = 7;
            r.m_Type = crowd == CROWD_ZT ? kZtTypes[i % kZtKinds]
                       : crowd != CROWD_ZN ? 0
                       : Zn11A(i)          ? 15
                       : Zn01A(i)          ? 3
                       : Zn02A(i)          ? 5 + (i / (2 * kEnteringEvery)) % 3
                                           : 0;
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
        library.Close();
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

// ---- The carriers ----

// The room the carriers and the car riders stand in: bank 60's models for the shadows
// and reflections, the floor and wall, the camera controller, the collision managers
// and the enemy manager.
bool ZakoRoom(FakeGameFrame& frame)
{
    const CkFigureDesc small{CK_COMMON_FIGURE_NODES, {}, 0.6f};
    if (!frame.LoadBank(60, {CkItem("HMDL", CkModelImage(small)), CkItem("HMDL", CkModelImage(small))}) ||
        !frame.LoadBank(humankit::kCollisionBank, {CkItem("HBCL", CkBgCollisionBytes(humankit::FloorAndWall()))}))
        return false;
    MlTask* mode = frame.ModeTask();
    new_CamCtrlMgr(mode);
    new_BgColliMgr(mode);
    new_AttackColliMgr(mode);
    new_EnemyMgr(mode);
    const KfVectorNNGL origin = humankit::At(0, 0, 0);
    CBgColliMgr::CreateBgCollision(humankit::kCollisionBank, 0, &origin);
    return true;
}

constexpr int kCarriers = 8;

struct Carriers {
    FakeGameFrame frame;
    std::vector<CZN03AAI*> tanks;
    std::vector<CZN06AAI*> axes;
    bool ok = false;

    Carriers()
    {
        frame.Open();
        frame.SetMode(MAINMODE_GAME);
        ok = frame.LoadBank(humankit::FigureBank(0)) && frame.LoadBank(humankit::FigureBank(1)) &&
             frame.LoadBank(humankit::FigureBank(2));
        for (const CkProjectileBankDesc& d : CkProjectileBanks())
            if (d.bank == ZN03A_BANK || d.bank == ZN06A_BANK)
                ok = ok && frame.LoadBank(humankit::FigureBankOf(CkProjectileFigure(d)));
        ok = ok && ZakoRoom(frame);
        for (int i = 0; i < 2 * kCarriers && ok; ++i) {
            SEnemyCreateParam r{};
            r.m_EventId = 7;
            const bool tank = i < kCarriers;
            r.m_Type = tank ? 8 : 11;
            r.m_InitState = tank ? (i % 2 ? ZN03A_WAIT : ZN03A_APPROACH) : (i % 2 ? ZN06A_WAIT : ZN06A_APPROACH);
            r.m_Pos[0] = humankit::kWallX + 2.0f + 4.0f * float(i % kRow);
            r.m_Pos[2] = (tank ? -60.0f : -25.0f) - 4.0f * float(i % 2);
            ok = pEnemyMgr->CreateZako(&r) == 1;
            if (!ok)
                break;
            CZakoBase* z = pEnemyMgr->m_pZako[i];
            if (tank)
                tanks.push_back(static_cast<CZN03AAI*>(z));
            else
                axes.push_back(static_cast<CZN06AAI*>(z));
        }
        if (ok)
            frame.Frame();
    }
    ~Carriers()
    {
        frame.Close();
        CBgColliMgr::DestroyBgCollisionAll();
    }

    // Keeps them in their first states, holding what they hold.
    void KeepBusy()
    {
        auto keep = [](CZakoHumanZN* z) {
            z->m_StateTimer = 0.0f;
            z->m_ReqLevel = STATELV_NONE;
        };
        for (CZN03AAI* z : tanks)
            keep(z);
        for (CZN06AAI* z : axes)
            keep(z);
    }
    int Held() const
    {
        int n = 0;
        for (CZN03AAI* z : tanks)
            n += z->Tank() != nullptr;
        for (CZN06AAI* z : axes)
            n += (z->HeldAxe(0) != nullptr) + (z->HeldAxe(1) != nullptr);
        return n;
    }
};

void BM_CarrierFrame(benchmark::State& state)
{
    Carriers c;
    if (!c.ok || c.Held() != 3 * kCarriers) {
        state.SkipWithError("the carriers could not be set up");
        return;
    }
    for (auto _ : state) {
        c.KeepBusy();
        c.frame.Frame();
    }
    state.counters["held"] = double(c.Held());
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_CarrierFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);

// ---- The car riders ----

constexpr int kRiders = 8;

struct Riders {
    EffectKitLibrary library;  // for type 13's effect set
    FakeGameFrame frame;
    std::vector<CZN09AAI*> riders;
    bool ok = false;

    Riders()
    {
        library.Open();
        frame.Open();
        frame.SetMode(MAINMODE_GAME);
        ok = frame.LoadBank(humankit::FigureBank(0)) && frame.LoadBank(humankit::FigureBank(1)) &&
             frame.LoadBank(humankit::FigureBank(2));
        // Bank 206 as the tree writes it, its pictures empty in their places so that the
        // effect set stays its last two items.
        for (const CkFigureBankDesc& d : CkZnClassFigures())
            if (d.bank == ZN09A_BANK) {
                CkBank bank = CkFigureBank(d);
                for (CkItem& item : bank.lists[0])
                    if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
                        item = CkItem("HCCL", std::string());
                bank.variants.clear();
                ok = ok && frame.LoadBank(bank);
            }
        ok = ok && ZakoRoom(frame);
        const int items = DataMgr_GetDataNum(ZN09A_BANK);
        ok = ok && EnemyMgr_SetDiamante(ZN09A_EFFECT_TYPE, ZN09A_BANK, items - 2, items - 1) == 1;
        static const int kFirst[] = {ZN09A_STEP_LEFT, ZN09A_STEP_RIGHT, ZN09A_RUN_LEFT, ZN09A_WAIT};
        for (int i = 0; i < kRiders && ok; ++i) {
            SEnemyCreateParam r{};
            r.m_EventId = 7;
            r.m_Type = 13;
            r.m_InitState = kFirst[i % 4];
            r.m_Pos[0] = humankit::kWallX + 2.0f + 4.0f * float(i % kRow);
            r.m_Pos[2] = -20.0f - 6.0f * float(i % 3);
            ok = pEnemyMgr->CreateZako(&r) == 1;
            if (ok)
                riders.push_back(static_cast<CZN09AAI*>(pEnemyMgr->m_pZako[i]));
        }
        if (ok)
            frame.Frame();
    }
    ~Riders()
    {
        frame.Close();
        CBgColliMgr::DestroyBgCollisionAll();
        library.Close();
    }
};

void BM_CarRiderFrame(benchmark::State& state)
{
    Riders c;
    if (!c.ok || int(c.riders.size()) != kRiders) {
        state.SkipWithError("the car riders could not be set up");
        return;
    }
    int hidden = 0;
    for (auto _ : state) {
        c.frame.Frame();
        for (CZN09AAI* z : c.riders)
            hidden += z->m_bHidden;
    }
    state.counters["hidden"] = double(hidden) / double(state.iterations());
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_CarRiderFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The carriers' own placement step, over the poses of their last frame.
void BM_HandPlacement(benchmark::State& state)
{
    Carriers c;
    if (!c.ok || c.Held() != 3 * kCarriers) {
        state.SkipWithError("the carriers could not be set up");
        return;
    }
    for (auto _ : state) {
        for (CZN03AAI* z : c.tanks)
            z->MainOut_Extend();
        for (CZN06AAI* z : c.axes)
            z->MainOut_Extend();
    }
    state.counters["placed"] = double(3 * kCarriers);
}
BENCHMARK(BM_HandPlacement)->Unit(benchmark::kNanosecond);

// The same products in a plain loop: world x node, the tank's point and turn, the
// axes' offset and three turns, written to plain matrices.
void BM_HandPlacementPlain(benchmark::State& state)
{
    Carriers c;
    if (!c.ok) {
        state.SkipWithError("the carriers could not be set up");
        return;
    }
    struct Hand {
        KfMatrixNNGL world, node;
    };
    std::vector<Hand> tankHands, axeHands;
    for (CZN03AAI* z : c.tanks) {
        Hand h;
        z->CalcMatrix(h.world);
        KfUnitMatrix(&h.node);
        z->CMotionUnion::GetNodeMatrix(h.node, ZN03A_HAND_NODE);
        tankHands.push_back(h);
    }
    for (CZN06AAI* z : c.axes)
        for (int hand = 0; hand < 2; ++hand) {
            Hand h;
            z->CalcMatrix(h.world);
            KfUnitMatrix(&h.node);
            z->CMotionUnion::GetNodeMatrix(h.node, ZN06A_HAND_NODE[hand]);
            axeHands.push_back(h);
        }
    std::vector<KfMatrixNNGL> out(axeHands.size());
    std::vector<KfVectorNNGL> at(tankHands.size());
    std::vector<KfQuaternionNNGL> turn(tankHands.size());
    const KfVectorNNGL offset = KfPoint(ZN03A_TANK_OFFSET[0], ZN03A_TANK_OFFSET[1], ZN03A_TANK_OFFSET[2]);
    const KfVectorNNGL xAxis = KfDirection(1.0f, 0.0f, 0.0f);
    for (auto _ : state) {
        for (size_t i = 0; i < tankHands.size(); ++i) {
            KfMatrixNNGL m;
            KfMulMatrix4x3(&m, &tankHands[i].node, &tankHands[i].world);
            KfCalcPoint(&at[i], &m, &offset);
            KfUnitMatrixTranslation(&m);
            KfQuaternionNNGL q, x;
            KfMatrixToQuaternion(&q, &m);
            KfCreateQuaternion(&x, &xAxis, ZN03A_TANK_TURN_X);
            KfMulQuaternion(&turn[i], &x, &q);
        }
        for (size_t i = 0; i < axeHands.size(); ++i) {
            const int hand = int(i % 2);
            KfMatrixNNGL& m = out[i];
            KfMulMatrix4x3(&m, &axeHands[i].node, &axeHands[i].world);
            const KfVectorNNGL o = KfPoint(ZN06A_AXE_OFFSET[hand][0], ZN06A_AXE_OFFSET[hand][1], ZN06A_AXE_OFFSET[hand][2]);
            KfTranslateMatrix(&m, &m, &o);
            KfRotateMatrixXYZ(&m, &m, ZN06A_AXE_TURN[hand][0], ZN06A_AXE_TURN[hand][1], ZN06A_AXE_TURN[hand][2]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(at.data());
        benchmark::DoNotOptimize(turn.data());
    }
    state.counters["placed"] = double(3 * kCarriers);
}
BENCHMARK(BM_HandPlacementPlain)->Unit(benchmark::kNanosecond);
// The surfacing zombie's material step: ExecMaterialMotion on the four variant models of
// bank 198 at a frame that walks their motions, against a memcpy of the same four
// material colours (what a step that only copied them would cost).
struct MaterialModels {
    FakeGameFrame frame;
    HyModel* models[ZN02A_VARIANT_MODELS] = {};
    HyMotion* motions[ZN02A_VARIANT_MODELS] = {};
    bool ok = false;

    MaterialModels()
    {
        frame.Open();
        ok = frame.LoadBank(zn02kit::VariantBank(ZN02A_BANK)) == 1;
        for (int k = 0; k < ZN02A_VARIANT_MODELS && ok; ++k) {
            HyObject3D* source = DataMgr_GetObject3D(ZN02A_BANK, k);
            motions[k] = DataMgr_GetMaterialMotion(ZN02A_BANK, CK_ZN02A_MATERIAL_ITEM + k);
            models[k] = source && motions[k] ? new HyModel(source->m_model, motions[k]) : nullptr;
            ok = models[k] && models[k]->GetNnObject();
        }
    }
    ~MaterialModels()
    {
        for (HyModel* m : models)
            if (m)
                m->Destroy();
        frame.Close();
    }
};

void BM_ZN02AMaterialStep(benchmark::State& state)
{
    MaterialModels m;
    if (!m.ok) {
        state.SkipWithError("bank 198 could not be set up");
        return;
    }
    const float end = m.motions[0]->GetMaxMotionFrame();
    float frame = 0.0f;
    for (auto _ : state) {
        for (int k = 0; k < ZN02A_VARIANT_MODELS; ++k)
            benchmark::DoNotOptimize(m.models[k]->ExecMaterialMotion(m.motions[k], frame));
        frame = frame + 1.0f < end ? frame + 1.0f : 0.0f;
    }
}
BENCHMARK(BM_ZN02AMaterialStep);

void BM_ZN02AMaterialCopy(benchmark::State& state)
{
    MaterialModels m;
    if (!m.ok) {
        state.SkipWithError("bank 198 could not be set up");
        return;
    }
    NNS_MATERIAL_COLOR copies[ZN02A_VARIANT_MODELS];
    for (auto _ : state) {
        for (int k = 0; k < ZN02A_VARIANT_MODELS; ++k)
            std::memcpy(&copies[k], m.models[k]->GetNnObject()->materials[0].gl->color, sizeof copies[k]);
        benchmark::DoNotOptimize(copies);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ZN02AMaterialCopy);

} // namespace
