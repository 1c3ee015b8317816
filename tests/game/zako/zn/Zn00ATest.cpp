// The basic zombie over frames and through the manager: the time a held player has to
// shake free by mode, state and guards; the scripted zombie of event id 62 telling the
// players; the players breaking free in and out of the grab under a table; a refused
// hold back in Wait within the frame that saw the leap end; a grab destroyed in each of
// its states running its Exit and leaving no catch behind; the surprise grab frozen
// until the camera looks its way; the request words' one jump grab and plain attacks
// after it; the variants' own rows; and riders getting off their mounts.
#include "tests/game/zako/zn/ZnClassKit.h"

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/mode/ModeCtrl.h"
#include "tests/fixtures/FakeArticleMgr.h"

using znkit::Front;

namespace {

// The manager's side as the game has it, counting the cancels of a direct catch.
class CountingCancels : public CEnemyNeighbours {
public:
    void CancelDirectCatch(CEnemyBase* e) override
    {
        ++cancels;
        CEnemyNeighbours::CancelDirectCatch(e);
    }
    int cancels = 0;
};

} // namespace

// Catch time 99 for all three types: plus 180 in the tutorial, 118 under a table, the
// bare 99 after a surprise grab (no-kill set), plus 60 otherwise. ZN11A keeps the
// framework's answer.
TEST_F(ZnClassTest, GachaLimitTimeByModeStateAndGuards)
{
    struct Row {
        int type;
        bool tutorial;
        int state;
        int noKill;
        float want;
    };
    const Row rows[] = {
        {0, true, ZN00A_TSUKAMI_UNDERTABLE, 1, 279.0f}, {1, true, ZN00A_TSUKAMI_JUMP, 0, 279.0f},
        {0, false, ZN00A_TSUKAMI_UNDERTABLE, 1, 118.0f}, {2, false, ZN00A_TSUKAMI_UNDERTABLE, 0, 118.0f},
        {0, false, ZN00A_SURPRISE_TSUKAMI, 1, 99.0f},  {1, false, ZN00A_TSUKAMI_JUMP, 1, 99.0f},
        {0, false, ZN00A_TSUKAMI_JUMP, 0, 159.0f},     {2, false, ZN00A_SURPRISE_TSUKAMI, 0, 159.0f},
        {15, true, ZN11A_TSUKAMI_JUMP, 0, 99.0f},      {17, false, ZN11A_SURPRISE_TSUKAMI, 1, 99.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.type << ", state " << r.state);
        frame.SetMode(r.tutorial ? MAINMODE_TUTORIAL : MAINMODE_GAME);
        CZakoHumanZN* z = Make(r.type, Front(0, 30), r.state);
        ASSERT_NE(nullptr, z);
        z->m_bNoDead = r.noKill;
        EXPECT_EQ(r.want, z->GetGachaLimitTime());
        // The manager takes it as the hold is granted.
        z->m_bJumping = 1;
        ASSERT_EQ(1, EnemyMgr_GetCatchPermission(z));
        EXPECT_EQ(r.want, mgr->m_GachaLimitTime);
        Delete(z);
    }
    frame.SetMode(MAINMODE_GAME);
}

