// The stage-5 boss's core over the real enemy manager, boss manager, camera controller
// and attack collision manager, with the figure bank the content kit writes (the fight's
// effect set in its items 0 and 1) and the recording sound manager.
#include "tests/game/bosses/stage5/St5BossKit.h"

#include "game/frame/render/EnvMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "tests/fixtures/EnvQueueFrame.h"

using namespace st5;

// Construction: life, tracks, triangles on their corners, the shot reach, the three
// loop players, the wait state's sounds, the bits' draws; destruction puts the reach
// back and leaves no cloak or holder behind.
TEST_F(St5BossTest, ConstructionAndDestruction)
{
    const uint64_t kf = KfRandomSeed(0x2468ULL);
    KfRandomSeed(kf);
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    EXPECT_FLOAT_EQ(240.0f * Difficulty_GetBossHPRate(), boss->m_fMaxHP);
    EXPECT_EQ(ST5BOSS_WAIT, boss->m_State);
    EXPECT_FLOAT_EQ(ST5BOSS_SHOT_REACH, attack->m_ShotLength);
    EXPECT_FLOAT_EQ(-20.0f, boss->m_HeightTrack.start);
    EXPECT_FLOAT_EQ(200.0f, boss->m_HeightTrack.target);
    EXPECT_FLOAT_EQ(150.0f, boss->m_HeightTrack.duration);
    EXPECT_FLOAT_EQ(180.0f, boss->m_RadiusTrack.target);
    EXPECT_FLOAT_EQ(120.0f, boss->m_RadiusTrack.duration);
    EXPECT_FLOAT_EQ(0.6f, sfEnmLockNowCamSpeed_Now);
    ASSERT_NE(nullptr, CST5BOSSCLOAK::ms_pCST5BOSSCLOAK);
    EXPECT_NE(nullptr, boss->m_pNormalModel);
    EXPECT_NE(nullptr, boss->m_pDamagedModel);
    EXPECT_EQ(boss->m_pNormalModel, boss->m_pTarget);
    for (int i = 0; i < ST5BOSS_TRIANGLES; ++i) {
        ASSERT_NE(nullptr, boss->m_ColliPart[i]);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(&boss->m_vColliVertex[kSt5BossTriangle[i][k]], boss->m_ColliPart[i]->m_pTriPoint[k]) << i;
    }
    EXPECT_EQ(CHARACOLLI_KIND_TRIANGLE, boss->m_ColliPart[0]->m_Kind);
    EXPECT_EQ(0, boss->m_bChargeSENone + boss->m_bMantSENone + boss->m_bWhirlSENone);
    EXPECT_EQ(1, boss->m_bMantSEOn);
    const std::vector<int> cues = St5Cues();
    EXPECT_NE(cues.end(), std::find(cues.begin(), cues.end(), 5)) << "wait sound";
    EXPECT_NE(cues.end(), std::find(cues.begin(), cues.end(), 4)) << "mantle loop";
    // The bits from five draws each after the turn direction's one.
    KfRandomSeed(kf);
    KfRandom(1.0f);
    for (int i = 0; i < ST5BOSS_BITS; ++i) {
        const float rx = 30.0f + KfRandom(20.0f), rz = 2.5f + KfRandom(10.0f);
        const int dir = KfRandom(1.0f) > 0.5f;
        const float speed = 1.0f + KfRandom(11.9f), spin = KfRandom(3.9f);
        EXPECT_FLOAT_EQ(rx, boss->m_vBitOrbit[i].x) << i;
        EXPECT_FLOAT_EQ(rz, boss->m_vBitOrbit[i].z) << i;
        EXPECT_EQ(dir, boss->m_bBitDir[i]) << i;
        EXPECT_FLOAT_EQ(speed, boss->m_fBitAngSpeed[i]) << i;
        EXPECT_FLOAT_EQ(spin, boss->m_fBitSpin[i]) << i;
        // The start angle, moved once by the construction's MakeBitPos.
        const int moved = int(speed * 182.04445f);
        EXPECT_EQ(int(float(i) * 60.0f * 182.04445f) + (dir ? moved : -moved), boss->m_iBitAngle[i]);
    }
    // A frame makes the aura and bit holders once.
    Frames(1);
    EXPECT_NE(nullptr, spCST5BOSSACR_AURA01);
    EXPECT_NE(nullptr, spCST5BOSSACR_AURA02);
    for (CST5BOSSACR* b : spCST5BOSSACR_BIT)
        EXPECT_NE(nullptr, b);
    CST5BOSSACR* aura = spCST5BOSSACR_AURA01;
    Frames(1);
    EXPECT_EQ(aura, spCST5BOSSACR_AURA01);

    boss->Kill();
    Frames(1);
    EXPECT_EQ(nullptr, mgr->m_pBoss);
    EXPECT_FLOAT_EQ(ST5BOSS_SHOT_REACH_NORMAL, attack->m_ShotLength);
    EXPECT_EQ(nullptr, CST5BOSSCLOAK::ms_pCST5BOSSCLOAK);
    EXPECT_EQ(nullptr, spCST5BOSSACR_AURA01);
    for (CST5BOSSACR* b : spCST5BOSSACR_BIT)
        EXPECT_EQ(nullptr, b);
}

// The wait lasts until the state time reaches 150, then one frame of prestart flings
// the bits out and the first attack is asked for.
TEST_F(St5BossTest, WaitThenPrestart)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    int frames = 0;
    while (boss->m_State == ST5BOSS_WAIT && frames < 400) {
        Frames(1);
        ++frames;
    }
    EXPECT_GE(frames, 150);
    EXPECT_LE(frames, 152);
    EXPECT_EQ(ST5BOSS_PRESTART, boss->m_State);
    St5Cues();
    Frames(1);
    EXPECT_EQ(ST5BOSS_ATK01A, boss->m_ReqState);
    EXPECT_EQ(0, boss->m_bMantSEOn);
    EXPECT_EQ(1, boss->m_bChargeSEOn);
    EXPECT_EQ(1, sbCST5BOSSACR_BIT_DischargeL);
    const std::vector<int> cues = St5Cues();
    EXPECT_NE(cues.end(), std::find(cues.begin(), cues.end(), 1)) << "discharge";
}

