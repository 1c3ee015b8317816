// Catches, push-downs, push-down attacks and throws frame by frame: gauges against a
// double-precision model, the gun manager's shake input, the escape and failure words,
// the enemy side's calls, the danger banner and the free entry points.
#include "tests/game/player/PlayerMgrKit.h"

#include <algorithm>
#include <cmath>

#include "tests/fixtures/FakeBossStage.h"

namespace {

// Gauge rate that the cases below turn into a gauge of 10 for one player and 20 for two,
// multiplied by the scale: two players at 0.5 get 10, at 0.95 they get 19.
constexpr int kGaugeClassZombie = 11;

// The tests drive the manager through the rig and read its calls to the enemy side back as text
// entries in enemies.log, while the fields of enemies (catchEnd, pushDown, pushDownAttack,
// throwing) set what that side answers.
class PlayerMgrCatchTest : public PlayerMgrRig {
protected:
    // Matches a whole entry anywhere in the log, so order and repeats are not checked. The log
    // keeps growing until a test clears it, which matters before checking that an entry is absent.
    bool Logged(const std::string& entry) const
    {
        return std::find(enemies.log.begin(), enemies.log.end(), entry) != enemies.log.end();
    }
    // Goes through the global pPlayerMgr, so Make or MakePlaying has to run first. The fixed 77
    // comes back in the "Article 77 16 100" entry of a catch with a prop. Motion and index name
    // the camera motion played if the catch fails; the defaults of -1 leave it out.
    static int Catch(int kind, int gaugeRate, float scale, float time, int motion = -1, int index = -1)
    {
        return pPlayerMgr->CatchPlayer(0, kind, gaugeRate, scale, time, motion, index, 77, -1.0f);
    }
};

TEST_F(PlayerMgrCatchTest, CatchGaugesRefusalsCameraAndTalk)
{
    CPlayerMgr* mgr = Make();
    EXPECT_EQ(0, Catch(0, kGaugeClassZombie, 1.0f, 0.0f)) << "nobody plays";
    EXPECT_EQ(0, PlMgr_IsCatched());

    // The players field is a bit mask: 1 is the first player, 2 the second, 3 both. A talker of -1
    // means that either of two players may speak, so only the number of speakers is checked.
    struct Case {
        const char* what;
        int players, kind, gaugeRate;
        float scale, gauge;
        int cameraMode, talker, talk;
    } cases[] = {
        {"fixed gauge, one player", 1, 0, PLMGR_GAUGE_BY_PLAYERS, 1.0f, 500.0f, CAMCTRL_MODE_CATCH, 0, 3},
        {"fixed gauge, two players", 3, 0, PLMGR_GAUGE_BY_PLAYERS, 1.0f, 1000.0f, CAMCTRL_MODE_CATCH, -1, 3},
        {"zombie class, one player", 2, 0, kGaugeClassZombie, 1.0f, 10.0f, CAMCTRL_MODE_CATCH, 1, 3},
        {"zombie class, two players, half scale", 3, 0, kGaugeClassZombie, 0.5f, 10.0f, CAMCTRL_MODE_CATCH, -1, 3},
        {"boss: no camera change, the stage's line", 1, PLCATCH_OWNER_BOSS, kGaugeClassZombie, 1.0f, 10.0f,
         CAMCTRL_MODE_NONE, 0, 4},
        {"script: no line", 1, PLCATCH_OWNER_SCRIPT, kGaugeClassZombie, 1.0f, 10.0f, CAMCTRL_MODE_NONE, 0,
         PLAYER_TALK_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with both last talks cleared, so a line found after the catch was
        // spoken for this case.
        for (int p = 0; p < 2; ++p) {
            mgr->m_pPlayer[p]->m_State = (c.players >> p) & 1 ? PLSTATE_PLAY : PLSTATE_WAIT;
            mgr->m_pPlayer[p]->m_LastTalk = PLAYER_TALK_NONE;
        }
        // The mode is put back first, because the boss and script cases expect it to stay at none
        // and would otherwise see what an earlier catch left.
        pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_NONE, 0, 0.0f);
        ASSERT_EQ(1, Catch(c.kind, c.gaugeRate, c.scale, 200.0f));
        EXPECT_EQ(1, PlMgr_IsCatched());
        EXPECT_FLOAT_EQ(c.gauge, mgr->m_Gauge);
        EXPECT_FLOAT_EQ(c.gauge, mgr->m_GaugeMax);
        EXPECT_EQ(c.kind, PlMgr_GetCatchType());
        EXPECT_EQ(c.cameraMode, CamCtrlMgr_GetCamCtrlMode());
        // Adds up how many of the two players spoke, so a line given to both would show as 2 and
        // fail.
        const int talked = (mgr->m_pPlayer[0]->m_LastTalk != PLAYER_TALK_NONE) +
                           (mgr->m_pPlayer[1]->m_LastTalk != PLAYER_TALK_NONE);
        EXPECT_EQ(c.talk == PLAYER_TALK_NONE ? 0 : 1, talked) << "one speaker at most";
        if (c.talker >= 0) {
            EXPECT_EQ(c.talk, mgr->m_pPlayer[c.talker]->m_LastTalk);
        }

        // A second catch is answered and changes nothing.
        EXPECT_EQ(1, Catch(PLCATCH_FAIL_BOTH, PLMGR_GAUGE_BY_PLAYERS, 1.0f, 10.0f));
        EXPECT_EQ(c.kind, PlMgr_GetCatchType());
        EXPECT_FLOAT_EQ(c.gauge, mgr->m_Gauge);
        // The release has to come before the next case: a catch during a catch also answers 1, so
        // the next ASSERT would pass while the old kind and gauge stayed in place.
        mgr->ReleasePlayer(1);
        EXPECT_EQ(0, PlMgr_GetCatchType());
    }

    // While a push-down runs a catch is refused.
    ASSERT_EQ(1, PushDown(mgr, 0x700, 0.0f, 1.0f, 5.0f, 10.0f));
    // Unlike a second catch, which answers 1, a catch during a push-down answers 0.
    EXPECT_EQ(0, Catch(0, kGaugeClassZombie, 1.0f, 0.0f));
    EXPECT_EQ(0, PlMgr_IsCatched());
}

// Both guns shake the gauge down (0.8 a unit of shake each for two players at
// difficulty 8 and 2); the players shake free, the prop is shaken along and the
// escape word is set.
TEST_F(PlayerMgrCatchTest, ShakingTheGunsEmptiesTheGaugeAndEscapes)
{
    CPlayerMgr* mgr = MakePlaying(3);
    ASSERT_EQ(1, Catch(PLCATCH_PROP_SHAKE | PLCATCH_FAIL_EVENT, kGaugeClassZombie, 0.95f, 0.0f));
    ASSERT_FLOAT_EQ(19.0f, mgr->m_Gauge);
    // The model is kept in double and follows the gauge and each player's shake total separately,
    // because the gauge stops at 0 while the totals do not.
    double gauge = 19.0, total[2] = {0, 0};
    int frames = 0;
    Shake(0, true);
    while (PlMgr_IsCatched() && frames < 100) {
        // The second gun joins after six frames, so its shakes count from frame 7 to frame 15,
        // nine in all.
        if (frames == 6)
            Shake(1, true);
        Frame();
        ++frames;
        for (int p = 0; p < 2; ++p) {
            // The model takes the players in order and skips a shake once the gauge is empty, so
            // if the first player empties it the second player's shake in that frame adds nothing
            // to the total.
            if (!GunMgr_GetSwingOn(static_cast<unsigned char>(p), 0) || gauge <= 0.0)
                continue;
            const double amount = 0.8 * double(GunMgr_GetSwingRate(static_cast<unsigned char>(p), 0));
            // In frame 15 the gauge goes from 1.4 to 0.6 with the first player's 0.8, and the
            // second player's 0.8 is cut off at 0. The total below still takes the full 0.8.
            gauge = std::max(gauge - amount, 0.0);
            total[p] += amount;
        }
        EXPECT_NEAR(gauge, mgr->m_Gauge, 1e-4) << "frame " << frames;
        EXPECT_NEAR(total[0], mgr->m_ShakeTotal[0], 1e-4) << "frame " << frames;
        EXPECT_NEAR(total[1], mgr->m_ShakeTotal[1], 1e-4) << "frame " << frames;
    }
    EXPECT_EQ(0, PlMgr_IsCatched());
    EXPECT_LE(gauge, 0.0);
    EXPECT_EQ(1.0f, GunMgr_GetSwingRate(0, 0)) << "full-rate shakes";
    EXPECT_EQ(15, frames) << "6 frames alone, then both: 6 x 0.8 + 8 x 1.6 leave 1.4";
    EXPECT_NEAR(9 * 0.8, total[1], 1e-4) << "a shake counts whole even when it empties the gauge";
    EXPECT_TRUE(Logged("Article 77 16 100"));
    EXPECT_TRUE(Logged("ReleaseCatched"));
    // Event 291 is the entry an escape leaves and 292 the one a failure leaves; the catch asks for
    // them with PLCATCH_FAIL_EVENT.
    EXPECT_TRUE(Logged("Event 291"));
    EXPECT_FALSE(Logged("Event 292"));
    EXPECT_EQ(0, mgr->InputSwing(0, 1.0f)) << "nothing caught any more";
}

TEST_F(PlayerMgrCatchTest, CatchEndsByKindWhenTheEnemiesLetGo)
{
    // The last catch of this test names motion 13 of this bank, which has to be loaded for the
    // camera to play it.
    ASSERT_EQ(1, LoadEffectBank());
    CPlayerMgr* mgr = MakePlaying(3);
    // Life is what both players have left out of 3, and a null word means that no Event entry at
    // all may be written.
    struct Case {
        const char* what;
        int kind;
        bool escaped;
        int life;
        const char* word;
    } cases[] = {
        {"damage", PLCATCH_FAIL_DAMAGE, false, 2, nullptr},
        {"event", PLCATCH_FAIL_EVENT, false, 3, "Event 292"},
        {"both", PLCATCH_FAIL_BOTH, false, 2, "Event 292"},
        {"bit 7 does nothing", 0xa0, false, 3, nullptr},
        {"escaped, event", PLCATCH_FAIL_EVENT, true, 3, "Event 291"},
        {"escaped, both", PLCATCH_FAIL_BOTH, true, 3, "Event 291"},
        {"escaped, damage", PLCATCH_FAIL_DAMAGE, true, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enemies.log.clear();
        // Lives and protection are reset for each case, since a player still protected from an
        // earlier hit would not lose the life that the damage cases expect.
        for (CPlayer* p : mgr->m_pPlayer) {
            p->m_Life = 3;
            p->m_ProtectTimer = 0.0f;
        }
        ASSERT_EQ(1, Catch(c.kind, kGaugeClassZombie, 1.0f, 0.0f));
        // An escape is a direct release with 1. A failure comes from the enemies reporting the
        // catch as over, which the manager sees in its next frame; the flag is cleared again so
        // that the next catch does not end in the same way.
        if (c.escaped) {
            mgr->ReleasePlayer(1);
        } else {
            enemies.catchEnd = 1;
            Frame();
            enemies.catchEnd = 0;
        }
        EXPECT_EQ(0, PlMgr_IsCatched());
        EXPECT_EQ(c.life, mgr->m_pPlayer[0]->m_Life);
        EXPECT_EQ(c.life, mgr->m_pPlayer[1]->m_Life);
        EXPECT_EQ(c.escaped, Logged("ReleaseCatched"));
        // Counts the entries that begin with "Event", whatever their number, so a second or a
        // wrong word is noticed as well as a missing one.
        const int words = int(std::count_if(enemies.log.begin(), enemies.log.end(),
                                            [](const std::string& e) { return e.rfind("Event", 0) == 0; }));
        EXPECT_EQ(c.word ? 1 : 0, words);
        if (c.word) {
            EXPECT_TRUE(Logged(c.word));
        }
    }

    // A zako catch that fails plays its stored camera motion.
    pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_NONE, 0, 0.0f);
    // The bank and motion given here are only kept at first: the camera is in the catch mode while
    // the catch runs and changes to the offset motion when the release without an escape ends it.
    ASSERT_EQ(1, Catch(0, kGaugeClassZombie, 1.0f, 0.0f, PLMGR_BANK_EFFECT, 13));
    EXPECT_EQ(CAMCTRL_MODE_CATCH, CamCtrlMgr_GetCamCtrlMode());
    PlMgr_ReleasePlayer();
    EXPECT_EQ(CAMCTRL_MODE_OFFSET_MOTION, CamCtrlMgr_GetCamCtrlMode());
}

TEST_F(PlayerMgrCatchTest, ABossCatchCountsShakesOnlyWhileItsScriptAllows)
{
    CPlayerMgr* mgr = MakePlaying(1);
    ASSERT_EQ(1, Catch(PLCATCH_OWNER_BOSS, kGaugeClassZombie, 1.0f, 0.0f));
    EXPECT_EQ(0, PlMgr_InputSwing(0, 1.0f)) << "no boss manager";
    // From here a boss stage exists, and its script's canCatchCancel decides whether a shake
    // counts. A refused shake answers 0 and leaves the gauge at 10.
    FakeBossFight fight;
    ScriptedBossStage* script = fight.Start(frame.ModeTask());
    ASSERT_NE(nullptr, script);
    EXPECT_EQ(0, PlMgr_InputSwing(0, 1.0f)) << "a step that does not let go";
    EXPECT_FLOAT_EQ(10.0f, mgr->m_Gauge);
    script->canCatchCancel = 1;
    EXPECT_EQ(1, PlMgr_InputSwing(0, 1.0f));
    EXPECT_FLOAT_EQ(10.0f - 1.2f, mgr->m_Gauge) << "one player shakes at 1.2";
    EXPECT_FALSE(Logged("Article 77 16 100")) << "no prop in this catch";
    // The time left becomes 380 here, not the 10 passed in.
    EXPECT_EQ(1, mgr->ResetCatchPlayerTime(10.0f));
    EXPECT_FLOAT_EQ(380.0f, mgr->m_CatchTimeLeft);
}

// The three ways a push-down starts: the enemy manager's values, and the event
// command's two scripted ones with their times.
TEST_F(PlayerMgrCatchTest, PushDownStartsKeepEachStartersValues)
{
    CPlayerMgr* mgr = Make();
    EXPECT_EQ(0, PushDown(mgr, 0x700, 0.0f, 1.0f, 5.0f, 10.0f)) << "nobody plays";
    // Setting the state is enough to make the first player count as playing; the refusal above was
    // for lack of one.
    mgr->m_pPlayer[0]->m_State = PLSTATE_PLAY;
    struct Case {
        const char* what;
        int kind;
        float time;
    } cases[] = {
        {"enemies", 0x700, 0.0f},
        {"event kind 1600", 1600 | PLCATCH_OWNER_SCRIPT, 120.0f},
        {"event kind 832", 832 | PLCATCH_OWNER_SCRIPT, 170.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A leftover total is planted so that the check for 0 below proves that a push-down start
        // clears it.
        mgr->m_ShakeTotal[0] = 3.0f;
        // After the kind come the time, the growth, the starting gauge and its maximum, so 5 of 10
        // gives the rate of 0.5 checked below.
        ASSERT_EQ(1, PushDown(mgr, c.kind, c.time, 1.0f, 5.0f, 10.0f));
        // A second push-down answers 0, where a second catch answers 1. Its values all differ from
        // the first one's, so the checks that follow also show that the refused call wrote
        // nothing.
        EXPECT_EQ(0, PushDown(mgr, 0x100, 1.0f, 2.0f, 1.0f, 2.0f)) << "one at a time";
        EXPECT_EQ(1, PlMgr_IsPushDowned());
        EXPECT_EQ(c.kind, PlMgr_GetCatchType());
        EXPECT_FLOAT_EQ(c.time, mgr->m_CatchTimeLeft);
        EXPECT_FLOAT_EQ(1.0f, mgr->m_PushDownGrowth);
        EXPECT_FLOAT_EQ(0.5f, PlMgr_GetPushDownRate());
        EXPECT_FLOAT_EQ(0.0f, mgr->m_ShakeTotal[0]);
        EXPECT_EQ(1, mgr->m_GaugeInput) << "no HUD: shaking counts at once";
        // Without the cancel the next case's start would be refused as a second push-down.
        mgr->CancelPushDownPlayer(1);
        EXPECT_EQ(0, PlMgr_IsPushDowned());
    }
}

// The enemies push (growth 1 plus 0.003 a frame unit) until the gauge is full: the
// players are pushed down and the push-down attack follows.
TEST_F(PlayerMgrCatchTest, EnemiesPushTheGaugeFullIntoAPushDownAttack)
{
    ASSERT_EQ(1, LoadEffectBank());
    CPlayerMgr* mgr = MakePlaying(1);
    ASSERT_EQ(1, PushDown(mgr, 0x700, 0.0f, 1.0f, 5.0f, 10.0f));
    double gauge = 5.0, growth = 1.0;
    int frames = 0;
    while (PlMgr_IsPushDowned() && frames < 20) {
        // The push goes in before the frame and so uses the growth from before this frame's 0.003.
        // The model therefore moves the gauge first and the growth afterwards.
        PlMgr_InputPushDownPower(1.5f);
        gauge = std::min(gauge + growth * 1.5, 10.0);
        Frame();
        ++frames;
        growth += 0.003;
        EXPECT_NEAR(growth, mgr->m_PushDownGrowth, 1e-5) << "frame " << frames;
        EXPECT_NEAR(gauge, mgr->m_Gauge, 1e-4) << "frame " << frames;
        if (frames == 1) {
            // While pushing, an endless shake grows with the gauge.
            const CCamCtrlMgr::CamCtrlWork* w = pCamCtrlMgr->m_Work;
            EXPECT_EQ(1, w->shakeOn);
            EXPECT_EQ(CAMCTRL_SHAKE_ENDLESS, w->shakeDuration);
            // After the first frame the gauge is 6.5 of 10, which makes the amplitude 0.6 x 0.65 =
            // 0.39 and, on the next line, the roll 83, cut down from 83.2.
            EXPECT_NEAR(0.6 * gauge / 10.0, w->shakeAmplitude.z, 1e-5);
            EXPECT_EQ(int(128.0 * gauge / 10.0), w->shakeRoll);
        }
    }
    EXPECT_EQ(4, frames) << "5 + 1.5 + 1.5045 + 1.509: full in the fourth frame";
    EXPECT_TRUE(Logged("PushDownEnd 1"));
    EXPECT_TRUE(Logged("GrantPushDownAttack"));
    EXPECT_EQ(1, mgr->m_PushDownAttack);
    EXPECT_FLOAT_EQ(1.0f, PlMgr_GetPushDownRate());
    // The kind outlives the push-down and is cleared only when the attack that follows it ends.
    EXPECT_EQ(0x700, PlMgr_GetCatchType());
    EXPECT_EQ(CAMCTRL_MODE_OFFSET_MOTION, CamCtrlMgr_GetCamCtrlMode());
    // The offset motion plays first; the attack's own camera mode is stored as the one to go to
    // afterwards.
    EXPECT_EQ(CAMCTRL_MODE_PUSHDOWN_ATTACK, pCamCtrlMgr->m_Work->offsetReturnMode);
    EXPECT_EQ(1, pCamCtrlMgr->m_Work->shakeOn);
    EXPECT_EQ(10.0f, pCamCtrlMgr->m_Work->shakeDuration);

    // The cry's sound effect follows 5 frame units later, counted from the frame
    // that queued it.
    for (int i = 1; i <= 4; ++i) {
        // The frame that queued the sound is the first of the five, so four more frames use up the
        // delay, and the flag must still be set before each of them.
        EXPECT_EQ(1, mgr->m_DelaySound) << i;
        Frame();
    }
    EXPECT_EQ(0, mgr->m_DelaySound);
    // A second attack request only grants the enemies theirs.
    enemies.log.clear();
    EXPECT_EQ(1, mgr->PushDownAttackPlayer(2));
    // Comparing the whole log shows that the grant was the only call, with no second push-down
    // end.
    EXPECT_EQ((std::vector<std::string>{"GrantPushDownAttack"}), enemies.log);
    // It ends once no enemy attacks any more.
    enemies.pushDownAttack = 0;
    Frame();
    EXPECT_EQ(0, mgr->m_PushDownAttack);
    EXPECT_EQ(0, PlMgr_GetCatchType());
}

TEST_F(PlayerMgrCatchTest, ShakingFreeOfAPushDownAndThePushersGivingUp)
{
    CPlayerMgr* mgr = MakePlaying(1);
    ASSERT_EQ(1, PushDown(mgr, 0x700 | PLCATCH_FAIL_EVENT, 0.0f, 1.0f, 5.0f, 10.0f));
    Shake(0, true);
    double gauge = 5.0;
    int frames = 0;
    while (PlMgr_IsPushDowned() && frames < 20) {
        Frame();
        ++frames;
        // The manager checks before its players shake in the same frame.
        if (gauge > 0.0 && PlMgr_IsPushDowned())
            gauge = std::max(gauge - 1.2, 0.0);
        // With 1.2 a shake the gauge goes 3.8, 2.6, 1.4, 0.2 and 0, and the manager finds it empty
        // at the start of frame 6.
        EXPECT_NEAR(gauge, mgr->m_Gauge, 1e-4) << "frame " << frames;
    }
    EXPECT_EQ(6, frames) << "five shakes empty it, the sixth frame sees it empty";
    EXPECT_EQ((std::vector<std::string>{"PushDownEnd 0", "Event 291"}), enemies.log);
    EXPECT_EQ(0, mgr->m_PushDownAttack);
    EXPECT_EQ(0, pCamCtrlMgr->m_Work->shakeOn);
    // The gun has to rest before the next part, where the push-down must end because nobody pushes
    // and not because it was shaken off.
    Shake(0, false);

    // With no zako pushing any more an ordinary push-down ends as escaped.
    enemies.log.clear();
    ASSERT_EQ(1, PushDown(mgr, 0x700, 0.0f, 1.0f, 5.0f, 10.0f));
    // The kind here lacks PLCATCH_FAIL_EVENT, so the escape leaves only the push-down end in the
    // log and no Event word.
    enemies.pushDown = 0;
    Frame();
    EXPECT_EQ(0, PlMgr_IsPushDowned());
    EXPECT_EQ((std::vector<std::string>{"PushDownEnd 0"}), enemies.log);
}

// The event's push-down pushes by itself in sine pulses that quicken as its time runs
// out; at the end it pushes hard, the gauge fills and the failure word is written.
TEST_F(PlayerMgrCatchTest, AScriptedPushDownPushesByItsTimer)
{
    CPlayerMgr* mgr = MakePlaying(1);
    enemies.pushDown = 0; // no zako: the script alone decides
    const int kind = 1600 | PLCATCH_OWNER_SCRIPT;
    ASSERT_EQ(1, PushDown(mgr, kind, 120.0f, 1.0f, 5.0f, 10.0f));
    const double eventRate = 6.0; // game difficulty 8
    double gauge = 5.0, growth = 1.0;
    float left = 120.0f;
    int frames = 0;
    while (PlMgr_IsPushDowned() && frames < 400) {
        Frame();
        ++frames;
        // Here the growth rises before the push of the same frame, the other way round from pushes
        // that the enemies put in between frames.
        growth += 0.003;
        left -= 1.0f;
        if (gauge > 0.0) {
            // Rises evenly from 0.5 at the start to 1.5 when the time is up. It sets the phase of
            // the pulses and, at the end, the strength of the push.
            const float a = 1.5f - left / 120.0f;
            // A full turn is 65536 steps, so the factor gives 16 turns for each 1.0 of a, or one
            // turn in 7.5 frame units. In the first frame a is about 0.5083, which leaves about
            // 8738 steps, or 48 degrees.
            const int n = int(a * 1048576.0f) & 0xffff;
            // The absolute value makes two pulses of each turn. The 48 degrees of the first frame
            // give about 0.743, and a push of 1.003 x 0.743 x 0.09 x 6, about 0.40.
            const double s = std::fabs(std::sin(2.0 * M_PI * n / 65536.0));
            if (left <= 0.0f) {
                // Once the time is up a is 1.5 and the push no longer pulses: with a growth of
                // 1.36 it is about 0.82 a frame, and nothing holds the gauge below full any more.
                gauge = std::min(gauge + growth * a * 0.4, 10.0);
            } else {
                // The weak part of each pulse, below 0.3, pushes nothing, so the gauge rests
                // between pulses.
                if (s >= 0.3)
                    gauge = std::min(gauge + growth * s * 0.09 * eventRate, 10.0);
                // A gauge that fills early is drawn back by a hundredth of the growth, since a
                // full gauge would end the push-down before its time.
                if (gauge >= 10.0)
                    gauge = std::min(gauge - 0.01 * growth, 10.0);
            }
        }
        EXPECT_NEAR(gauge, mgr->m_Gauge, 1e-3) << "frame " << frames;
    }
    EXPECT_EQ(0, PlMgr_IsPushDowned());
    EXPECT_GE(frames, 120) << "held below full until the time ran out";
    EXPECT_EQ((std::vector<std::string>{"Event 292"}), enemies.log) << "no enemies told, no attack";
    EXPECT_EQ(0, mgr->m_PushDownAttack);

    // Shaking counts while its time runs and is ignored once it has run out.
    ASSERT_EQ(1, PushDown(mgr, kind, 120.0f, 1.0f, 5.0f, 10.0f));
    EXPECT_EQ(1, PlMgr_InputSwing(0, 1.0f));
    // The time is set to its end by hand, without a frame, so the push-down is still running and
    // only the shake is refused.
    mgr->m_CatchTimeLeft = 0.0f;
    EXPECT_EQ(0, PlMgr_InputSwing(0, 1.0f));
}

// A gauge maximum of 0 (a scale or rate of 0) counts as full instead of giving a rate
// that no end test sees.
TEST_F(PlayerMgrCatchTest, AGaugeOfMaximumZeroCountsAsFull)
{
    CPlayerMgr* mgr = MakePlaying(1);
    ASSERT_EQ(1, Catch(0, kGaugeClassZombie, 0.0f, 0.0f));
    // Gauge and maximum are both 0 here, and the rate has to be 1, not the result of 0 divided by
    // 0.
    EXPECT_FLOAT_EQ(1.0f, PlMgr_GetSwingRate());
    // The release happens inside this call, as no frame runs before the next check.
    EXPECT_EQ(1, PlMgr_InputSwing(0, 1.0f));
    EXPECT_EQ(0, PlMgr_IsCatched()) << "an empty gauge is shaken free at once";

    ASSERT_EQ(1, PushDown(mgr, 0x700, 0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(1.0f, PlMgr_GetPushDownRate());
    // The push-down's end is found in the manager's frame, unlike the catch above, which ended
    // within the shake itself.
    Frame();
    EXPECT_EQ(0, PlMgr_IsPushDowned());
    EXPECT_TRUE(Logged("PushDownEnd 1")) << "pushed down";
}

TEST_F(PlayerMgrCatchTest, ThrowGraceCameraAndEnd)
{
    ASSERT_EQ(1, LoadEffectBank());
    GameInPlay();
    CPlayerMgr* mgr = MakePlaying(1);
    const int cameraBefore = CamCtrlMgr_GetCamCtrlMode();
    EXPECT_EQ(1, mgr->ThrowPlayer(0, PLMGR_BANK_EFFECT, 13)) << "nothing pending: answered, nothing done";
    EXPECT_EQ(cameraBefore, CamCtrlMgr_GetCamCtrlMode());
    // From here the enemies report a throw under way, and this stays so until it is cleared after
    // the banner check.
    enemies.throwing = 1;
    ASSERT_EQ(1, mgr->PreThrowPlayer(0, 12.0f, 30.0f));
    // A repeated start is answered with 1 but must not replace the first one's values: the grace
    // stays at 30 and the catch frame at 12.
    EXPECT_EQ(1, mgr->PreThrowPlayer(0, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(30.0f, mgr->m_ThrowGraceTimer);
    EXPECT_EQ(CAMCTRL_MODE_THROW, CamCtrlMgr_GetCamCtrlMode());
    EXPECT_FLOAT_EQ(12.0f, pCamCtrlMgr->m_Work->catchFrame);
    // The 30 units of grace are checked on both sides of their end: still open after 29 frames,
    // closed after the thirtieth.
    for (int i = 0; i < 29; ++i)
        Frame();
    EXPECT_EQ(0, PlMgr_IsThrowShotDisable()) << "the players may still shoot";
    Frame();
    EXPECT_EQ(1, PlMgr_IsThrowShotDisable());

    ASSERT_EQ(1, mgr->ThrowPlayer(0, PLMGR_BANK_EFFECT, 13));
    EXPECT_EQ(CAMCTRL_MODE_OFFSET_MOTION, CamCtrlMgr_GetCamCtrlMode());
    EXPECT_EQ(CAMCTRL_MODE_LYNCH, pCamCtrlMgr->m_Work->offsetReturnMode);
    EXPECT_FLOAT_EQ(35.0f, mgr->m_DelaySoundTimer);
    Frame();
    EXPECT_EQ(1, mgr->m_Danger) << "a throw under an offset motion raises the danger banner";
    enemies.throwing = 0;
    Frames(5);
    EXPECT_EQ(1, mgr->m_ThrowPending) << "not while the offset motion plays";
    int frames = 0;
    // The throw stays pending until the camera leaves its offset motion, even though the enemies
    // have finished; the limit of 400 frames keeps a motion that never ends from hanging the test.
    while (mgr->m_ThrowPending && frames < 400) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(0, mgr->m_ThrowPending);
    EXPECT_NE(CAMCTRL_MODE_OFFSET_MOTION, CamCtrlMgr_GetCamCtrlMode());
    EXPECT_EQ(0, PlMgr_IsThrowShotDisable());
}

TEST_F(PlayerMgrCatchTest, DangerBannerByFrame)
{
    ASSERT_EQ(1, LoadEffectBank());
    ASSERT_EQ(1, LoadHudBank());
    GameInPlay();
    pConfigMgr->m_ScreenRatio = 2;
    CPlayerMgr* mgr = MakePlaying(1);
    // This puts the camera into its offset motion, and the banner's warning starts with the first
    // frame after it.
    ASSERT_EQ(1, mgr->PushDownAttackPlayer(2));
    ASSERT_EQ(CAMCTRL_MODE_OFFSET_MOTION, CamCtrlMgr_GetCamCtrlMode());
    // A reference, so each step below reads the sprite as it is after its frames.
    const CCsPlayer& banner = mgr->m_Spr[PLSPR_DANGER];
    struct Step {
        int frames;
        int state;
        int shown;
        int bank;
    } steps[] = {
        // 30 frame units of warning, 180 shown (the opening bank, 60 frames, then the
        // next), then the closing bank to its end.
        {1, 1, 0, -1}, {29, 1, 0, -1}, {1, 2, 1, 3}, {58, 2, 1, 3}, {1, 2, 1, 4}, {120, 2, 1, 4},
        {1, 3, 1, 5}, {58, 3, 1, 5}, {1, 3, 0, 5},
    };
    int total = 0;
    // The checks fall after frames 1, 30, 31, 89, 90, 210, 211, 269 and 270, mostly on the last
    // frame before a change and the frame of the change itself, so a shift of one frame fails.
    for (const Step& s : steps) {
        Frames(s.frames);
        total += s.frames;
        SCOPED_TRACE(testing::Message() << "after frame " << total);
        EXPECT_EQ(s.state, mgr->m_Danger);
        EXPECT_EQ(s.shown, mgr->m_DangerShown);
        // During the warning the banner is not shown yet, and -1 leaves its bank unchecked.
        if (s.bank >= 0) {
            EXPECT_EQ(s.bank, banner.GetAnimBankNo());
        }
    }

    // Outside the game's play state a banner ends at once.
    mgr->m_Danger = 2;
    mgr->m_DangerShown = 1;
    game->m_Phase = 4;
    // One frame outside the play phase brings the banner to the same end values as the last step
    // above, without playing the closing bank.
    Frame();
    EXPECT_EQ(3, mgr->m_Danger);
    EXPECT_EQ(0, mgr->m_DangerShown);
}

} // namespace
