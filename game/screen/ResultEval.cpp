/*
 * Turns the player manager's counters into ranks, points and a final grade, and files the totals
 * in the ranking table. Accuracy, headshot rate and score each become a rank, the ranks become
 * points, and the points become a stage rank that CalcPlayerInfo stores back through a player
 * message. That stored rank stops the stage bonus being paid twice, and CalcPlayerRankingInfo
 * later adds it up into the grade. So the stages must be evaluated before the whole game, and the
 * whole game before PlRanking_EntryRankData reads its totals and grades.
 */
#include "game/screen/ResultEval.h"

#include "game/frame/app/ZellRandom.h"
#include "game/frame/mode/GameMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"

#include <algorithm>
#include <cstring>
#include <iterator>

const float result_ranktable_accuracy[RESULT_RANKS] = {70.0f, 62.0f, 54.0f, 46.0f, 0.0f};
const float result_ranktable_headshot[RESULT_RANKS] = {3.5f, 1.8f, 0.9f, 0.3f, -99.0f};
const int result_ranktable_score[RESULT_STAGE_ROWS] = {32000, 38000, 32000, 26000, 20500, 16000};
const float result_ranktable_scorerate[RESULT_RANKS] = {193.0f, 143.0f, 100.0f, 75.0f, 0.0f};
const int result_rankpoint[RESULT_RANKS] = {8, 6, 4, 2, 1};
const int result_ranktable_point[RESULT_STAGE_RANKS] = {24, 18, 14, 10, 6, -99};
const int result_bonuslife[RESULT_STAGE_RANKS] = {2, 1, 1, 0, 0, 0};

const float playerranking_ranktable_accuracy[RESULT_RANKS] = {70.0f, 62.0f, 54.0f, 46.0f, 0.0f};
const float playerranking_ranktable_headshot[RESULT_RANKS] = {3.5f, 1.8f, 0.9f, 0.3f, -99.0f};
const float playerranking_ranktable_scorerate[RESULT_RANKS] = {193.0f, 143.0f, 100.0f, 75.0f, 0.0f};
const int playerranking_rankpoint[RESULT_STAGE_RANKS] = {10, 8, 6, 4, 2, 1};
const int playerranking_ranktable_point[PLRANKING_GRADES] = {55, 49, 42, 35, 28, 21, 14, -99};

const int32_t g_iNameEntry_Default[3] = {0, 0, 0}; // "AAA"

namespace {

constexpr int kWholeGameStages = 6;

// The first entry the value reaches (a value on an entry takes that, the better,
// rank); `none` when it reaches none.
template <class V, class T, int N>
int FirstReached(V value, const T (&table)[N], int none)
{
    // Right only for tables sorted from high to low: 54.0 on the accuracy table fails 70 and 62,
    // then equals the third entry and gets rank 2.
    for (int i = 0; i < N; ++i)
        if (value >= table[i])
            return i;
    return none;
}

int Param(int player, int id, int a = 0, int b = 0)
{
    return pPlayerMgr ? pPlayerMgr->GetPlayerParam(player, id, a, b) : 0;
}

int NowPlayers() { return pPlayerMgr ? pPlayerMgr->GetNowPlayer(0) : -1; }

int IsActive(int player)
{
    // The range test on player keeps a player of -1 from matching the -1 that stands for no
    // manager.
    const int now = NowPlayers();
    return (now == 2 || (now == player && (player == 0 || player == 1))) ? 1 : 0;
}

float Accuracy(int shots, int hits)
{
    const float a = shots >= 1 ? float(hits) / float(shots) * 100.0f : 0.0f;
    return std::min(a, 100.0f);
}

// kills[0] body kills, kills[1..4] the chain positions.
float HeadshotRate(const int (&kills)[5])
{
    const int d = kills[0] + kills[1] + kills[2] + kills[3] + kills[4];
    if (d < 1)
        return 0.0f;
    // Body kills add nothing above the line but lower the rate through the divisor: 4 of them with
    // chain kills 3, 2, 1, 0 give (3 + 4 + 4) / 10 = 1.1, headshot rank 2.
    return float(kills[1] + 2 * kills[2] + 4 * kills[3] + 8 * kills[4]) / float(d);
}

// The score rank against base x the players' factor x the rate / 100, in single
// precision and in that order.
int ScoreRank(int score, int base, const float (&rates)[RESULT_RANKS])
{
    const float w = NowPlayers() == 2 ? 0.5f : 1.0f;
    for (int k = 0; k < RESULT_RANKS; ++k) {
        // Base 32000 at rate 193 asks 61760 of a lone player and 30880 of each of two. The last
        // rate is 0, so a score of 0 still gets rank 4.
        const float threshold = float(base) * w * rates[k] / 100.0f;
        if (float(score) >= threshold)
            return k;
    }
    return RESULT_RANKS - 1;
}

int Capped(long long score) { return int(std::min<long long>(score, RESULT_SCORE_MAX)); }

// The chosen player of a comment: the only active one, or with both the smaller value
// (a draw's bit 0 on equal values picks `onDraw`); `neither` with nobody active.
int CommentPlayer(int active0, int active1, int value0, int value1, int onDrawBitSet, int neither)
{
    if (active0 && !active1)
        return 0;
    if (active1 && !active0)
        return 1;
    if (!active0 && !active1)
        return neither;
    if (value0 != value1)
        return value0 < value1 ? 0 : 1;
    // Only a tie takes a number from the shared random stream, so asking again on a tie moves the
    // stream on and can name the other player.
    return (ZellRandomStep(&_zell_random_seed_int) & 1u) ? onDrawBitSet : 1 - onDrawBitSet;
}

} // namespace

