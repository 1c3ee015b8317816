// ZT06A: the warp hidden until its wait, fading in over 90 frames with its effect
// created once and killed on the way out (an effect that ended first is left alone);
// shots during the warp that cost HP only; the kill's finish type; the second blow's
// stride; the throw that goes from motion 7 straight to 9.
#include "tests/game/zako/zt/ZtClassKit.h"

#include "game/frame/data/DataMgr.h"

using humankit::At;

class Zt06ATest : public ZtClassTest {};

// Without a wait the warp shows at once and fades in; with one it stays hidden, its
// fade at -1, until the wait has run. The effect comes once, with the motion starting;
// Walk is asked for 90 frames after the wait, and leaving kills the effect.
TEST_F(Zt06ATest, WarpFadesInWithOneEffect)
{
    for (float wait : {0.0f, 30.0f}) {
        SCOPED_TRACE(wait);
        CZakoHumanZT* z = MakeAt(24, 60.0f, ZT06A_WARP, 0, wait);
        ASSERT_NE(nullptr, z);
        Journal();
        EXPECT_EQ(1, z->m_bHidden);
        EXPECT_FLOAT_EQ(-1.0f, z->m_DrawFade);
        EXPECT_EQ(DataMgr_GetMotion(233, 15), z->m_Main.m_pMotion);
        EXPECT_FLOAT_EQ(0.0f, z->m_Main.m_fSpeed) << "a still pose";
        EXPECT_EQ(1, z->m_bNoDeadByShot);
        for (int k = 0; k < int(wait); ++k) {
            Frames(1);
            ASSERT_EQ(1, z->m_bHidden) << k;
            ASSERT_FLOAT_EQ(-1.0f, z->m_DrawFade);
        }
        EXPECT_TRUE(Journal().empty()) << "no effect before the wait has run";
        Frames(1);
        EXPECT_EQ(0, z->m_bHidden);
        EXPECT_EQ((std::vector<std::string>{"Effect 24 0 0"}), Journal());
        EXPECT_FLOAT_EQ(1.0f, z->m_Main.m_fSpeed);
        ASSERT_EQ(1u, effects.kills.size());
        const int& kills = effects.kills.back();
        for (int k = 1; k < 90; ++k) {
            Frames(1);
            ASSERT_EQ(ZT06A_WARP, z->m_State) << k;
            // The Exec of frame k reads the timer wait + k.
            ASSERT_NEAR((double(k) - 90.0) / 90.0, z->m_DrawFade, 1e-5) << k;
        }
        EXPECT_EQ(0, kills);
        Frames(1);
        EXPECT_EQ(ZT06A_APPROACH, z->m_State);
        EXPECT_FLOAT_EQ(0.0f, z->m_DrawFade);
        EXPECT_EQ(0, z->m_bNoDeadByShot);
        EXPECT_EQ(1, kills) << "killed on the way out";
        EXPECT_TRUE(Journal().empty()) << "one effect per entry";
        EXPECT_EQ(0u, z->m_Zt.effect);
        Deleted(z);
        effects.kills.clear();
    }
}

// An effect that ended (and was deleted) before the warp's exit is not killed again: a
// task made afterwards, maybe at its address, is left alone.
TEST_F(Zt06ATest, AnEffectThatEndedIsNotKilledAgain)
{
    CZakoHumanZT* z = MakeAt(24, 60.0f, ZT06A_WARP);
    ASSERT_NE(nullptr, z);
    Frames(1);
    ASSERT_NE(nullptr, effects.last);
    effects.last->Kill();
    Frames(1);  // the clean-up deletes it
    int afterKills = 0;
    auto* after = new ztkit::EffectTask(frame.ModeTask(), &afterKills);
    for (int i = 0; i < 120 && z->m_State == ZT06A_WARP; ++i)
        Frames(1);
    EXPECT_EQ(ZT06A_APPROACH, z->m_State);
    EXPECT_EQ(1, effects.kills.back()) << "the one kill of its end";
    EXPECT_EQ(0, afterKills);
    EXPECT_FALSE(after->IsKilled());
    Deleted(z);
}