// The next attack by phase and state; the draw is taken only where the table draws.
TEST(St5BossChoice, TableByPhaseStateAndBit)
{
    struct Row {
        int phase, state, bit0, bit1;
        bool draws;
    };
    const Row rows[] = {
        {0, ST5BOSS_ATK01A, ST5BOSS_ATK01B, ST5BOSS_ATK03, true},
        {0, ST5BOSS_ATK01A_CANCEL, ST5BOSS_ATK01B, ST5BOSS_ATK03, true},
        {0, ST5BOSS_ATK01B, ST5BOSS_ATK01A, ST5BOSS_ATK03, true},
        {0, ST5BOSS_ATK03_CANCEL, ST5BOSS_ATK01B, ST5BOSS_ATK01A, true},
        {0, ST5BOSS_PRESTART, ST5BOSS_ATK01A, ST5BOSS_ATK01A, false},
        {0, ST5BOSS_ATK02, ST5BOSS_ATK01A, ST5BOSS_ATK01A, false},
        {1, ST5BOSS_ATK01A, ST5BOSS_ATK03, ST5BOSS_ATK02, true},
        {1, ST5BOSS_ATK02_CANCEL, ST5BOSS_ATK03, ST5BOSS_ATK01A, true},
        {1, ST5BOSS_ATK03, ST5BOSS_ATK02, ST5BOSS_ATK01A, true},
        {1, ST5BOSS_ATK01B, ST5BOSS_ATK01A, ST5BOSS_ATK01A, false},
        {2, ST5BOSS_ATK03, ST5BOSS_ATK04, ST5BOSS_ATK04, false},
        {2, ST5BOSS_ATK03_CANCEL, ST5BOSS_ATK04, ST5BOSS_ATK04, false},
        {2, ST5BOSS_ATK04, ST5BOSS_ATK03, ST5BOSS_ATK03, false},
        {2, ST5BOSS_ATK01A, ST5BOSS_ATK03, ST5BOSS_ATK03, false},
        {3, ST5BOSS_ATK03, ST5BOSS_ATK01A, ST5BOSS_ATK01A, false},
    };
    static int s_draws = 0, s_bit = 0;
    auto draw = []() {
        ++s_draws;
        return s_bit;
    };
    for (const Row& r : rows) {
        for (int bit : {0, 1}) {
            s_draws = 0;
            s_bit = bit;
            EXPECT_EQ(bit ? r.bit1 : r.bit0, St5Boss_NextState(r.phase, r.state, draw))
                << r.phase << " " << r.state << " " << bit;
            EXPECT_EQ(r.draws ? 1 : 0, s_draws) << r.phase << " " << r.state;
        }
    }
}

// The boss's own choice uses bit 0 of the integer stream's new upper word.
TEST_F(St5BossTest, SetNextStateDrawsTheIntegerStream)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    boss->m_State = ST5BOSS_ATK01A;
    boss->m_iPhase = 0;
    uint64_t copy = ZellRandomSeedI(0x777ULL);
    ZellRandomSeedI(0x777ULL);
    uint64_t model = 0x777ULL;
    const int bit = int(ZellRandomStep(&model) & 1u);
    boss->SetNextState();
    EXPECT_EQ(bit ? ST5BOSS_ATK03 : ST5BOSS_ATK01B, boss->m_ReqState);
    EXPECT_EQ(model, ZellRandomSeedI(copy));
}

// Phases by strict bounds: exactly 0.7 and 0.4 of the maximum already count lower.
TEST_F(St5BossTest, PhaseBoundaries)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    const float max = boss->m_fMaxHP;
    const struct {
        float hp;
        int phase;
    } rows[] = {{max, 0}, {0.7f * max + 0.01f, 0}, {0.7f * max, 1}, {0.4f * max + 0.01f, 1}, {0.4f * max, 2}, {0.0f, 2}};
    for (const auto& r : rows) {
        boss->m_HP = r.hp;
        boss->EnemyPre();
        EXPECT_EQ(r.phase, boss->m_iPhase) << r.hp;
        EXPECT_FLOAT_EQ(0.0f, boss->m_DispHpFloor);
    }
}

// A track against a double-precision model at frame steps 1 and 2: the eased value
// follows the step, the wobble's angle moves a fixed amount a call.
TEST(St5BossTrack, EasedValueAndWobbleAgainstModel)
{
    for (float step : {1.0f, 2.0f}) {
        SSt5Track t{};
        t.value = 10.0f;
        t.amp = 4.0f;
        t.MoveValue(70.0f, 30.0f);
        t.MoveAmp(16.0f, 20.0f, 1.59f);
        double time = 0.0, ctime = 0.0;
        int angle = 0;
        for (int call = 1; call <= 40; ++call) {
            St5BossTrack_Step(t, step);
            time = std::min(time + step, 30.0);
            ctime = std::min(ctime + step, 20.0);
            angle += int(1.59f * 182.04445f);
            const double ratio = time / 30.0;
            const double value = 70.0 * ratio + (1.0 - ratio) * 10.0;
            const double amp = 16.0 * (ctime / 20.0) + (1.0 - ctime / 20.0) * 4.0;
            const double out = std::cos(double(angle & 0xFFFF) * 2.0 * M_PI / 65536.0) * amp;
            ASSERT_NEAR(value, t.value, 1e-3) << step << " " << call;
            ASSERT_NEAR(amp, t.amp, 1e-3) << step << " " << call;
            ASSERT_NEAR(out, t.output, 2e-2) << step << " " << call;
        }
    }
    // Disabled: the value holds and the wobble stays at its frozen angle.
    SSt5Track held{};
    held.value = 5.0f;
    held.amp = 2.0f;
    held.angle = 16384;
    St5BossTrack_Step(held, 1.0f);
    EXPECT_FLOAT_EQ(5.0f, held.value);
    EXPECT_EQ(16384, held.angle);
    EXPECT_NEAR(0.0f, held.output, 1e-3f);
}