void CalcPlayerInfo(TRESULTPLAYERINFO* out, int player)
{
    if (!out)
        return;
    std::memset(out, 0, sizeof *out);
    const int s = GmMgr_GetStageNo();
    // Seven stage slots, six rows of tables: a stage past the last row is graded on it.
    const int row = std::clamp(s, 0, RESULT_STAGE_ROWS - 1);
    out->active = IsActive(player);
    out->rankPoint = 0;
    // The bonus goes to the stage score before it is read, once per stage.
    if (out->active && Param(player, PLPARAM_STAGE_RANK, s) == RESULT_STAGE_UNRATED) {
        // An active player implies a manager, so the pointer needs no test here. Two lives and
        // three grenades pay 1400 + 900 = 2300. The stage counter must be read after this, or the
        // bonus would be missing from both scores.
        pPlayerMgr->SendMessage(player, PLMSG_SCORE, RESULT_LIFE_BONUS * Param(player, PLPARAM_LIFE), 0);
        pPlayerMgr->SendMessage(player, PLMSG_SCORE, RESULT_GRENADE_BONUS * Param(player, PLPARAM_GRENADES), 0);
    }
    out->shotNum = Param(player, PLPARAM_SHOTS);
    out->hitNum = Param(player, PLPARAM_HITS);
    out->accuracy = Accuracy(out->shotNum, out->hitNum);
    int kills[5];
    for (int k = 0; k < 5; ++k)
        kills[k] = Param(player, PLPARAM_KILLS, 1 + k);
    for (int k = 0; k < 4; ++k)
        out->chainKill[k] = kills[1 + k];
    out->headshotRate = HeadshotRate(kills);
    out->stageScore = Capped(Param(player, PLPARAM_STAGE_COUNTER, s));
    long long total = 0;
    for (int n = 0; n <= s; ++n)
        total += Param(player, PLPARAM_STAGE_COUNTER, n);
    out->totalScore = Capped(total);
    out->accuracyRank = FirstReached(out->accuracy, result_ranktable_accuracy, RESULT_RANKS - 1);
    out->headshotRank = FirstReached(out->headshotRate, result_ranktable_headshot, RESULT_RANKS - 1);
    out->scoreRank = ScoreRank(out->stageScore, result_ranktable_score[row], result_ranktable_scorerate);
    // Ranks 1, 2 and 0 give 6 + 4 + 8 = 18 points, so stage rank 1 and one bonus life. The least
    // is 3 points, which only the -99 entry takes, as rank 5.
    out->rankPoint = result_rankpoint[out->accuracyRank] + result_rankpoint[out->headshotRank] +
                     result_rankpoint[out->scoreRank];
    out->stageRank = FirstReached(out->rankPoint, result_ranktable_point, RESULT_STAGE_UNRATED);
    if (out->active) {
        out->bonusLife = out->stageRank < RESULT_STAGE_RANKS ? result_bonuslife[out->stageRank] : 0;
        // Must follow the bonus test above: the rank sent is 0 to 5, never 6, and so ends the
        // unrated state that test looks for.
        pPlayerMgr->SendMessage(player, PLMSG_STAGE_RANK, s, out->stageRank);
    }
}

void Result_SetPlayerRank()
{
    TRESULTPLAYERINFO scratch;
    CalcPlayerInfo(&scratch, 0);
    CalcPlayerInfo(&scratch, 1);
}