// Event id 62 tells both players once the zombie is made (message 10) and each time a
// held player breaks free (11); another id tells nothing. Breaking free ends the grab
// (Catch_failure) or, under a table, asks for the players' success at level 2.
TEST_F(ZnClassTest, EventId62TellsThePlayers)
{
    CZakoHumanZN* quiet = Make(0, Front(10, 40), ZN00A_WAIT);
    ASSERT_NE(nullptr, quiet);
    EXPECT_TRUE(Messages().empty());
    CZakoHumanZN* z = Make(0, Front(0, 30), ZN00A_TSUKAMI, 0, 0.0f, ZN00A_MESSAGE_EVENT_ID);
    ASSERT_NE(nullptr, z);
    EXPECT_EQ(std::vector<std::string>{"2 10 0"}, Messages());
    for (int time = 0; time < 2; ++time) {
        z->m_ReqLevel = STATELV_NONE;
        z->m_Mode = ENEMYMODE_Catch;
        z->m_bCatching = 1;
        z->ReleaseCatchMsg();
        EXPECT_EQ(ZXALL_TSUKAMI_FAILURE, z->m_ReqState);
        EXPECT_EQ(ENEMYMODE_Catch_failure, z->m_Mode);
        EXPECT_EQ(0, z->m_bCatching);
        EXPECT_EQ(std::vector<std::string>{"2 11 0"}, Messages()) << "time " << time;
    }
    quiet->m_bCatching = 1;
    quiet->ReleaseCatchMsg();
    EXPECT_TRUE(Messages().empty());

    // Under a table: the success state at level 2, the mode left as the grab stored it.
    CZakoHumanZN* table = Make(0, Front(-10, 30), ZN00A_TSUKAMI_UNDERTABLE, 0, 0.0f, ZN00A_MESSAGE_EVENT_ID);
    ASSERT_NE(nullptr, table);
    EXPECT_EQ((std::vector<std::string>{"2 10 0", "2 10 0"}), Messages()) << "the grab's own and event 62's";
    table->m_bCatching = 1;
    table->ReleaseCatchMsg();
    EXPECT_EQ(ZN00A_TSUKAMI_UNDERTABLE_SUCCESS, table->m_ReqState);
    EXPECT_EQ(STATELV_2, table->m_ReqLevel);
    EXPECT_EQ(ENEMYMODE_Catch, table->m_Mode);
    EXPECT_EQ(0, table->m_bCatching);
    EXPECT_EQ(std::vector<std::string>{"2 11 0"}, Messages());
    // The success state tells the players too, as it starts.
    frame.Frame();
    EXPECT_EQ(ZN00A_TSUKAMI_UNDERTABLE_SUCCESS, table->m_State);
    EXPECT_TRUE(humankit::Logged(Messages(), "2 11 0"));
}

// When the leap ends and the manager will not let the zombie hold the player, it lets
// go and is back in Wait at the end of the frame that saw the end, its idle playing;
// granted, it holds from that frame.
TEST_F(ZnClassTest, AHoldRefusedIsBackInWaitWithinTheFrame)
{
    for (bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "granted" : "refused");
        CZakoHumanZN* z = Make(0, Front(0, 18.5f), ZN00A_WAIT);
        ASSERT_NE(nullptr, z);
        z->m_Mode = ENEMYMODE_Catch;
        ASSERT_EQ(1, z->SetState(ZN00A_TSUKAMI_JUMP, STATELV_EVENT));
        z->m_bJumping = 1;
        frame.Frame();
        ASSERT_EQ(ZN00A_TSUKAMI_JUMP, z->m_State);
        players.hurtable = granted ? 1 : 0;
        // The leap started a frame in; it ends the frame its last frame is reached, and
        // the next frame's Exec sees that.
        const float length = z->GetNowFrameLength();
        int frames = 1;
        while (z->m_State == ZN00A_TSUKAMI_JUMP && frames++ < 400) {
            z->m_bJumping = 1;  // the forced jump the zombie took
            frame.Frame();
        }
        EXPECT_EQ(int(length) + 1, frames) << "decided in the first frame that saw the end";
        if (granted) {
            EXPECT_EQ(ZN00A_TSUKAMI, z->m_State);
            EXPECT_EQ(1, z->m_bCatching);
            EXPECT_EQ(ZN00A_MOT_GRAB[0], z->m_nMotionNo);
        } else {
            EXPECT_EQ(ZN00A_WAIT, z->m_State);
            EXPECT_EQ(ENEMYMODE_Wait, z->m_Mode);
            EXPECT_EQ(0, z->m_bCatching);
            EXPECT_EQ(0, z->m_bJumping);
            EXPECT_EQ(0, z->m_bNoDeadByShot);
            EXPECT_TRUE(z->m_nMotionNo == ZN00A_MOT_IDLE || z->m_nMotionNo == ZN_SHARED_IDLE) << z->m_nMotionNo;
        }
        EXPECT_EQ(0.0f, z->m_StateTimer);
        players.hurtable = 1;
        FreshManager();
    }
}