// Orbit position (mode 0) follows the camera's height; the facing turns the boss to
// the camera; the dash modes run in a straight line with the jump arc in mode 2.
TEST_F(St5BossTest, PlacementModesAndFacing)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    KfVectorNNGL eye;
    ASSERT_TRUE(CamCtrlMgr_GetCamPosition(&eye));
    SSt5Track h{}, r{};
    h.value = 30.0f;
    r.value = 100.0f;
    boss->m_HeightTrack = h;
    boss->m_RadiusTrack = r;
    boss->m_iPosMode = 0;
    boss->m_iYaw = 0x4000;
    boss->CalcAndSetPos();
    KfVectorNNGL p;
    boss->GetBasePosQuick(p);
    EXPECT_NEAR(eye.x, p.x, 1e-3f);
    EXPECT_NEAR(eye.y + 30.0f, p.y, 1e-3f);
    EXPECT_NEAR(eye.z + 100.0f, p.z, 1e-3f);
    boss->CalcAndSetRotatiton();
    // Facing back towards the camera along -z: a half turn, pitched down to it by
    // atan(30 / 100), the half-turn correction keeping the pitch small and positive.
    EXPECT_NEAR(0x8000, boss->m_iRotY & 0xFFFF, 2);
    EXPECT_NEAR(std::atan2(30.0, 100.0) * 32768.0 / M_PI, double(int16_t(boss->m_iRotX)), 8.0);

    boss->m_iPosMode = 2;
    boss->m_vInterpStart = KfPoint(0.0f, 0.0f, 0.0f);
    boss->m_vInterpEnd = KfPoint(100.0f, 0.0f, 0.0f);
    boss->m_fInterpRate = 0.0f;
    boss->m_fInterpSpeed = 0.25f;
    boss->m_HeightTrack.value = 0.0f;
    boss->InitAtk02Ypos(4.0f);
    boss->CalcAndSetPos();
    boss->GetBasePosQuick(p);
    EXPECT_NEAR(25.0f, p.x, 1e-3f);
    // The arc reads the jump rate before this call's step: still 0.
    EXPECT_NEAR(0.0f, p.y, 1e-3f);
    boss->CalcAndSetPos();
    boss->GetBasePosQuick(p);
    EXPECT_NEAR(50.0f, p.x, 1e-3f);
    EXPECT_NEAR(std::sin(0.25 * 1.25 * M_PI) * 500.0, p.y, 0.5);
    for (int i = 0; i < 4; ++i)
        boss->CalcAndSetPos();
    boss->GetBasePosQuick(p);
    EXPECT_NEAR(100.0f, p.x, 1e-3f);
    EXPECT_NEAR(0.0f, p.y, 1e-2f) << "back down from a jump rate of 0.8 on";
}

// The orbit step: acceleration to the target, braking, the stop that ends at once.
TEST_F(St5BossTest, CircleMoveAndStop)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    boss->m_iPhase = 1;
    boss->m_bTurnDir = 1;
    boss->CircleRestart(2.0f);
    EXPECT_FLOAT_EQ(1.0f, boss->m_fCircleSpeedTgt);
    boss->m_iYaw = 0;
    boss->CircleMove();
    EXPECT_FLOAT_EQ(1.0f / 60.0f, boss->m_fCircleSpeed);
    EXPECT_EQ(int(1.0f / 60.0f * 182.04445f), boss->m_iYaw);
    for (int i = 0; i < 100; ++i)
        boss->CircleMove();
    EXPECT_FLOAT_EQ(1.0f, boss->m_fCircleSpeed);
    boss->m_bTurnDir = 0;
    const int before = boss->m_iYaw;
    boss->CircleMove();
    EXPECT_EQ(before - 182, boss->m_iYaw);
    boss->ReqCircleStop(4.0f);
    EXPECT_FLOAT_EQ(0.25f, boss->m_fCircleStopDec);
    for (int i = 0; i < 3; ++i)
        boss->CircleMove();
    EXPECT_FLOAT_EQ(0.25f, boss->m_fCircleSpeed);
    EXPECT_EQ(1, boss->m_bCircle);
    const int yaw = boss->m_iYaw;
    boss->CircleMove(); // 0.25 - 0.25 is below 0.01: ends, the angle stays
    EXPECT_EQ(0, boss->m_bCircle);
    EXPECT_EQ(yaw, boss->m_iYaw);
    // A stop at speed 0 ends the circling on the next call.
    boss->CircleRestart();
    boss->ReqCircleStop(10.0f);
    EXPECT_FLOAT_EQ(0.0f, boss->m_fCircleStopDec);
    boss->CircleMove();
    EXPECT_EQ(0, boss->m_bCircle);
}

// The dash set-up: the arc ignores the step; without one the default jump by direction.
TEST_F(St5BossTest, InitInterpAngles)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    const struct {
        int turn;
        bool step;
        unsigned arc;
        int jump, mode;
    } rows[] = {{1, true, 1, 0x8400, 2}, {0, true, 1, 0x7C00, 2}, {1, false, 0, 0x8800, 1},
                {0, false, 0, 0x7800, 1}, {1, true, 0, 0x1234, 1}};
    const int step = 0x1234;
    for (const auto& r : rows) {
        boss->m_bTurnDir = r.turn;
        boss->m_iYaw = 0x100;
        boss->InitInterp(60.0f, r.step ? &step : nullptr, r.arc);
        EXPECT_EQ(0x100 + r.jump, boss->m_iYaw);
        EXPECT_EQ(r.mode, boss->m_iPosMode);
        EXPECT_FLOAT_EQ(1.0f / 60.0f, boss->m_fInterpSpeed);
        EXPECT_FLOAT_EQ(0.0f, boss->m_fInterpRate);
    }
}

