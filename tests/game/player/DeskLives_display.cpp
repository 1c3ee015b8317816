// The desk player's read of its lives off the HUD, on a real display at the whole-game
// run's 640 x 480: player 1's life gauge as the player draws it, from a full gauge
// through each hurt, its dying cell fading to its dimmest shade, to the last life.
#include "tests/game/bosses/BossDisplayKit.h"

#include <string>
#include <vector>

#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "tests/desk/DeskSight.h"

namespace {

constexpr int kHurt = 0;

class DeskLivesDisplay : public BossDisplayTest {
protected:
    int Read(const std::vector<uint8_t>& px) const
    {
        return DeskLives(kDeskWidth, kDeskHeight, [&](int x, int y) { return Pixel(px, x, y); });
    }
};

TEST_P(DeskLivesDisplay, TheDeskReadsEachCountOfLivesAsTheGaugeShowsIt)
{
    CPlayer* p = pPlayerMgr->m_pPlayer[0];
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(1, p->m_HudLoaded);
    EXPECT_EQ(-1, Read(Shown())) << "no player in play, no gauge";
    p->m_State = PLSTATE_CHARAINIT;
    Shown();
    ASSERT_EQ(PLSTATE_PLAY, p->m_State);
    p->m_LifeMax = 9;
    p->m_Life = 8;
    p->SendMessage(PLMSG_LIFE_UP, 0, 0);
    ASSERT_EQ(9, p->m_Life);
    EXPECT_EQ(9, Read(Shown()));
    for (int left = 8; left >= 1; --left) {
        SCOPED_TRACE(std::to_string(left) + " lives left");
        p->m_ProtectTimer = 0.0f;
        ASSERT_EQ(1, p->DamagePlayer(kHurt, 0));
        ASSERT_EQ(left, p->m_Life);
        // The dying cell from white, at its dimmest shade (its last frame), then the
        // live cell that follows it.
        EXPECT_EQ(left, Read(Shown())) << "the dying cell";
        const int dying = p->m_SprLife.GetAnimBankNo();
        p->m_SprLife.SetFrame(float(p->m_SprLife.GetEndFrame() - 2));
        EXPECT_EQ(left, Read(Shown())) << "the dying cell, dimmed";
        ASSERT_EQ(dying, p->m_SprLife.GetAnimBankNo());
        Shown();
        ASSERT_NE(dying, p->m_SprLife.GetAnimBankNo()) << "the live cell follows";
        EXPECT_EQ(left, Read(Shown())) << "the live cell";
    }
}

INSTANTIATE_TEST_SUITE_P(Screen, DeskLivesDisplay, ::testing::Values(GaugeScreen{kDeskWidth, kDeskHeight, 1, 1}),
                         BossDisplayName);

} // namespace