// Destroying a zombie in any of its grab states runs that state's Exit (which lets go,
// where the state lets go) and leaves the manager counting no catch, jump or direct
// catch.
TEST_F(ZnClassTest, AGrabDestroyedLeavesNoCatch)
{
    struct Row {
        int type, state;
        int exitCancels;  // the Exit's own cancel of the direct catch
    };
    const Row rows[] = {
        {0, ZN00A_TSUKAMI_JUMP, 1},       {0, ZN00A_TSUKAMI, 1},  {0, ZN00A_SURPRISE_TSUKAMI, 0},
        {0, ZN00A_TSUKAMI_UNDERTABLE, 1}, {1, ZN00A_TSUKAMI, 1},  {15, ZN11A_TSUKAMI_JUMP, 1},
        {15, ZN11A_TSUKAMI, 1},           {17, ZN11A_SURPRISE_TSUKAMI, 0},
    };
    CountingCancels counting;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.type << ", state " << r.state);
        ASSERT_NE(nullptr, Make(0, Front(20, 60), ZN00A_NOMOVE)) << "a bystander";
        CZakoHumanZN* z = Make(r.type, Front(0, 18.5f), r.state);
        ASSERT_NE(nullptr, z);
        z->m_bJumping = z->m_bCatching = 1;
        mgr->m_bDirectCatch = 1;
        mgr->m_pDirectCatcher = z;
        ASSERT_EQ(1, EnemyMgr_GetNumCatched());
        ASSERT_EQ(1, EnemyMgr_GetNumJump());
        EnemyNeighbours_Install(&counting);
        counting.cancels = 0;
        Delete(z);
        EnemyNeighbours_Install(nullptr);
        EXPECT_EQ(r.exitCancels + 1, counting.cancels) << "the Exit's and the enemy base's";
        EXPECT_EQ(0, EnemyMgr_GetNumCatched());
        EXPECT_EQ(0, EnemyMgr_GetNumJump());
        EXPECT_EQ(0, mgr->m_bDirectCatch);
        FreshManager();
    }
}

// The surprise grab stands caught in its leap, 40 % in, for as long as the camera looks
// elsewhere; the first frame it looks within 1536 units of the zombie the leap goes on,
// grabs late in it and ends in the hold.
TEST_F(ZnClassTest, TheSurpriseGrabWaitsForTheCamera)
{
    // Well to the side of the view: in view of the wide cone, not of the narrow one.
    CZakoHumanZN* z = Make(0, humankit::At(-14.0f, 0.0f, -20.0f), ZN00A_SURPRISE_TSUKAMI);
    ASSERT_NE(nullptr, z);
    ASSERT_EQ(0, z->IsFrontCamera(ZN_AMBUSH_HALF_ANGLE, 0));
    // Its first Exec (state timer 0) lets the leap run a frame; the second holds it.
    frame.Frame();
    frame.Frame();
    const float held = z->GetFrameNo();
    EXPECT_NEAR(0.4f * z->GetNowFrameLength() + 1.0f, held, 1e-3f);
    for (int i = 0; i < 300; ++i)
        frame.Frame();
    EXPECT_EQ(ZN00A_SURPRISE_TSUKAMI, z->m_State);
    EXPECT_EQ(held, z->GetFrameNo()) << "frozen";
    EXPECT_EQ(1, z->m_bStop);
    EXPECT_EQ(1, z->m_bNoDead) << "guarded while it waits";
    // Into the narrow cone: the leap goes on.
    KfVectorNNGL at = Front(-2.0f, 20.0f);
    z->SetBasePosQuick(at);
    int frames = 0;
    while (z->m_State == ZN00A_SURPRISE_TSUKAMI && frames++ < 200)
        frame.Frame();
    EXPECT_EQ(0, z->m_bStop);
    EXPECT_EQ(ZN00A_TSUKAMI, z->m_State) << "the forced jump let it hold";
    EXPECT_EQ(1, z->m_bCatching);
    EXPECT_EQ(ZN00A_GRAB_LOOPS_SURPRISE, z->m_Main.m_nLoopCount);
    EXPECT_EQ(99.0f, mgr->m_GachaLimitTime);
}