// Bits: t = 0 sits at the hand point, t = 1 on the orbit round the base position.
TEST_F(St5BossTest, BitsBetweenHandAndOrbit)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(1);
    for (int i = 0; i < ST5BOSS_BITS; ++i) {
        boss->m_fBitSpin[i] = 0.0f;
        boss->m_fBitAngSpeed[i] = 0.0f;
        KfUnitMatrix(&boss->m_mBitBase[i]);
    }
    sfCST5BOSSACR_BIT_TimeL = 0.0f;
    sfCST5BOSSACR_BIT_TimeR = 1.0f;
    boss->MakeBitPos();
    KfVectorNNGL base;
    boss->GetBasePosQuick(base);
    KfMatrixNNGL hand;
    boss->GetNodeMatrix(hand, ST5BOSS_HAND_L_NODE);
    KfVectorNNGL bit0, bit1, h;
    KfGetMatrixTranslation(&h, &hand);
    KfGetMatrixTranslation(&bit0, &boss->m_mBit[0]);
    KfGetMatrixTranslation(&bit1, &boss->m_mBit[1]);
    EXPECT_NEAR(h.x, bit0.x, 1e-3f);
    EXPECT_NEAR(h.y, bit0.y, 1e-3f);
    EXPECT_NEAR(h.z, bit0.z, 1e-3f);
    const int a = boss->m_iBitAngle[1];
    EXPECT_NEAR(base.x + KfCos(a) * boss->m_vBitOrbit[1].x, bit1.x, 1e-2f);
    EXPECT_NEAR(base.y, bit1.y, 1e-2f);
    EXPECT_NEAR(base.z + KfSin(a) * boss->m_vBitOrbit[1].z, bit1.z, 1e-2f);
}

// The fixed charge and discharge steps of the frame: 1/60 and 1/30 a frame at any
// frame step; the charge's end hides its side's bits and stops the charge loop.
TEST_F(St5BossTest, ChargeAndDischargeSteps)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(1);
    boss->m_State = ST5BOSS_OTHERMODEWAIT; // no state moves it
    boss->ReqDischarge();
    EXPECT_EQ(1, boss->m_bChargeSEOn);
    Frames(29);
    EXPECT_NEAR(29.0f / 30.0f, sfCST5BOSSACR_BIT_TimeL, 1e-4f);
    Frames(1);
    EXPECT_FLOAT_EQ(1.0f, sfCST5BOSSACR_BIT_TimeR);
    EXPECT_EQ(0, sbCST5BOSSACR_BIT_DischargeR);
    boss->m_fStateTime = 0.0f;
    boss->ChargeAt(0.0f, 1000.0f);
    EXPECT_EQ(1, sbCST5BOSSACR_BIT_ChargeL);
    EXPECT_EQ(0, sbCST5BOSSACR_BIT_ChargeR);
    Frames(59);
    EXPECT_EQ(1, sbCST5BOSSACR_BIT_ChargeL);
    // Sixty float steps of 1/60 from 1 may leave a hair above 0: one frame more then.
    Frames(1);
    if (sbCST5BOSSACR_BIT_ChargeL)
        Frames(1);
    EXPECT_EQ(0, sbCST5BOSSACR_BIT_ChargeL);
    EXPECT_FLOAT_EQ(0.0f, sfCST5BOSSACR_BIT_TimeL);
    EXPECT_EQ(0, boss->m_bChargeSEOn);
    for (int i = 0; i < ST5BOSS_BITS; ++i)
        EXPECT_EQ(i % 2 == 0 ? 1 : 0, spCST5BOSSACR_BIT[i]->m_hidden) << i;
}

// Loop sounds: a second Play starts nothing; after Stop it starts again; without a
// player neither does anything.
TEST_F(St5BossTest, LoopSoundsPlayOnce)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    St5Cues();
    boss->PlayWhirl();
    boss->PlayWhirl();
    EXPECT_EQ(std::vector<int>{6}, St5Cues());
    boss->StopWhirl();
    EXPECT_EQ(0, boss->m_bWhirlSEOn);
    boss->PlayWhirl();
    EXPECT_EQ(std::vector<int>{6}, St5Cues());
    boss->StopWhirl();
    boss->m_bWhirlSENone = 1;
    boss->PlayWhirl();
    EXPECT_TRUE(St5Cues().empty());
    EXPECT_EQ(0, boss->m_bWhirlSEOn);
}

