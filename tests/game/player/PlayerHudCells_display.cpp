// The players' HUD read off a real display at 640 x 480 (a texel a pixel), from bank
// 61 as the generator writes it: after a known life, grenade count and score, the
// life gauge's cell shows "LIFE" and a pip a life, the grenades' "GRENADE" and a square
// a grenade and the score's seven digit cells the score's digits, the leading zeros from
// their own cells. The gun state reads as ready, locked while a catch holds the players
// and free once it lets go; each pop-up a message brings up, and each damage screen a
// hit brings up, reads as what brought it.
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
    // The words of the cell at item `item`'s place, moved `dy` down.
    std::string Said(const std::vector<uint8_t>& px, int item, float dy = 0.0f) const
    {
        const CkSpritePlace& place = DeskHudPlace(item);
        return CkHudCellText(CK_HUD_BANK, ReadHudCell(px, place.x, place.y + dy, CkHudItemWidth(item)));
    }
    // Player 0 joined and in play.
    CPlayer* Playing()
    {
        CPlayer* p = pPlayerMgr->m_pPlayer[0];
        if (!p || !p->m_HudLoaded)
            return nullptr;
        p->m_State = PLSTATE_CHARAINIT;
        Shown();
        return p->m_State == PLSTATE_PLAY ? p : nullptr;
    }
};

TEST_P(PlayerHudCellsDisplay, LifeGrenadesAndScoreReadAsTheirCountsAndDigits)
{
    CPlayer* p = Playing();
    ASSERT_NE(nullptr, p);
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
        EXPECT_EQ("LIFE", Said(px, CK_HUD_LIFE_ITEMS[0]));
        EXPECT_EQ("GRENADE", Said(px, 21));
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

TEST_P(PlayerHudCellsDisplay, GunStatePopUpsAndDamageScreensReadAsWhatBroughtThemUp)
{
    CPlayer* p = Playing();
    ASSERT_NE(nullptr, p);
    const int gun = 29, damage = 30;
    EXPECT_EQ("GUN READY", Said(Shown(), gun));
    // A catch holds the players: the gun is locked; it lets go: the gun is free.
    pPlayerMgr->m_Catched = 1;
    EXPECT_EQ("GUN LOCKED", Said(Shown(), gun));
    pPlayerMgr->m_Catched = 0;
    EXPECT_EQ("GUN FREE", Said(Shown(), gun));

    // Each pop-up at its place, from its first frame (a new one replaces the last).
    const struct {
        int type, index, value, item;
        const char* said;
    } popUps[] = {
        {PLMSG_KILL, 2, 0, 23, "HEADSHOT +120"},  {PLMSG_KILL, 2, 0, 23, "HEADSHOT +150"},
        {PLMSG_ITEM, 5, 0, 15, "ITEM +1000"},     {PLMSG_ITEM, 4, 3, 15, "ITEM +100"},
        {PLMSG_ITEM, 4, 7, 13, "BONUS x7"},       {PLMSG_LIFE_UP, 0, 0, 11, "LIFE +1"},
        {PLMSG_GRENADE_UP, 0, 0, 9, "GRENADE +1"},
    };
    for (const auto& c : popUps) {
        SCOPED_TRACE(c.said);
        p->SendMessage(c.type, c.index, c.value);
        EXPECT_EQ(c.said, Said(Shown(), c.item));
    }

    // A hit of a kind with a screen of its own, of kinds sharing one, of one that shows
    // the hurt screen alone; one player plays. The hurt screen under the hit's shows a
    // row below it.
    const struct {
        int kind;
        const char* said;
    } hits[] = {{7, "HIT 7"}, {16, "HIT 13 16-18"}, {0, "HIT 0"}, {19, "HURT"}};
    for (const auto& h : hits) {
        SCOPED_TRACE(h.said);
        p->m_Life = 5;
        p->m_ProtectTimer = 0.0f;
        ASSERT_EQ(1, p->DamagePlayer(h.kind, 0));
        const std::vector<uint8_t> px = Shown();
        if (h.kind != 19) {
            EXPECT_EQ(h.said, Said(px, damage));
        }
        EXPECT_EQ("HURT", Said(px, damage, float(CkHudItemHeight(damage))));
    }
}

INSTANTIATE_TEST_SUITE_P(Screen, PlayerHudCellsDisplay, ::testing::Values(GaugeScreen{kDeskWidth, kDeskHeight, 1, 1}),
                         BossDisplayName);

} // namespace
