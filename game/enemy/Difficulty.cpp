/*
 * Answers each difficulty question by a table lookup at the moment of the call; nothing is cached
 * here. GameIndex and SystemIndex choose the column, with fixed entries in the tutorial, and the
 * player count chooses between paired rows. The getters then return the entry as it stands, divide
 * it by 100, or combine it with a second table or a random spread.
 */
#include "game/enemy/Difficulty.h"

#include "game/frame/app/ZellRandom.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/player/PlayerMgr.h"

namespace {

constexpr int kTutorialMode = 5;
// The entries the tutorial uses in place of the difficulties.
constexpr int kTutorialGame = 8;
// At this entry the enemy and boss HP rates are 1.0 and the gauge rank shift is 0; the tutorial's
// game entry 8 also has a rank shift of 0.
constexpr int kTutorialSystem = 2;

// Whole percent, divided by 100 in the getter. A row with too few values would still compile, with
// zeros filling its end, so count the entries after an edit.
const float difficulty_dash_comp_1p[DIFFICULTY_GAME_COUNT] = {-25, -20, -15, -15, -10, -10, -5, -5,
                                                              0,   5,   5,   10,  10,  15,  20, 25};
const float difficulty_dash_comp_2p[DIFFICULTY_GAME_COUNT] = {-20, -15, -10, -10, -5, -5, 0,  5,
                                                              5,   10,  10,  15,  20, 25, 30, 35};
const float difficulty_pushdown_comp_1p[DIFFICULTY_GAME_COUNT] = {-10, -10, -5, -5, -5, 0, 0,  0,
                                                                  0,   0,   0,  5,  5,  5, 10, 10};
const float difficulty_pushdown_comp_2p[DIFFICULTY_GAME_COUNT] = {-10, -10, -5, -5, -5, 0,  0,  0,
                                                                  0,   5,   5,  10, 10, 15, 15, 20};
// These fall as the difficulty rises, the opposite direction to the dash and pushdown rows.
const float difficulty_catch_comp_1p[DIFFICULTY_GAME_COUNT] = {10, 10, 5, 5, 5,  0,  0,  0,
                                                               0,  0,  0, -5, -5, -5, -10, -10};
const float difficulty_catch_comp_2p[DIFFICULTY_GAME_COUNT] = {10, 10, 5,   5,   5,   0,   0,   0,
                                                               0,  -5, -5, -10, -10, -15, -15, -20};
// Not a percentage: the getter returns these values undivided.
const float difficulty_enemyhp_plus_1p[DIFFICULTY_GAME_COUNT] = {-100, -80, -60, -40, -30, -20, -10, 0,
                                                                 10,   20,  40,  60,  80,  100, 120, 140};
const float difficulty_enemyhp_plus_2p[DIFFICULTY_GAME_COUNT] = {-60, -40, -20, 0,   20,  40,  60,  80,
                                                                 100, 120, 140, 160, 180, 200, 220, 250};
const float difficulty_smallanimal_speed_1p[DIFFICULTY_GAME_COUNT] = {0.8f, 0.85f, 0.85f, 0.9f,  0.9f,  0.95f,
                                                                      0.95f, 1.0f, 1.0f,  1.0f,  1.05f, 1.05f,
                                                                      1.1f, 1.1f,  1.15f, 1.2f};
const float difficulty_smallanimal_speed_2p[DIFFICULTY_GAME_COUNT] = {0.9f, 0.95f, 0.95f, 1.0f,  1.0f,  1.05f,
                                                                      1.05f, 1.1f, 1.1f,  1.1f,  1.15f, 1.15f,
                                                                      1.2f, 1.2f,  1.25f, 1.3f};
const float difficulty_gacha_inputrate_1p[DIFFICULTY_GAME_COUNT] = {1.3f,  1.3f,  1.3f,  1.25f, 1.25f, 1.25f,
                                                                    1.2f,  1.2f,  1.2f,  1.2f,  1.15f, 1.15f,
                                                                    1.15f, 1.1f,  1.1f,  1.1f};
const float difficulty_gacha_inputrate_2p[DIFFICULTY_GAME_COUNT] = {0.9f,  0.9f,  0.9f,  0.85f, 0.85f, 0.85f,
                                                                    0.8f,  0.8f,  0.8f,  0.8f,  0.75f, 0.75f,
                                                                    0.75f, 0.7f,  0.7f,  0.7f};
// One row serves both player counts.
const float difficulty_pushdown_gacha_event_rate[DIFFICULTY_GAME_COUNT] = {4.4f, 4.6f, 4.8f, 5.0f, 5.4f, 5.6f,
                                                                           5.8f, 5.9f, 6.0f, 6.1f, 6.2f, 6.4f,
                                                                           6.6f, 6.8f, 7.0f, 7.2f};
// Shifts the gauge index rather than scaling a rate: entry 0 moves it down 8 places, entry 15 up
// 7.
const int difficulty_gacha_rankcomp_game[DIFFICULTY_GAME_COUNT] = {-8, -7, -6, -5, -4, -3, -2, -1,
                                                                   0,  1,  2,  3,  4,  5,  6,  7};

const float difficulty_general_enemyhp_rate[DIFFICULTY_SYSTEM_COUNT] = {0.7f, 0.85f, 1.0f, 1.2f, 1.4f};
const float difficulty_general_bosshp_rate[DIFFICULTY_SYSTEM_COUNT] = {0.8f, 0.9f, 1.0f, 1.1f, 1.2f};
// All 1.0, so the operator's difficulty currently leaves the input rate unchanged, although the
// getter multiplies by it.
const float difficulty_general_gacha_rate[DIFFICULTY_SYSTEM_COUNT] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
const int difficulty_gacha_rankcomp_system[DIFFICULTY_SYSTEM_COUNT] = {-4, -2, 0, 2, 4};

// Indexed by the gauge class after both rank shifts, not by a difficulty. Entries 11 and 12 are
// both 1.0, and each two-player entry is twice its one-player counterpart.
const float difficulty_gacha_rate_1p[DIFFICULTY_GAUGE_COUNT] = {0.45f, 0.5f, 0.55f, 0.6f, 0.65f, 0.7f, 0.75f, 0.8f,
                                                                0.85f, 0.9f, 0.95f, 1.0f, 1.0f,  1.1f, 1.2f,  1.3f,
                                                                1.4f,  1.5f, 1.6f,  1.7f, 1.8f,  1.9f, 2.0f,  2.1f};
const float difficulty_gacha_rate_2p[DIFFICULTY_GAUGE_COUNT] = {0.9f, 1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f,
                                                                1.7f, 1.8f, 1.9f, 2.0f, 2.0f, 2.2f, 2.4f, 2.6f,
                                                                2.8f, 3.0f, 3.2f, 3.4f, 3.6f, 3.8f, 4.0f, 4.2f};

// Needs a count above 0. With 16 entries, -3 becomes 0 and 20 becomes 15.
int Clamp(int i, int count) { return i < 0 ? 0 : i >= count ? count - 1 : i; }

bool InTutorial() { return GetMainMode() == kTutorialMode; }
bool TwoPlayers() { return PlMgr_GetNowPlayer(0) == 2; }

// The owners keep their difficulties in range; an index outside is held at the edge
// rather than read past the table.
int GameIndex() { return InTutorial() ? kTutorialGame : Clamp(GmMgr_GetGameDifficulty(), DIFFICULTY_GAME_COUNT); }
int SystemIndex()
{
    return InTutorial() ? kTutorialSystem : Clamp(ConfigMgr_GetDifficulty(), DIFFICULTY_SYSTEM_COUNT);
}

// Both rows must have DIFFICULTY_GAME_COUNT entries, since the index is limited to that count and
// not to the row passed in.
float ByPlayers(const float* one, const float* two) { return (TwoPlayers() ? two : one)[GameIndex()]; }

} // namespace