// Hits: damage by part, window, weak point, players and state; the sounds of the part.
TEST_F(St5BossTest, HitDamageTable)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    const float v1 = St5Boss_Vital(0, false);
    const struct {
        int part, state;
        bool window, weakOpen;
        float damage;
        bool counts;
    } rows[] = {
        {3, ST5BOSS_ATK01A, false, false, v1 / 10.0f, false},
        {3, ST5BOSS_ATK01A, true, false, v1 * 1.35f, true},
        {22, ST5BOSS_ATK02, true, false, v1 * 0.55f, true},
        {7, ST5BOSS_ATK04, true, false, v1 * 0.6f, true},
        {56, ST5BOSS_ATK04, true, false, v1 * 0.6f / 10.0f, false},
        {56, ST5BOSS_ATK04, true, true, v1 * 0.6f, true},
        {50, ST5BOSS_ATK01A, true, false, 0.0f, false},
        {96, ST5BOSS_ATK01A, false, false, 0.0f, false},
        {HIT_PART_BLAST, ST5BOSS_ATK01A, false, false, 20.0f, false},
    };
    for (const auto& r : rows) {
        boss->m_State = r.state;
        boss->m_bWeakPointOpen = r.weakOpen;
        boss->m_HP = boss->m_fMaxHP;
        boss->m_bHitImmune = 0;
        if (r.window)
            boss->OnCancelMode(1000.0f);
        else
            boss->OffCancelMode();
        boss->damages.clear();
        const int hits = boss->m_iCancelHits;
        HitMsgParam m = Shot(r.part);
        boss->ColliHitMsg(&m);
        ASSERT_EQ(1u, boss->damages.size()) << r.part;
        EXPECT_NEAR(r.damage, boss->damages[0].amount, 1e-4f) << r.part << " " << r.state;
        EXPECT_EQ(r.counts ? hits + 1 : hits, boss->m_iCancelHits) << r.part;
    }
    // Sounds: the part's table, a draw modulo 3 of the integer stream.
    boss->OffCancelMode();
    RecordingSoundMgr::Cues();
    const struct {
        int part;
        bool weakOpen;
        int first;
    } sounds[] = {{3, false, 75567}, {50, false, 75561}, {56, false, 75558}, {56, true, 75593}, {9, false, 75573}};
    for (const auto& s : sounds) {
        boss->m_bWeakPointOpen = s.weakOpen;
        uint64_t model = ZellRandomSeedI(0x55ULL);
        ZellRandomSeedI(0x55ULL);
        model = 0x55ULL;
        const int pick = s.first == 75593 ? 0 : int(ZellRandomStep(&model) % 3u);
        NewSoundFrame();
        HitMsgParam m = Shot(s.part);
        boss->ColliHitMsg(&m);
        std::vector<int> common;
        St5Cues(&common);
        ASSERT_FALSE(common.empty()) << s.part;
        EXPECT_EQ(s.first + pick, common[0]) << s.part;
    }
}

// Immunity, typed shots, other kinds, and a hit after death.
TEST_F(St5BossTest, HitsThatCostNothing)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    const float hp = boss->m_HP;
    HitMsgParam typed = Shot(3, HITMSG_FICTITIOUS);
    boss->ColliHitMsg(&typed);
    EXPECT_TRUE(boss->damages.empty());
    HitMsgParam body = Shot(3, HITMSG_BODY);
    boss->ColliHitMsg(&body);
    boss->m_bHitImmune = 1;
    HitMsgParam shot = Shot(3);
    boss->ColliHitMsg(&shot);
    boss->m_bHitImmune = 0;
    boss->m_bDead = 1;
    boss->ColliHitMsg(&shot);
    ASSERT_EQ(3u, boss->damages.size());
    for (const Damage& d : boss->damages)
        EXPECT_FLOAT_EQ(0.0f, d.amount);
    EXPECT_FLOAT_EQ(hp, boss->m_HP);
}

// A hit that breaks the gauge inside the window cancels the attack by its state; the
// killing hit takes the death path instead; both make the boss immune.
TEST_F(St5BossTest, CancelAndDeath)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    const struct {
        int state, cancel;
        CST5BOSSACR** holder;
    } rows[] = {{ST5BOSS_ATK01A, ST5BOSS_ATK01A_CANCEL, &spCST5BOSSACR_KNIFE01A},
                {ST5BOSS_ATK01B, ST5BOSS_ATK01B_CANCEL, &spCST5BOSSACR_KNIFE01B},
                {ST5BOSS_ATK02, ST5BOSS_ATK02_CANCEL, &spCST5BOSSACR_KNIFE02},
                {ST5BOSS_ATK03, ST5BOSS_ATK03_CANCEL, &spCST5BOSSACR_SHOCK01},
                {ST5BOSS_ATK04, ST5BOSS_ATK04_CANCEL, &spCST5BOSSACR_TORNADO},
                {ST5BOSS_WAIT, ST5BOSS_ATK01A_CANCEL, &spCST5BOSSACR_KNIFE01A}};
    for (const auto& r : rows) {
        boss->m_State = r.state;
        boss->m_ReqLevel = STATELV_NONE;
        boss->m_bHitImmune = 0;
        boss->m_HP = boss->m_fMaxHP;
        boss->OnCancelMode(0.001f);
        new CST5BOSSACR_KNIFE01A(boss, &boss->m_DrawMatrix, nullptr, r.holder);
        ASSERT_NE(nullptr, *r.holder);
        St5Cues();
        NewSoundFrame();
        HitMsgParam m = Shot(3);
        boss->ColliHitMsg(&m);
        EXPECT_EQ(r.cancel, boss->m_ReqState) << r.state;
        EXPECT_EQ(nullptr, *r.holder) << r.state;
        EXPECT_EQ(1, boss->m_bHitImmune);
        EXPECT_EQ(1, boss->m_CancelSuccess);
        EXPECT_EQ(41, boss->m_nMotionNo);
        const std::vector<int> cues = St5Cues();
        EXPECT_NE(cues.end(), std::find(cues.begin(), cues.end(), 9)) << "cancel sound";
    }
    // The killing hit inside the window: the gauge counts it as 100000 and the boss dies.
    boss->m_State = ST5BOSS_ATK01A;
    boss->m_ReqLevel = STATELV_NONE;
    boss->m_bHitImmune = 0;
    boss->OnCancelMode(1000.0f);
    boss->m_HP = 0.01f;
    HitMsgParam m = Shot(3);
    boss->ColliHitMsg(&m);
    EXPECT_FLOAT_EQ(0.0f, boss->m_CancelHp);
    EXPECT_EQ(1, boss->m_bDead);
    EXPECT_EQ(ST5BOSS_OTHERMODEWAIT, boss->m_ReqState);
    EXPECT_EQ(43, boss->m_nMotionNo);
    EXPECT_EQ(1, boss->m_bHitImmune);
}