void CalcPlayerRankingInfo(TPLRANKPLAYERINFO* out, int player)
{
    if (!out)
        return;
    out->active = IsActive(player);
    out->shotNum = 0;
    out->hitNum = 0;
    int kills[5] = {};
    long long total = 0;
    out->rankPoint = 0;
    for (int n = 0; n < kWholeGameStages; ++n) {
        // Shots and hits per stage are read from the two ids that follow PLPARAM_STAGE_COUNTER, so
        // the order of those ids matters.
        out->shotNum += Param(player, PLPARAM_STAGE_COUNTER + 1, n);
        out->hitNum += Param(player, PLPARAM_STAGE_COUNTER + 2, n);
        for (int k = 0; k < 5; ++k)
            kills[k] += Param(player, PLPARAM_STAGE_KILLS, n, 1 + k);
        total += Param(player, PLPARAM_STAGE_COUNTER, n);
        // A stage never evaluated for this player (6) adds nothing.
        const int rank = Param(player, PLPARAM_STAGE_RANK, n);
        // The test also keeps the index inside the table. Five stages at rank 0 and one at rank 2
        // give 56 points, enough for grade 0; 54 would be grade 1.
        if (rank >= 0 && rank < RESULT_STAGE_RANKS)
            out->rankPoint += playerranking_rankpoint[rank];
    }
    out->accuracy = Accuracy(out->shotNum, out->hitNum);
    for (int k = 0; k < 4; ++k)
        out->chainKill[k] = kills[1 + k];
    out->headshotRate = HeadshotRate(kills);
    out->totalScore = Capped(total);
    out->accuracyRank = FirstReached(out->accuracy, playerranking_ranktable_accuracy, RESULT_RANKS - 1);
    out->headshotRank = FirstReached(out->headshotRate, playerranking_ranktable_headshot, RESULT_RANKS - 1);
    // The base equals the sum of the six stage scores in result_ranktable_score, so the game is
    // judged on the same scale as its stages.
    out->scoreRank = ScoreRank(out->totalScore, PLRANKING_BASE_SCORE, playerranking_ranktable_scorerate);
    out->grade = FirstReached(out->rankPoint, playerranking_ranktable_point, PLRANKING_GRADES - 1);
}

int PlRanking_InsertRow(tagRANKDATA* rows, int32_t score, int32_t grade)
{
    for (int i = 0; i < CONFIGMGR_RANK_ROWS; ++i) {
        if (score < rows[i].score)
            continue;
        // The ranges overlap, hence memmove. A total reaching row 7 moves rows 7 and 8 down and
        // loses row 9; on row 9 nothing moves and the row is overwritten.
        std::memmove(&rows[i + 1], &rows[i], sizeof(tagRANKDATA) * size_t(CONFIGMGR_RANK_ROWS - 1 - i));
        tagRANKDATA& r = rows[i];
        r.score = score;
        std::copy(std::begin(g_iNameEntry_Default), std::end(g_iNameEntry_Default), r.name);
        r.endMark = PLRANKING_END_MARK;
        r.grade = grade;
        return i;
    }
    return -1;
}

void PlRanking_EntryRankData(TPLRANKPLAYERINFO* info)
{
    tagRANKDATA* rows = ConfigMgr_GetRankDataPtr();
    if (!info || !rows)
        return;
    TPLRANKPLAYERINFO& r0 = info[0];
    TPLRANKPLAYERINFO& r1 = info[1];
    if (r0.totalScore != r1.totalScore) {
        TPLRANKPLAYERINFO& first = r0.totalScore > r1.totalScore ? r0 : r1;
        TPLRANKPLAYERINFO& second = &first == &r0 ? r1 : r0;
        // The higher total goes in first because the lower one then lands beneath it and cannot
        // shift the row just recorded.
        first.rankPos = PlRanking_InsertRow(rows, first.totalScore, first.grade);
        second.rankPos = PlRanking_InsertRow(rows, second.totalScore, second.grade);
        return;
    }
    // Equal totals: the second lands on the first one's row and pushes it down (out of
    // the table from the last row).
    TPLRANKPLAYERINFO& first = r0.grade > r1.grade ? r0 : r1;
    TPLRANKPLAYERINFO& second = &first == &r0 ? r1 : r0;
    first.rankPos = PlRanking_InsertRow(rows, first.totalScore, first.grade);
    second.rankPos = PlRanking_InsertRow(rows, second.totalScore, second.grade);
    // Both inserts reported the same row, say 4, but the first entry now sits on 5. From row 9 it
    // has dropped out, hence -1; a total that reached no row keeps its -1.
    if (first.rankPos >= 0)
        first.rankPos = first.rankPos < CONFIGMGR_RANK_ROWS - 1 ? first.rankPos + 1 : -1;
}

void Result_ChooseComment(const TRESULTPLAYERINFO* info, int* side, int* rank)
{
    // The chosen player is turned into a side below, so the fallback of player 1 comes out as side
    // 0 and a set bit, player 0, as side 1.
    const int player =
        CommentPlayer(info[0].active, info[1].active, info[0].stageRank, info[1].stageRank, 0, 1);
    *side = player == 0 ? 1 : 0;
    *rank = info[player].stageRank;
}

void PlRanking_ChooseComment(const TPLRANKPLAYERINFO* info, int* player, int* grade)
{
    *player = CommentPlayer(info[0].active, info[1].active, info[0].grade, info[1].grade, 1, 0);
    *grade = info[*player].grade;
}