// A shot during the warp costs HP and nothing else (the guard keeps 1 HP); an explosion
// kills, and the warp's effect with it. Leaving the warp approach puts the fade and
// guards back.
TEST_F(Zt06ATest, ShotsDuringTheWarp)
{
    CZakoHumanZT* z = MakeAt(24, 60.0f, ZT06A_WARP);
    ASSERT_NE(nullptr, z);
    Frames(5);
    z->m_ReqLevel = STATELV_NONE;
    z->m_DashRate = 10.0f;
    const float hp = z->m_HP;
    HitMsgParam shot = humankit::Shot(31, At(0, 0, -1));
    z->ColliHitMsg(&shot);
    EXPECT_LT(z->m_HP, hp);
    EXPECT_EQ(nullptr, z->m_Main.m_Blend[0].m_pMotion);
    EXPECT_EQ(STATELV_NONE, z->m_ReqLevel);
    EXPECT_EQ(0, z->m_bTwist);
    ASSERT_EQ(1u, effects.kills.size());
    // Guarded, a shot never kills; an explosion does, and the warp's effect dies with
    // the state.
    z->m_HP = 1.0f;
    z->ColliHitMsg(&shot);
    EXPECT_FLOAT_EQ(1.0f, z->m_HP);
    HitMsgParam blast = humankit::Shot(-1, At(0, 0, -1));
    z->ColliHitMsg(&blast);
    Frames(1);
    EXPECT_EQ(ZTALL_DEAD_BOMB, z->m_State);
    EXPECT_EQ(1, effects.kills.back());
    EXPECT_EQ(0, z->m_bHidden);
    Deleted(z);
    Journal();

    CZakoHumanZT* w = MakeAt(24, 60.0f, ZT06A_WARP_APPROACH, 0, 10.0f);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(DataMgr_GetMotion(233, 16), w->m_Main.m_pMotion);
    EXPECT_EQ(0, w->m_bBgColi);
    Frames(10);
    EXPECT_FLOAT_EQ(-1.0f, w->m_DrawFade);
    for (int i = 0; i < 120 && w->m_State == ZT06A_WARP_APPROACH; ++i)
        Frames(1);
    EXPECT_EQ(ZT06A_APPROACH, w->m_State);
    EXPECT_FLOAT_EQ(0.0f, w->m_DrawFade);
    EXPECT_EQ(1, w->m_bBgColi);
    EXPECT_TRUE(Journal().empty()) << "the approach warp has no effect";
    Deleted(w);
}

TEST_F(Zt06ATest, FinishTypeByRegion)
{
    CZakoHumanZT* z = MakeAt(24, 60.0f, ZT06A_WAIT);
    ASSERT_NE(nullptr, z);
    const int want[9] = {1, 1, 1, 2, 1, 1, 1, 0, 1};
    for (int region = 0; region < 9; ++region)
        EXPECT_EQ(want[region], z->GetFinishDmgType(region)) << region;
    Deleted(z);
}

// The second blow strides at 1.25 and swings at once beyond 22.5, else after 36
// frames; the swing hurts the nearer player once at its frame 48, then Walk.
TEST_F(Zt06ATest, SecondBlowSwingsByDistanceOrTime)
{
    struct Row {
        float d;
        int swingFrame;  // the frame whose Exec starts the swing
    };
    for (const Row& r : {Row{25.0f, 1}, Row{20.0f, 38}}) {
        SCOPED_TRACE(r.d);
        Recording();
        CZakoHumanZT* z = MakeAt(24, r.d, ZT06A_WAIT);
        ASSERT_NE(nullptr, z);
        mgr->m_AttackerDist = 1000.0f;
        Enter(z, ZT06A_ATTACK_02, ENEMYMODE_Attack);
        std::vector<ztkit::Call>& calls = *Calls(z);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(13, calls.back().motion);
        EXPECT_FLOAT_EQ(1.25f, calls.back().speed);
        EXPECT_EQ(1, z->m_bAttack);
        int frames = 0;
        while (frames < 100 && z->m_Zt.flagB == 0) {
            PlaceAt(z, r.d);
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(r.swingFrame, frames);
        EXPECT_EQ(11, calls.back().motion);
        Damage();
        std::vector<std::string> hurt;
        for (int i = 0; i < 300 && z->m_State == ZT06A_ATTACK_02; ++i) {
            Frames(1);
            for (const std::string& h : Damage())
                hurt.push_back(h);
        }
        EXPECT_EQ(1u, hurt.size());
        EXPECT_EQ(ZT06A_APPROACH, z->m_State);
        EXPECT_FLOAT_EQ(120.0f - 1.0f, z->m_AttackCoolDown) << "set at the exit";
        Deleted(z);
    }
}

// The throw: motion 6 once, then 7 with the catch-mode frame 0, then 9 with the players
// thrown, then a lynch of kind 2; the grab and throw motions skip the mirror remap.
TEST_F(Zt06ATest, ThrowGoesFrom7To9)
{
    Recording();
    CZakoHumanZT* z = MakeAt(24, 20.0f, ZT06A_WAIT);
    ASSERT_NE(nullptr, z);
    HumanLog();
    Journal();
    ASSERT_EQ(1, mgr->GetThrowingPermission(z, 1));
    Enter(z, ZT06A_THROW, ENEMYMODE_Throw);
    EXPECT_EQ((std::vector<std::string>{"PreThrowPlayer 2 89 89"}), HumanLog());
    for (int i = 0; i < 600 && z->m_State == ZT06A_THROW; ++i)
        Frames(1);
    EXPECT_EQ(ZT06A_LYNCH, z->m_State);
    std::vector<int> motions;
    for (const ztkit::Call& c : *Calls(z)) {
        motions.push_back(c.motion);
        EXPECT_EQ(1u, c.noRemap) << c.motion;
    }
    EXPECT_EQ((std::vector<int>{6, 7, 9, 12}), motions);
    EXPECT_EQ((std::vector<std::string>{"CatchFrame 0"}), Journal());
    EXPECT_EQ((std::vector<std::string>{"ThrowPlayer 2 60 18"}), HumanLog());
    Deleted(z);
}