// A shot on a cloak triangle rings and is reported to its player, and costs nothing.
TEST_F(St5BossTest, CloakTriangleOnlyRings)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    const float hp = boss->m_HP;
    RecordingSoundMgr::Cues();
    NewSoundFrame();
    HitMsgParam m = Shot(0);
    boss->m_ColliPart[5]->ColliHitMsg(&m);
    std::vector<int> common;
    St5Cues(&common);
    ASSERT_EQ(1u, common.size());
    EXPECT_GE(common[0], 75573);
    EXPECT_LE(common[0], 75575);
    EXPECT_TRUE(boss->damages.empty());
    EXPECT_FLOAT_EQ(hp, boss->m_HP);
}

// Construction and destruction in their order, read from what they leave with the sound
// players, the camera controller and the attack collision manager: the three loop
// players are made before the wait state's sounds, the mantle loop on the second; the
// camera is turned to bank 162's item 15 before the boss takes its bearing from it, and
// the lock takes hold at once; destruction frees the three players, puts the
// reach back and leaves no holder.
TEST_F(St5BossTest, ConstructionAndDestructionCallLog)
{
    ASSERT_EQ(1, frame.LoadBank(CkSt5CameraBank()));
    // Far back along -z, looking along +z: a bearing taken here would put the boss
    // 200 in front of this camera, 800 short of the origin.
    frame.PoseCamera(5, emgrkit::At(0.0f, 50.0f, -1000.0f), emgrkit::At(0.0f, 50.0f, 0.0f));
    CCamCtrlMgr::CamCtrlWork* w = pCamCtrlMgr->m_Work;
    pCamCtrlMgr->GetCamPosAndQuaternion(&w->savedPos, &w->savedRot);
    g_kit.log.clear();
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    std::vector<std::string> log;
    for (const std::string& l : g_kit.log)
        if (l.rfind("Create", 0) == 0 || l.rfind("PlayCue", 0) == 0 || l.rfind("Destroy", 0) == 0)
            log.push_back(l);
    ASSERT_GE(log.size(), 5u);
    int made[3] = {};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(1, std::sscanf(log[size_t(i)].c_str(), "Create %d", &made[i])) << log[size_t(i)];
    int player = 0, sheet = 0, cue = 0;
    ASSERT_EQ(3, std::sscanf(log[3].c_str(), "PlayCue %d %d %d", &player, &sheet, &cue));
    EXPECT_EQ(st5::kPackageSheet, sheet);
    EXPECT_EQ(5, cue) << "the wait sound after the players";
    ASSERT_EQ(3, std::sscanf(log[4].c_str(), "PlayCue %d %d %d", &player, &sheet, &cue));
    EXPECT_EQ(made[1], player) << "the mantle loop on its own player";
    EXPECT_EQ(4, cue);
    EXPECT_EQ(5u, log.size());

    // The camera: the start camera's motion, then the lock, which keeps the boss and
    // takes hold at once: no easing, both lock speeds the boss's 0.6 from the first frame.
    EXPECT_EQ(DataMgr_GetCameraMotion(CK_ST5_CAMERA_BANK, CK_ST5_CAMERA_ITEM), w->railMotion);
    EXPECT_EQ(CAMCTRL_MODE_ENMLOCK, w->mode);
    EXPECT_EQ(1, w->modeFlag);
    EXPECT_EQ(0, w->interpolating);
    EXPECT_FLOAT_EQ(0.6f, w->lockSpeed);
    EXPECT_FLOAT_EQ(0.6f, w->lockSpeedLimit);
    // The bearing is taken from the start camera (400 out on +z, looking back at the
    // origin), not from where the test posed the camera: the boss
    // stands about 200 in front of it, between it and the origin.
    KfVectorNNGL base;
    boss->GetBasePosQuick(base);
    EXPECT_NEAR(0.0f, base.x, 1.0f);
    EXPECT_NEAR(200.0f, base.z, 1.0f);

    g_kit.log.clear();
    boss->Kill();
    Frames(1);
    EXPECT_EQ(nullptr, mgr->m_pBoss);
    std::vector<int> freed;
    for (const std::string& l : g_kit.Lines("Destroy")) {
        int id = 0;
        if (std::sscanf(l.c_str(), "Destroy %d", &id) == 1)
            freed.push_back(id);
    }
    for (int id : made)
        EXPECT_NE(freed.end(), std::find(freed.begin(), freed.end(), id)) << "player " << id << " freed";
    EXPECT_FLOAT_EQ(ST5BOSS_SHOT_REACH_NORMAL, attack->m_ShotLength);
    EXPECT_EQ(nullptr, CST5BOSSCLOAK::ms_pCST5BOSSCLOAK);
    for (CST5BOSSACR* p : {spCST5BOSSACR_KNIFE01A, spCST5BOSSACR_KNIFE01B, spCST5BOSSACR_KNIFE02,
                           spCST5BOSSACR_SHOCK01, spCST5BOSSACR_TORNADO, spCST5BOSSACR_AURA01, spCST5BOSSACR_AURA02})
        EXPECT_EQ(nullptr, p);
}

namespace st5 {

int BloodHolders(MlTask* boss)
{
    int n = 0;
    for (MlTask* t = boss->GetChild(); t; t = t->GetNext())
        n += dynamic_cast<CST5BOSSACR_BLOOD*>(t) != nullptr;
    return n;
}

int MaskHolders(MlTask* boss)
{
    int n = 0;
    for (MlTask* t = boss->GetChild(); t; t = t->GetNext())
        if (auto* h = dynamic_cast<CST5BOSSACR*>(t))
            n += h->Effect() == CST5BOSSACR_MASK::kEffect;
    return n;
}

int BusyBlood(const CEnemyMgr* mgr)
{
    int n = 0;
    for (CBloodEffect* b : mgr->m_pBlood)
        n += b != nullptr;
    return n;
}

int BusyBlends(const SMotionLinkParts& layer)
{
    int n = 0;
    for (const SMotionBlendParts& p : layer.m_Blend)
        n += p.m_pMotion != nullptr;
    return n;
}

} // namespace st5