// Create-flag bit 24: the first time a deciding state finds the zombie in the attack
// band it jump-grabs, whatever the other zako do (and from Wait keeps mode Wait); after
// that it asks only for plain attacks, which another zako's attack holds back.
TEST_F(ZnClassTest, TheRequestWordsGiveOneJumpGrabThenStrikes)
{
    CZakoHumanZN* other = Make(0, Front(25, 60), ZN00A_NOMOVE);
    CZakoHumanZN* z = Make(0, Front(0, 18.5f), ZN00A_WAIT, ZN00A_CF_REQUESTS);
    ASSERT_TRUE(other && z);
    const SZnRequests& words = dynamic_cast<CZN00AAI&>(*z).m_Requests;
    EXPECT_EQ(1, words.jumpGrab);
    EXPECT_EQ(1, words.attack);
    z->m_Mode = ENEMYMODE_Wait;
    other->m_bAttack = 1;
    int frames = 0;
    while (z->m_State == ZN00A_WAIT && frames++ < 100)
        frame.Frame();
    EXPECT_EQ(ZN00A_TSUKAMI_JUMP, z->m_State);
    EXPECT_GE(frames, 36) << "decides nothing while it settles";
    EXPECT_EQ(ENEMYMODE_Wait, z->m_Mode);
    EXPECT_EQ(1, z->m_bJumping);
    EXPECT_EQ(0, words.jumpGrab);
    EXPECT_EQ(1, words.attack);

    // Not let hold: back in Wait, then in the band again only the plain attack.
    players.hurtable = 0;
    while (z->m_State == ZN00A_TSUKAMI_JUMP && frames++ < 400)
        frame.Frame();
    ASSERT_EQ(ZN00A_WAIT, z->m_State);
    players.hurtable = 1;
    KfVectorNNGL band = Front(0, 18.5f);
    z->SetBasePosQuick(band);
    z->m_Rot.y = 0;
    for (int i = 0; i < 60; ++i)
        frame.Frame();
    EXPECT_EQ(ZN00A_WAIT, z->m_State) << "no light attack while another attacks";
    EXPECT_EQ(0, z->m_bJumping) << "and no second jump grab";
    other->m_bAttack = 0;
    frame.Frame();
    EXPECT_EQ(ZN00A_ATTACK, z->m_State);
}

// The variants are the basic zombie with their own rows: models, HP and rates; ZN11B
// and ZN11X take type 16's and 17's over ZN11A's motions.
TEST_F(ZnClassTest, VariantsTakeTheirOwnRows)
{
    struct Row {
        int type;
        const char* cls;
        int modelBank, motionBank;
        float hp, catchRate, dashRate, throwRate;
    };
    const Row rows[] = {
        {0, "CZN00AAI", 193, 193, 90.0f, 0.25f, 0.35f, 0.25f}, {1, "CZN00BAI", 194, 193, 130.0f, 0.30f, 0.50f, 0.20f},
        {2, "CZN00ZAI", 195, 193, 40.0f, 0.25f, 0.35f, 0.25f}, {15, "CZN11AAI", 208, 208, 110.0f, 0.1f, 0.5f, 0.35f},
        {16, "CZN11BAI", 209, 208, 120.0f, 0.4f, 0.5f, 0.2f},  {17, "CZN11XAI", 209, 208, 120.0f, 0.4f, 0.5f, 0.2f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cls);
        CZakoHumanZN* z = Make(r.type, Front(0, 30), r.type < 15 ? ZN00A_WAIT : ZN11A_WAIT);
        ASSERT_NE(nullptr, z);
        const bool basic = dynamic_cast<CZN00AAI*>(z) != nullptr;
        EXPECT_EQ(r.type < 15, basic);
        EXPECT_EQ(r.type == 1, dynamic_cast<CZN00BAI*>(z) != nullptr);
        EXPECT_EQ(r.type == 2, dynamic_cast<CZN00ZAI*>(z) != nullptr);
        EXPECT_EQ(r.type >= 15, dynamic_cast<CZN11AAI*>(z) != nullptr);
        EXPECT_EQ(r.type == 16, dynamic_cast<CZN11BAI*>(z) != nullptr);
        EXPECT_EQ(r.type == 17, dynamic_cast<CZN11XAI*>(z) != nullptr);
        EXPECT_EQ(r.modelBank, z->m_ModelBank);
        EXPECT_EQ(r.motionBank, z->m_nDefaultBank);
        EXPECT_NE(nullptr, z->m_pDispObj[0]) << "its model, from its own bank";
        EXPECT_EQ(z->PlusHP(r.hp), z->m_MaxHP) << "its base HP as the difficulty has it";
        EXPECT_EQ(r.catchRate, z->m_CatchRate);
        EXPECT_EQ(r.dashRate, z->m_DashRate);
        EXPECT_EQ(r.throwRate, z->m_ThrowRate);
        EXPECT_EQ(20.0f, z->GetAttackDist());
        Delete(z);
    }
}