// One player at game difficulty 3 reads -15 and gets -0.15.
float Difficulty_GetEnemyDashComp() { return ByPlayers(difficulty_dash_comp_1p, difficulty_dash_comp_2p) / 100.0f; }
float Difficulty_GetEnemyPushDownComp()
{
    return ByPlayers(difficulty_pushdown_comp_1p, difficulty_pushdown_comp_2p) / 100.0f;
}
float Difficulty_GetEnemyCatchComp() { return ByPlayers(difficulty_catch_comp_1p, difficulty_catch_comp_2p) / 100.0f; }
float Difficulty_GetEnemyHPPlus() { return ByPlayers(difficulty_enemyhp_plus_1p, difficulty_enemyhp_plus_2p); }
float Difficulty_GetEnemyHPRate() { return difficulty_general_enemyhp_rate[SystemIndex()]; }
float Difficulty_GetBossHPRate() { return difficulty_general_bosshp_rate[SystemIndex()]; }

float Difficulty_GetSmallAnimalSpeed()
{
    const bool two = TwoPlayers();
    const float base = (two ? difficulty_smallanimal_speed_2p : difficulty_smallanimal_speed_1p)[GameIndex()];
    // Squared below, so the spread around the base is 0.01 for one player and 0.04 for two. A draw
    // of 0.25 adds half of it, 0.005 or 0.02, and a draw of 0.5 adds nothing.
    const float x = two ? 0.2f : 0.1f;
    const float r = ZellRandomF();
    return base + (1.0f - 2.0f * r) * x * x;
}

float Difficulty_GetGachaInputRate()
{
    // Returns before the lookup: the tutorial's entry 8 would give 1.2 for one player and 0.8 for
    // two.
    if (InTutorial())
        return 1.0f;
    return ByPlayers(difficulty_gacha_inputrate_1p, difficulty_gacha_inputrate_2p) *
           difficulty_general_gacha_rate[SystemIndex()];
}

float Difficulty_GetGachaGaugeRate(int gaugeClass)
{
    if (InTutorial())
        return 1.0f;
    // The sum is clamped, not the single terms, so a shift may pass the edge and be brought back
    // by the other. Class 10 at game difficulty 12 and system difficulty 4 is 10 + 4 + 4 = 18,
    // giving 1.6 for one player and 3.2 for two. Class 20 with the largest shifts reaches 31 and
    // is held at 23.
    const int index = Clamp(gaugeClass + difficulty_gacha_rankcomp_game[GameIndex()] +
                                difficulty_gacha_rankcomp_system[SystemIndex()],
                            DIFFICULTY_GAUGE_COUNT);
    return (TwoPlayers() ? difficulty_gacha_rate_2p : difficulty_gacha_rate_1p)[index];
}

// Has no early return for the tutorial, which reads entry 8 and gets 6.0.
float Difficulty_GetGachaPushDownEventRate() { return difficulty_pushdown_gacha_event_rate[GameIndex()]; }
