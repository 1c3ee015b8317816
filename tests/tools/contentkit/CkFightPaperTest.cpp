// The scenery that fills the boss fights' views keeps off the common sprites' paper, by
// which the desk player of the long runs finds a boss's point marker: no shade of a hall's
// paper, nor its ink blended into it, reads as that paper.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "game/stage/background/St1CorridorRows.h"
#include "game/stage/background/St2ShaftRows.h"
#include "tests/desk/DeskSight.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkBoss1.h"
#include "tools/contentkit/content/CkBoss2.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkStage3Boss.h"
#include "tools/contentkit/content/CkStage4Boss.h"
#include "tools/contentkit/content/CkStage5Boss.h"
#include "tools/contentkit/content/CkStage6Boss.h"
#include "tools/contentkit/writers/CkLabel.h"

namespace {

struct FightPaper {
    std::string what;
    CkRgba paper;
};

std::vector<FightPaper> FightPapers()
{
    std::vector<FightPaper> all;
    for (int s = 0; s < ST1CORRIDOR_SEGMENTS; ++s)
        all.push_back({"stage-1 corridor segment " + std::to_string(s), CkSt1CorridorColour(s)});
    for (int s = 0; s < ST2SHAFT_SEGMENTS; ++s)
        all.push_back({"stage-2 shaft segment " + std::to_string(s), CkLiftColour(St2ShaftObject(s))});
    // The stage-3 tunnel: its straights and bends round the camera, the gates in them.
    std::vector<int> tunnel = {CK_ST3_STRAIGHT_OBJECT, CK_ST3_WIDE_STRAIGHT_OBJECT};
    tunnel.insert(tunnel.end(), std::begin(CK_ST3_BEND_OBJECTS), std::end(CK_ST3_BEND_OBJECTS));
    tunnel.insert(tunnel.end(), std::begin(CK_ST3_SECTION_OBJECTS), std::end(CK_ST3_SECTION_OBJECTS));
    for (int o : tunnel)
        all.push_back({"stage-3 tunnel object " + std::to_string(o), CkSt3FightColour(o)});
    for (int o = 0; o < CK_ST4_ARENA_MODELS; ++o)
        all.push_back({"stage-4 arena " + std::to_string(o), CkSt4ArenaColour(o)});
    for (int o = 0; o < CK_CLOSED_HALL_OBJECTS; ++o) {
        all.push_back({"stage-5 hall " + std::to_string(o), CkSt5HallColour(o)});
        all.push_back({"stage-6 hall " + std::to_string(o), CkSt6HallColour(o)});
    }
    return all;
}

} // namespace

TEST(CkFightPaper, NoShadeOfAFightHallNorItsInkReadsAsTheCommonSpritesPaper)
{
    const DeskPaper isPaper;
    for (const FightPaper& f : FightPapers()) {
        SCOPED_TRACE(f.what);
        EXPECT_FALSE(CkLikeHudPaper(f.paper));
        const CkRgba ink = CkInkColour(f.paper);
        // Shades from the dimmed scene's to past full light, and ink blended in by the
        // texture's filtering.
        for (int shade = 50; shade <= 120; shade += 2)
            for (int inked = 0; inked <= 100; inked += 5) {
                const CkRgba c = DeskShadeOf(f.paper, ink, shade, inked);
                const uint8_t q[3] = {c.r, c.g, c.b};
                EXPECT_FALSE(isPaper(q)) << "shade " << shade << "%, ink " << inked << "%: " << int(q[0]) << ","
                                         << int(q[1]) << "," << int(q[2]);
            }
    }
    // The common sprites' own paper reads as itself: the check can tell.
    EXPECT_TRUE(CkLikeHudPaper(CkBankColour(CK_HUD_BANK)));
}