// A body shot's damage by the game's difficulty (0 to 15, above 15 as 15) and whether
// both play, inside the window (by the state's factor) and outside it (a tenth); an
// explosion by players.
TEST_F(St5BossTest, DamageByDifficultyAndPlayers)
{
    RecordingPlayerMessages host;
    MgrSetupHost_Install(&host);
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    const struct {
        int difficulty, now;
        bool window;
        int state, part;
        float damage;
    } rows[] = {
        {0, 0, false, ST5BOSS_ATK01A, 3, 0.12f},
        {0, 2, false, ST5BOSS_ATK01A, 3, 0.07f},
        {7, 0, true, ST5BOSS_ATK02, 22, 1.16f * 0.55f},
        {7, 2, true, ST5BOSS_ATK02, 22, 0.66f * 0.55f},
        {15, 0, true, ST5BOSS_ATK01B, 3, 1.0f * 0.95f},
        {15, 2, true, ST5BOSS_ATK01B, 3, 0.54f * 0.95f},
        {40, 0, false, ST5BOSS_ATK03, 3, 0.1f},
        {40, 2, true, ST5BOSS_ATK04, 3, 0.54f * 0.6f},
        {3, 0, true, ST5BOSS_ATK01A, HIT_PART_BLAST, 20.0f},
        {3, 2, true, ST5BOSS_ATK01A, HIT_PART_BLAST, 10.0f},
    };
    for (const auto& r : rows) {
        side->game->m_Difficulty = r.difficulty;
        host.now = r.now;
        boss->m_State = r.state;
        boss->m_HP = boss->m_fMaxHP;
        boss->m_bHitImmune = 0;
        if (r.window)
            boss->OnCancelMode(1000.0f);
        else
            boss->OffCancelMode();
        boss->damages.clear();
        HitMsgParam m = Shot(r.part);
        boss->ColliHitMsg(&m);
        ASSERT_EQ(1u, boss->damages.size());
        EXPECT_NEAR(r.damage, boss->damages[0].amount, 1e-4f)
            << "difficulty " << r.difficulty << " players " << r.now << " state " << r.state;
    }
    MgrSetupHost_Install(nullptr);
}

// What a hit leaves besides damage: blood at the hit's position (none on the hands, none
// for a hit that carries no position), the blood holder there, the reaction blend and
// the damage voice only inside the window, the voice not again within its 30 frames, no
// reaction while reactions are off.
TEST_F(St5BossTest, BloodReactionAndVoice)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(1);
    boss->m_State = ST5BOSS_ATK01A;
    const struct {
        int part;
        bool window, noReaction;
        int blood, holders, blends;
        bool voice;
        bool noPoint = false;
    } rows[] = {
        {3, false, false, 1, 0, 0, false}, {50, true, false, 0, 0, 0, false}, {22, true, false, 1, 1, 1, true},
        {3, true, false, 1, 1, 1, false},  {3, true, true, 1, 1, 0, false},
        {3, false, false, 0, 0, 0, false, true}, {22, true, false, 0, 0, 1, false, true},
    };
    for (const auto& r : rows) {
        boss->m_bHitImmune = 0;
        boss->m_HP = boss->m_fMaxHP;
        boss->m_bNoReaction = r.noReaction;
        if (r.window)
            boss->OnCancelMode(1000.0f);
        else
            boss->OffCancelMode();
        const int blood = BusyBlood(mgr), holders = BloodHolders(boss), blends = BusyBlends(boss->m_Main);
        St5Cues();
        NewSoundFrame();
        HitMsgParam m = Shot(r.part);
        m.m_Pos[0] = 7.0f;
        m.m_Pos[2] = -3.0f;
        m.m_bNoPoint = r.noPoint;
        boss->ColliHitMsg(&m);
        EXPECT_EQ(blood + r.blood, BusyBlood(mgr)) << r.part << " " << r.window;
        EXPECT_EQ(holders + r.holders, BloodHolders(boss)) << r.part << " " << r.window;
        // The holder's blood stands at the hit's point.
        if (r.holders)
            for (MlTask* t = boss->GetChild(); t; t = t->GetNext())
                if (auto* h = dynamic_cast<CST5BOSSACR_BLOOD*>(t)) {
                    EXPECT_FLOAT_EQ(7.0f, h->m_Own.m[12]);
                    EXPECT_FLOAT_EQ(100.0f, h->m_Own.m[13]);
                    EXPECT_FLOAT_EQ(-3.0f, h->m_Own.m[14]);
                }
        EXPECT_EQ(blends + r.blends, BusyBlends(boss->m_Main)) << r.part << " " << r.window;
        const std::vector<int> cues = St5Cues();
        EXPECT_EQ(r.voice, std::find(cues.begin(), cues.end(), 8) != cues.end()) << r.part << " " << r.window;
    }
    EXPECT_FLOAT_EQ(30.0f, boss->m_fDamageVoiceWait);
    // The wait runs down with the frames; at 0 the voice comes again.
    boss->m_State = ST5BOSS_OTHERMODEWAIT;
    Frames(30);
    EXPECT_FLOAT_EQ(0.0f, boss->m_fDamageVoiceWait);
}

