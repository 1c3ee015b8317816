// The players' sounds by id, read from the recording cue players under the sound
// manager: joining, firing on the resident player, hits and the delayed damage
// voice, the empty-gun warning, items, grenades, the shake and the last life.
#include "tests/game/player/PlayerKit.h"

#include "tests/fixtures/RecordingSoundMgr.h"

namespace {

using Cues = std::vector<int>;

class PlayerSoundTest : public PlayerRig {
protected:
    void SetUp() override
    {
        PlayerRig::SetUp();
        sound.Open();
    }
    void TearDown() override
    {
        sound.Close();
        PlayerRig::TearDown();
    }
    // The manager's repeat window passes, so that any cue may play again.
    void NewWindow()
    {
        board.AdvanceMilli(70);
        SoundMgr_ExecServer();
        RecordingSoundMgr::Cues();
    }
    static Cues Played() { return RecordingSoundMgr::Cues(); }

    RecordingSoundMgr sound;
};

TEST_F(PlayerSoundTest, CuesAndVoicesByIdAtTheirMoments)
{
    CPlayerMgr* mgr = Fresh();
    CPlayer* p = mgr->m_pPlayer[0];
    amCreditClear();
    Coins(1);
    NewWindow();
    Gun(0, GUN_START);
    Frame();
    ASSERT_EQ(PLSTATE_PLAY, p->m_State);
    EXPECT_EQ(Cues{3}, Played()) << "joining in the GAME mode";
    Gun(0, 0);
    p->m_ProtectTimer = 0.0f;

    // Firing: player 0's sound on its resident player, again every 6.18 units.
    Gun(0, GUN_TRIGGER);
    Frame();
    EXPECT_EQ(Cues{75537}, Played());
    Frames(6);
    EXPECT_EQ(Cues{}, Played());
    Frame();
    EXPECT_EQ(Cues{75537}, Played());
    Gun(0, 0);
    Frame();
    EXPECT_EQ(Cues{}, Played());

    // A hit: the kind's sound at once, the damage voice 12 units into the protection.
    NewWindow();
    ASSERT_EQ(1, p->DamagePlayer(3, 0));
    EXPECT_EQ(Cues{75585}, Played());
    Frames(11);
    EXPECT_EQ(Cues{}, Played());
    Frame();
    EXPECT_EQ(Cues{75605}, Played());

    // Items, a life and a grenade.
    struct Message {
        int type, index, value;
        Cues cues;
    } messages[] = {
        {PLMSG_ITEM, 0, 0, {75615}},
        {PLMSG_ITEM, 8, 0, {}},
        {PLMSG_LIFE_UP, 0, 0, {75614, 75652}},
        {PLMSG_LIFE_UP2, 0, 0, {75614, 75653}},
        {PLMSG_GRENADE_UP, 0, 0, {75612, 75654}},
        {PLMSG_GRENADE_FILL, 0, 0, {75612}},
    };
    for (const Message& m : messages) {
        SCOPED_TRACE(m.type);
        NewWindow();
        p->SendMessage(m.type, m.index, m.value);
        EXPECT_EQ(m.cues, Played());
    }

    // The grenade: held, then thrown.
    NewWindow();
    host = GrenadeHost{};
    host.accept = 1;
    MgrSetupHost_Install(&host);
    Gun(0, 0, GUN_SW);
    Frame();
    EXPECT_EQ(Cues{75541}, Played());
    Gun(0, 0, 0);
    Frames(19); // let go, then 17 units to 43 left and one more
    EXPECT_EQ(Cues{75542}, Played());
    Frames(41);
    MgrSetupHost_Install(nullptr);

    // An empty gun: a new pull after 30 units warns at once.
    NewWindow();
    p->m_Ammo = 0;
    Gun(0, GUN_TRIGGER);
    Frame();
    Gun(0, 0);
    Frames(30);
    EXPECT_EQ(Cues{}, Played());
    Gun(0, GUN_TRIGGER);
    Frame();
    EXPECT_EQ(Cues{75616}, Played());
    Gun(0, 0);
    p->m_Ammo = PLAYER_MAGAZINE;
    Frame();

    // Shaking while caught, at most every 6 units.
    NewWindow();
    mgr->m_Catched = 1;
    Shake(0, true);
    Frame();
    EXPECT_EQ(Cues{75610}, Played());
    NewWindow();
    Frames(5);
    EXPECT_EQ(Cues{}, Played());
    Frame();
    EXPECT_EQ(Cues{75610}, Played());
    Shake(0, false);
    mgr->m_Catched = 0;

    // The last life.
    NewWindow();
    p->m_Life = 1;
    p->m_ProtectTimer = 0.0f;
    ASSERT_EQ(1, p->DamagePlayer(0, 0));
    EXPECT_EQ((Cues{75584, 75607}), Played());
}

TEST_F(PlayerSoundTest, PlayerTwoFiresItsOwnSoundAndTheHandleStopsWithThePlayer)
{
    CPlayerMgr* mgr = Fresh();
    CPlayer* p = Playing(mgr, 1);
    ASSERT_GE(p->m_SeHandle, 0);
    EXPECT_EQ(pSoundMgr->SeGetPlyHandleResident(2), p->m_SeHandle);
    Gun(1, GUN_TRIGGER);
    Frame();
    EXPECT_EQ(Cues{75538}, Played());
    g_kit.log.clear();
    mgr->Kill();
    frame.Frame();
    EXPECT_EQ(2, g_kit.Count("Stop")) << "both players' resident handles";
}

} // namespace
