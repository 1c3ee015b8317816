// The players' HUD read off a real display at 640 x 480 (a texel a pixel), from bank
// 61 as the generator writes it: after a known life, grenade count and score, the
// life gauge's cell shows a pip a life, the grenades' a square a grenade and the score's
// seven digit cells the score's digits, the leading zeros from their own cells.
#include "tests/game/bosses/BossDisplayKit.h"

#include <string>
#include <vector>

#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "tests/desk/DeskSight.h"

namespace {

class PlayerHudCellsDisplay : public BossDisplayTest {
protected:
    // What the cell at item `item`'s place, moved `dx` along the row, reads as.
    CkHudMeaning Read(const std::vector<uint8_t>& px, int item, float dx = 0.0f) const
    {
        const CkSpritePlace& place = DeskHudPlace(item);
        return CkHudCellMeaning(ReadHudCell(px, place.x + dx, place.y, CkHudItemWidth(item)));
    }
};

TEST_P(PlayerHudCellsDisplay, LifeGrenadesAndScoreReadAsTheirCountsAndDigits)
{
    CPlayer* p = pPlayerMgr->m_pPlayer[0];
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(1, p->m_HudLoaded);
    p->m_State = PLSTATE_CHARAINIT;
    Shown();
    ASSERT_EQ(PLSTATE_PLAY, p->m_State);
    p->m_LifeMax = 9;
    const struct {
        int lifeUps, grenadeUps, score;
        const char* digits;
    } cases[] = {{3, 2, 1234, "0001234"}, {1, 1, 0, "0000000"}, {5, 4, 9876543, "9876543"}, {2, 3, 50, "0000050"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        // The gauges follow the messages that change the counts.
        p->m_Life = 2;
        p->m_Grenades = 1;
        p->m_Counter[0][0] = 0;
        for (int i = 0; i < c.lifeUps; ++i)
            p->SendMessage(PLMSG_LIFE_UP, 0, 0);
        for (int i = 0; i < c.grenadeUps; ++i)
            p->SendMessage(PLMSG_GRENADE_UP, 0, 0);
        p->SendMessage(PLMSG_SCORE, c.score, 0);
        const std::vector<uint8_t> px = Shown();
        ASSERT_EQ(2 + c.lifeUps, p->m_Life);
        ASSERT_EQ(1 + c.grenadeUps, p->m_Grenades);
        const CkHudMeaning life = Read(px, CK_HUD_LIFE_ITEMS[0]);
        EXPECT_TRUE(life.shows == CkHudShows::kLives || life.shows == CkHudShows::kLivesLost);
        EXPECT_EQ(p->m_Life, life.value) << "pips of the life gauge";
        EXPECT_EQ(CkHudShows::kGrenades, Read(px, 21).shows);
        EXPECT_EQ(p->m_Grenades, Read(px, 21).value) << "squares of the grenades";
        // The digits right to left, each 13 left of the one before.
        std::string read;
        bool leading = true;
        for (int k = 6; k >= 0; --k) {
            const CkHudMeaning d = Read(px, CK_HUD_SCORE_ITEMS[0], -13.0f * float(k + 1));
            leading = leading && c.digits[6 - k] == '0';
            EXPECT_EQ(leading ? CkHudShows::kLeadingZero : CkHudShows::kDigit, d.shows) << "digit " << 6 - k;
            read += char('0' + d.value);
        }
        EXPECT_EQ(c.digits, read);
    }
}

INSTANTIATE_TEST_SUITE_P(Screen, PlayerHudCellsDisplay, ::testing::Values(GaugeScreen{kDeskWidth, kDeskHeight, 1, 1}),
                         BossDisplayName);

} // namespace