// The damaged body: its model posed, a mask holder and the tearing sound, once; the
// normal look back. Cancels in phases 0 and 1 keep the body normal, phase 2's tears
// it; the cloak shows the damaged look from phase 1.
TEST_F(St5BossTest, DamagedLookByPhase)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    CST5BOSSCLOAK* cloak = CST5BOSSCLOAK::ms_pCST5BOSSCLOAK;
    ASSERT_NE(nullptr, cloak);
    RecordingSoundMgr::Cues();
    NewSoundFrame();
    boss->ChoiceDamaged();
    boss->ChoiceDamaged();
    EXPECT_EQ(boss->m_pDamagedModel, boss->m_pTarget);
    EXPECT_EQ(1, MaskHolders(boss));
    const std::vector<int> once = RecordingSoundMgr::Cues();
    EXPECT_EQ(1, std::count(once.begin(), once.end(), 75553));
    boss->ChoiceNormal();
    EXPECT_EQ(boss->m_pNormalModel, boss->m_pTarget);
    const struct {
        int phase;
        bool body;
        int cloak;
    } rows[] = {{0, false, 0}, {1, false, 1}, {2, true, 1}};
    for (const auto& r : rows) {
        boss->ChoiceNormal();
        cloak->ShowLook(0);
        boss->m_State = ST5BOSS_ATK03;
        boss->m_ReqLevel = STATELV_NONE;
        boss->m_bHitImmune = 0;
        boss->m_HP = boss->m_fMaxHP;
        boss->m_iPhase = r.phase; // the hit reads it as the frame's Pre left it
        boss->OnCancelMode(0.001f);
        HitMsgParam m = Shot(3);
        boss->ColliHitMsg(&m);
        EXPECT_EQ(ST5BOSS_ATK03_CANCEL, boss->m_ReqState);
        EXPECT_EQ(r.body ? boss->m_pDamagedModel : boss->m_pNormalModel, boss->m_pTarget) << r.phase;
        EXPECT_EQ(r.cloak, cloak->Look()) << r.phase;
    }
}

// The boss over the render environments and the framework's frame work, whose queues
// show what it draws.
class St5BossDrawTest : public St5BossTest {
protected:
    void SetUp() override
    {
        St5BossTest::SetUp();
        ASSERT_TRUE(queues.Open());
    }
    void TearDown() override
    {
        St5BossTest::TearDown();
        queues.Close();
    }

private:
    EnvQueueFrame queues;
};

// A continue during the fight pauses the game over it: the boss is still drawn whole,
// its cloak with its body, each in environment 5 once a draw.
TEST_F(St5BossDrawTest, TheCloakIsDrawnWithTheBodyWhilePaused)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(2);
    CST5BOSSCLOAK* cloak = CST5BOSSCLOAK::ms_pCST5BOSSCLOAK;
    ASSERT_NE(nullptr, cloak);
    ASSERT_NE(nullptr, cloak->m_pTarget);
    ASSERT_NE(nullptr, boss->m_pTarget);
    HyEnv* env = EnvMgr_GetEnvPtr(5);
    ASSERT_NE(nullptr, env);
    auto queued = [&](const HyObject3D* o) {
        int n = 0;
        for (int i = 0; i < env->m_main.used; ++i) {
            const HyEnvEntry& e = env->m_main.entries[i];
            if (e.work->callback == _hyEntryDrawModel &&
                static_cast<const HyEnvEntryModel*>(e.work->data)->model == o->m_model)
                ++n;
        }
        return n;
    };
    for (int pause : {0, 1}) {
        SCOPED_TRACE(pause);
        frame.SetPause(pause);
        const int body = queued(boss->m_pTarget), mantle = queued(cloak->m_pTarget);
        boss->Draw();
        EXPECT_EQ(body + 1, queued(boss->m_pTarget));
        EXPECT_EQ(mantle + 1, queued(cloak->m_pTarget));
    }
    frame.SetPause(0);
}

// After death the boss neither circles nor follows the camera: it rises 0.1 a frame.
TEST_F(St5BossTest, TheDeadBossRisesAway)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(2);
    boss->CircleRestart();
    boss->SetState(ST5BOSS_OTHERMODEWAIT, STATELV_NORMAL);
    Frames(1);
    ASSERT_EQ(ST5BOSS_OTHERMODEWAIT, boss->m_State);
    KfVectorNNGL before, after;
    boss->GetBasePosQuick(before);
    const int yaw = boss->m_iYaw;
    Frames(10);
    boss->GetBasePosQuick(after);
    EXPECT_NEAR(before.y + 1.0f, after.y, 1e-3f);
    EXPECT_FLOAT_EQ(before.x, after.x);
    EXPECT_FLOAT_EQ(before.z, after.z);
    EXPECT_EQ(yaw, boss->m_iYaw);
}

// The window's sprites: opening it shows the cancel frame and bar in their idle banks
// and arms the marker; closing it plays their vanishing banks and sets the life bar at
// its last frame's scene (the bank the fight reads it in).
TEST_F(St5BossTest, CancelWindowSprites)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    const bool wide = ConfigMgr_GetScreenRatio() == 2;
    boss->OnCancelMode(12.0f);
    EXPECT_EQ(1, boss->m_bCancelMode);
    EXPECT_EQ(1, boss->m_CancelDispFlag);
    EXPECT_FLOAT_EQ(12.0f * Difficulty_GetBossHPRate(), boss->m_CancelHp);
    EXPECT_EQ(wide ? 1 : 4, boss->m_CancelGaugeFrame.GetAnimBankNo());
    EXPECT_EQ(wide ? 1 : 4, boss->m_CancelGaugeBar.GetAnimBankNo());
    EXPECT_EQ(wide ? 0 : 3, boss->m_pPointMarker->GetAnimBankNo());
    EXPECT_EQ(ST5BOSS_CENTER_NODE, boss->m_PointMarkerNode);
    // Opening with no size keeps the gauge as it was.
    boss->m_CancelHp = 3.0f;
    boss->OnCancelMode(0.0f);
    EXPECT_FLOAT_EQ(3.0f, boss->m_CancelHp);
    boss->OffCancelMode();
    EXPECT_EQ(0, boss->m_bCancelMode);
    EXPECT_EQ(wide ? 2 : 5, boss->m_CancelGaugeFrame.GetAnimBankNo());
    EXPECT_EQ(wide ? 2 : 5, boss->m_CancelGaugeBar.GetAnimBankNo());
    EXPECT_EQ(wide ? 2 : 5, boss->m_pPointMarker->GetAnimBankNo());
}
