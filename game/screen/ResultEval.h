// The players' grades: after each stage on that stage's counters (accuracy, headshot
// chains, score and from these a stage rank, with the end-of-stage bonus and the bonus
// lives the rank earns), and at the end of a game on the six stages' sums with a final
// grade made from the stored stage ranks; then the game's two totals entering the ten
// ranking rows. Pure arithmetic over the player manager's counters: without a player
// manager every counter reads 0, nobody is active and no message is sent.
#pragma once

#include <cstdint>

#include "game/frame/shared/ConfigMgr.h"

// The stage evaluation of one player.
struct TRESULTPLAYERINFO {
    int32_t active;       // 1: takes part in the game
    int32_t shotNum;
    int32_t hitNum;
    float accuracy;       // percent, at most 100; 0 without shots
    int32_t accuracyRank; // 0 (best) to 4
    int32_t chainKill[4]; // kills by headshot chain position: first, second, third, later
    float headshotRate;   // chain-weighted: body kill 0, chain position 1, 2, 4, 8
    int32_t headshotRank;
    int32_t stageScore;   // bonus included, at most 9,999,999
    int32_t totalScore;   // stages 0 to this one, at most 9,999,999
    int32_t scoreRank;
    int32_t rankPoint;    // 3 to 24
    int32_t stageRank;    // 0 (best) to 5; 6 none
    int32_t bonusLife;    // 0 to 2, written only for an active player
};
static_assert(sizeof(TRESULTPLAYERINFO) == 68);

// The whole-game evaluation of one player.
struct TPLRANKPLAYERINFO {
    int32_t active;
    int32_t rankPos; // ranking row 0 to 9 the total took, -1 none (the ranking entry's)
    int32_t shotNum;
    int32_t hitNum;
    float accuracy;
    int32_t accuracyRank;
    int32_t chainKill[4];
    float headshotRate;
    int32_t headshotRank;
    int32_t totalScore;
    int32_t scoreRank;
    int32_t rankPoint; // the stored stage ranks' points
    int32_t grade;     // 0 (best) to 7
};
static_assert(sizeof(TPLRANKPLAYERINFO) == 64);

constexpr int RESULT_RANKS = 5;
constexpr int RESULT_STAGE_ROWS = 6;
constexpr int RESULT_STAGE_RANKS = 6; // stage ranks 0-5; 6 is "not evaluated"
constexpr int RESULT_STAGE_UNRATED = 6;
constexpr int RESULT_SCORE_MAX = 9999999;
constexpr int RESULT_LIFE_BONUS = 700;
constexpr int RESULT_GRENADE_BONUS = 300;
constexpr int PLRANKING_GRADES = 8;
constexpr int PLRANKING_BASE_SCORE = 164500;
// Word 4 of a ranking row written here or by the name entry.
constexpr int32_t PLRANKING_END_MARK = -999;

// The tunable tables, stage evaluation.
extern const float result_ranktable_accuracy[RESULT_RANKS];
extern const float result_ranktable_headshot[RESULT_RANKS];
extern const int result_ranktable_score[RESULT_STAGE_ROWS];
extern const float result_ranktable_scorerate[RESULT_RANKS];
extern const int result_rankpoint[RESULT_RANKS];
extern const int result_ranktable_point[RESULT_STAGE_RANKS];
extern const int result_bonuslife[RESULT_STAGE_RANKS];
// Whole game.
extern const float playerranking_ranktable_accuracy[RESULT_RANKS];
extern const float playerranking_ranktable_headshot[RESULT_RANKS];
extern const float playerranking_ranktable_scorerate[RESULT_RANKS];
extern const int playerranking_rankpoint[RESULT_STAGE_RANKS];
extern const int playerranking_ranktable_point[PLRANKING_GRADES];

// The name a new ranking row gets until its player enters one (three letter codes);
// the name entry also puts it in place of an unwanted name.
extern const int32_t g_iNameEntry_Default[3];

// Player 0 or 1 of the current stage (the game manager's stage index; a stage past the
// tables' last row is graded on that row). Pays the stage's life and grenade bonus
// while the stage's stored rank is still 6, and stores the stage rank (player messages
// 0 and 15) when the player is active.
void CalcPlayerInfo(TRESULTPLAYERINFO* out, int player);
// CalcPlayerInfo for player 0, then player 1, for their side effects only.
void Result_SetPlayerRank();
// Player 0 or 1 over stages 0 to 5: every field but rankPos; no side effects.
void CalcPlayerRankingInfo(TPLRANKPLAYERINFO* out, int player);

// One total into the ten rows (sorted by score, best first): the first row whose
// score it reaches takes it and the rows below move down one (the last is lost); the
// new row holds the default name, the end mark and the grade. The row index, -1 when
// the total reached none.
int PlRanking_InsertRow(tagRANKDATA* rows, int32_t score, int32_t grade);
// Both players' totals into the ranking rows (ConfigMgr_GetRankDataPtr()), with their
// rankPos: the higher total first; equal totals the worse grade first (player 1 on
// equal grades), so the better one lands above it. Asks for no backup write.
void PlRanking_EntryRankData(TPLRANKPLAYERINFO* info);

// Whose result the comment speaks of. The stage result's side: 1 player 0, 0 player 1;
// with both active the better stage rank, equal ranks one draw of the game's integer
// stream (bit 0 set: player 0); with neither, side 0. *rank: that player's stage rank.
void Result_ChooseComment(const TRESULTPLAYERINFO* info, int* side, int* rank);
// The whole game's, the other way round: *player 0 or 1; both active the better grade,
// equal grades one draw (bit 0 set: player 1); neither, player 0. *grade: its grade.
void PlRanking_ChooseComment(const TPLRANKPLAYERINFO* info, int* player, int* grade);