// Riding a mount (the escalator's carrier), the zombie stays in its ride, facing the
// players, until the carrier lets it go at the end of the ride; it walks off in the
// frame that finds it down. Standing still with a wait, it gets off its mount itself
// once the wait is over.
TEST_F(ZnClassTest, RidersWalkOffWhenTheMountLetsGo)
{
    FakeArticleMgr articles;
    articles.Install(frame.ModeTask());
    FakeArticleMgr::Mount& escalator = articles.AddMount(4);
    const uint32_t riding = ENEMY_CF_MOUNT | ENEMY_CF_MOUNT_ALIGHT_AT_END;
    SEnemyCreateParam r = emgrkit::Record(0, riding);
    r.m_InitState = ZN00A_RIDE_ESCALATOR;
    r.m_MountId = 4;
    r.m_Pos[2] = -30.0f;
    ASSERT_EQ(1, mgr->CreateZako(&r));
    auto* z = dynamic_cast<CZakoHumanZN*>(mgr->m_pZako[0]);
    ASSERT_NE(nullptr, z);
    ASSERT_EQ(1, z->m_Mount.m_bRide);
    EXPECT_EQ(0, z->m_bReaction) << "shots do not stagger a rider";
    for (int i = 0; i < 60; ++i)
        frame.Frame();
    EXPECT_EQ(ZN00A_RIDE_ESCALATOR, z->m_State);
    escalator.reach = 1;
    frame.Frame();
    EXPECT_EQ(0, z->m_Mount.m_bRide) << "let go at the end of the ride";
    EXPECT_EQ(ZN00A_RIDE_ESCALATOR, z->m_State);
    frame.Frame();
    EXPECT_EQ(ZN00A_APPROACH, z->m_State);
    EXPECT_EQ(1, z->m_bReaction);

    // Standing still on a mount with a wait of 90: off it at the end of the wait.
    FreshManager();
    articles.AddMount(5);
    articles.log.clear();
    r.m_InitState = ZN00A_NOMOVE;
    r.m_CreateFlag = ENEMY_CF_MOUNT;
    r.m_MountId = 5;
    r.m_AppearDelay = 90.0f;
    ASSERT_EQ(1, mgr->CreateZako(&r));
    z = dynamic_cast<CZakoHumanZN*>(mgr->m_pZako[0]);
    ASSERT_NE(nullptr, z);
    int frames = 0;
    while (z->m_State == ZN00A_NOMOVE && frames++ < 200)
        frame.Frame();
    EXPECT_EQ(91, frames);
    EXPECT_EQ(ZN00A_APPROACH, z->m_State);
    EXPECT_EQ(0, z->m_Mount.m_bRide);
    EXPECT_TRUE(humankit::Logged(articles.log, "RideOff 5"));
}
