// The stage and whole-game evaluations over the landed player manager, its players'
// counters set per case: each rank table's boundaries from both sides, the score
// thresholds of every stage for one and two players against a double-precision model,
// stage rank, rank points and bonus lives, the bonus paid once per stage before the
// score is graded, the stored rank, no manager and inactive players; the whole game's
// sums and grades from stored-rank patterns; the ranking entry as a table of rows; and
// the comment choices with their draws.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/game/screen/ResultKit.h"

namespace {

class ResultEvalTest : public ResultRig {};

TRESULTPLAYERINFO Eval(int player)
{
    TRESULTPLAYERINFO info;
    CalcPlayerInfo(&info, player);
    return info;
}

TPLRANKPLAYERINFO EvalGame(int player)
{
    TPLRANKPLAYERINFO info{};
    CalcPlayerRankingInfo(&info, player);
    return info;
}

TEST_F(ResultEvalTest, AccuracyAndHeadshotRanksTakeTheBetterRankOnAThreshold)
{
    Play(1);
    SetStage(0);
    struct {
        int hits, shots;
        int rank;
    } accuracy[] = {
        {70, 100, 0}, {6999, 10000, 1}, {62, 100, 1}, {6199, 10000, 2}, {54, 100, 2},
        {5399, 10000, 3}, {46, 100, 3}, {4599, 10000, 4}, {0, 100, 4}, {0, 0, 4},
        {120, 100, 0}, // more hits than shots: at most 100 percent
    };
    for (const auto& k : accuracy) {
        SCOPED_TRACE(testing::Message() << k.hits << "/" << k.shots);
        ResultCounters c;
        c.shots = k.shots;
        c.hits = k.hits;
        SetCounters(0, 0, c);
        const TRESULTPLAYERINFO info = Eval(0);
        const double model = k.shots ? std::min(100.0, 100.0 * k.hits / k.shots) : 0.0;
        EXPECT_NEAR(model, info.accuracy, 1e-4);
        EXPECT_EQ(k.rank, info.accuracyRank);
        EXPECT_EQ(k.shots, info.shotNum);
        EXPECT_EQ(k.hits, info.hitNum);
    }
    // Weights 0 body, 1, 2, 4, 8 by chain position over all kills.
    struct {
        int body;
        std::array<int, 4> chain;
        float rate;
        int rank;
    } headshots[] = {
        {9, {0, 0, 0, 7}, 3.5f, 0},  {10, {0, 0, 0, 7}, 56.0f / 17, 1}, {1, {0, 9, 0, 0}, 1.8f, 1},
        {2, {0, 9, 0, 0}, 18.0f / 11, 2}, {1, {9, 0, 0, 0}, 0.9f, 2},   {2, {9, 0, 0, 0}, 9.0f / 11, 3},
        {7, {3, 0, 0, 0}, 0.3f, 3},  {8, {3, 0, 0, 0}, 3.0f / 11, 4},   {0, {3, 0, 0, 0}, 1.0f, 2},
        {0, {0, 0, 0, 0}, 0.0f, 4},  {5, {0, 0, 0, 0}, 0.0f, 4},        {1, {1, 1, 1, 1}, 3.0f, 1},
    };
    for (const auto& k : headshots) {
        SCOPED_TRACE(testing::Message() << "body " << k.body << " chain " << k.chain[0] << "," << k.chain[1] << ","
                                        << k.chain[2] << "," << k.chain[3]);
        ResultCounters c;
        c.body = k.body;
        c.chain = k.chain;
        SetCounters(0, 0, c);
        const TRESULTPLAYERINFO info = Eval(0);
        EXPECT_FLOAT_EQ(k.rate, info.headshotRate);
        EXPECT_EQ(k.rank, info.headshotRank);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(k.chain[size_t(i)], info.chainKill[i]);
    }
}

TEST_F(ResultEvalTest, ScoreThresholdsByStageAndPlayersMatchTheDoubleModel)
{
    const double base[6] = {32000, 38000, 32000, 26000, 20500, 16000};
    const double rate[4] = {193, 143, 100, 75};
    for (int players : {1, 3}) {
        Play(players);
        const double w = players == 3 ? 0.5 : 1.0;
        // Stage 6 (the game manager's seventh slot) is graded on stage 5's row.
        for (int stage = 0; stage <= 6; ++stage) {
            SetStage(stage);
            for (int k = 0; k < 4; ++k) {
                const double threshold = base[std::min(stage, 5)] * w * rate[k] / 100.0;
                const int at = int(std::ceil(threshold));
                for (const auto& [score, rank] : {std::pair{at, k}, std::pair{at - 1, k + 1}}) {
                    SCOPED_TRACE(testing::Message() << "players " << players << " stage " << stage << " score " << score);
                    ResultCounters c;
                    c.score = score;
                    SetCounters(0, stage, c);
                    // An evaluated stage pays no bonus: the score is graded as set.
                    P(0)->m_StageRank[stage] = 3;
                    const TRESULTPLAYERINFO info = Eval(0);
                    EXPECT_EQ(score, info.stageScore);
                    EXPECT_EQ(rank, info.scoreRank);
                }
            }
        }
    }
    // The Part's figures: two players on stage 0 each need 30880 for rank 0.
    SetStage(0);
    ResultCounters c;
    c.score = 30880;
    SetCounters(1, 0, c);
    P(1)->m_StageRank[0] = 3;
    EXPECT_EQ(0, Eval(1).scoreRank);
}

TEST_F(ResultEvalTest, RankPointsMakeTheStageRankAndItsBonusLives)
{
    Play(1);
    SetStage(0);
    // Counters that give each figure rank k on stage 0 alone.
    const int hits[5] = {70, 62, 54, 46, 0};
    const ResultCounters headshot[5] = {{0, 0, 0, {0, 0, 0, 1}, 0},
                                        {0, 0, 0, {0, 1, 0, 0}, 0},
                                        {0, 0, 0, {1, 0, 0, 0}, 0},
                                        {0, 0, 2, {1, 0, 0, 0}, 0},
                                        {}};
    const int score[5] = {61760, 45760, 32000, 24000, 0};
    struct {
        int accuracy, headshot, score;
        int points, stageRank, lives;
    } cases[] = {
        {0, 0, 0, 24, 0, 2}, {0, 0, 1, 22, 1, 1}, {1, 1, 1, 18, 1, 1}, {0, 0, 4, 17, 2, 1},
        {0, 2, 3, 14, 2, 1}, {0, 2, 4, 13, 3, 0}, {0, 4, 4, 10, 3, 0}, {2, 2, 4, 9, 4, 0},
        {3, 3, 3, 6, 4, 0},  {3, 3, 4, 5, 5, 0},  {4, 4, 4, 3, 5, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "ranks " << k.accuracy << k.headshot << k.score);
        ResultCounters c = headshot[k.headshot];
        c.shots = 100;
        c.hits = hits[k.accuracy];
        c.score = score[k.score];
        SetCounters(0, 0, c);
        SetStoredRanks(0, {6, 6, 6, 6, 6, 6, 6});
        SetHeld(0, 0, 0);
        const TRESULTPLAYERINFO info = Eval(0);
        EXPECT_EQ(1, info.active);
        EXPECT_EQ(k.accuracy, info.accuracyRank);
        EXPECT_EQ(k.headshot, info.headshotRank);
        EXPECT_EQ(k.score, info.scoreRank);
        EXPECT_EQ(k.points, info.rankPoint);
        EXPECT_EQ(k.stageRank, info.stageRank);
        EXPECT_EQ(k.lives, info.bonusLife);
        // Message 15 stored the rank for stage 0 only.
        EXPECT_EQ(k.stageRank, StoredRank(0, 0));
        EXPECT_EQ(6, StoredRank(0, 1));
    }
}

TEST_F(ResultEvalTest, TheBonusIsPaidOnceBeforeTheScoreIsGraded)
{
    Play(1);
    SetStage(2);
    ResultCounters c;
    c.score = 30000; // 2300 more reaches 32000, score rank 2 on stage 2
    SetCounters(0, 2, c);
    c.score = 5000;
    SetCounters(0, 0, c);
    SetHeld(0, 2, 3);
    const TRESULTPLAYERINFO first = Eval(0);
    EXPECT_EQ(32300, first.stageScore) << "700 x 2 lives + 300 x 3 grenades";
    EXPECT_EQ(32300, StageScore(0, 2));
    EXPECT_EQ(2, first.scoreRank);
    EXPECT_EQ(32300 + 5000, first.totalScore) << "stages 0 to 2";
    EXPECT_EQ(first.stageRank, StoredRank(0, 2));
    // The last stage evaluated again (event command, then the ranking screen): no
    // second bonus, the same record, the rank stored anew.
    P(0)->m_StageRank[2] = first.stageRank == 0 ? 1 : 0;
    const TRESULTPLAYERINFO second = Eval(0);
    EXPECT_EQ(32300, StageScore(0, 2));
    EXPECT_EQ(first.stageScore, second.stageScore);
    EXPECT_EQ(first.stageRank, second.stageRank);
    EXPECT_EQ(first.stageRank, StoredRank(0, 2));
    Result_SetPlayerRank();
    EXPECT_EQ(32300, StageScore(0, 2));

    // A score at the cap stays there after the bonus; totals are capped too.
    SetStage(3);
    SetStoredRanks(0, {6, 6, 6, 6, 6, 6, 6});
    c.score = 9999999;
    SetCounters(0, 3, c);
    const TRESULTPLAYERINFO capped = Eval(0);
    EXPECT_EQ(9999999, capped.stageScore);
    EXPECT_EQ(9999999, capped.totalScore);
    EXPECT_EQ(9999999, StageScore(0, 3));
}

TEST_F(ResultEvalTest, WhoIsActiveAndWhatAnInactivePlayerGets)
{
    // Only player 1 in game: player 0 is graded but gets no bonus and no stored rank,
    // player 1 is graded alone (players factor 1).
    Play(2);
    SetStage(0);
    ResultCounters c;
    c.score = 61760;
    SetCounters(1, 0, c);
    SetHeld(1, 1, 0);
    const TRESULTPLAYERINFO p0 = Eval(0);
    const TRESULTPLAYERINFO p1 = Eval(1);
    EXPECT_EQ(0, p0.active);
    EXPECT_EQ(0, p0.bonusLife);
    // Not in game: no message stored a rank (its parameters read 0 while it waits).
    EXPECT_EQ(6, P(0)->m_StageRank[0]) << "the stage stays unevaluated";
    EXPECT_EQ(1, p1.active);
    EXPECT_EQ(61760 + 700, p1.stageScore);
    EXPECT_EQ(0, p1.scoreRank);
    EXPECT_EQ(p1.stageRank, StoredRank(1, 0));
    // Result_SetPlayerRank evaluates both for the side effects alone.
    SetStoredRanks(1, {6, 6, 6, 6, 6, 6, 6});
    Result_SetPlayerRank();
    EXPECT_EQ(61760 + 1400, StageScore(1, 0));
    EXPECT_EQ(p1.stageRank, StoredRank(1, 0));
    EXPECT_EQ(6, P(0)->m_StageRank[0]);
}

TEST_F(ResultEvalTest, WithoutAPlayerManagerTheRecordHoldsTheWorstRanks)
{
    SetStage(1);
    ASSERT_EQ(nullptr, pPlayerMgr);
    for (int player : {0, 1}) {
        const TRESULTPLAYERINFO info = Eval(player);
        EXPECT_EQ(0, info.active);
        EXPECT_EQ(0.0f, info.accuracy);
        EXPECT_EQ(4, info.accuracyRank);
        EXPECT_EQ(4, info.headshotRank);
        EXPECT_EQ(4, info.scoreRank);
        EXPECT_EQ(3, info.rankPoint);
        EXPECT_EQ(5, info.stageRank);
        EXPECT_EQ(0, info.bonusLife);
        const TPLRANKPLAYERINFO game = EvalGame(player);
        EXPECT_EQ(0, game.active);
        EXPECT_EQ(0, game.totalScore);
        EXPECT_EQ(4, game.scoreRank);
    }
    Result_SetPlayerRank(); // nothing to reach, nothing happens
}

TEST_F(ResultEvalTest, TheWholeGameSumsSixStagesAndGradesTheStoredRanksOnly)
{
    Play(1);
    for (int s = 0; s < 7; ++s) {
        ResultCounters c;
        c.shots = 100;
        c.hits = 50 + s;
        c.body = s;
        c.chain = {1, s, 0, s == 3 ? 2 : 0};
        c.score = 100000 * (s + 1);
        SetCounters(0, s, c);
    }
    SetStage(5);
    const TPLRANKPLAYERINFO sums = EvalGame(0);
    EXPECT_EQ(600, sums.shotNum) << "stages 0 to 5, not the seventh slot";
    EXPECT_EQ(50 * 6 + 15, sums.hitNum);
    EXPECT_NEAR(100.0 * 315 / 600, sums.accuracy, 1e-4);
    EXPECT_EQ(3, sums.accuracyRank) << "52.5 percent";
    EXPECT_EQ(6, sums.chainKill[0]);
    EXPECT_EQ(15, sums.chainKill[1]);
    EXPECT_EQ(2, sums.chainKill[3]);
    EXPECT_FLOAT_EQ(float(6 + 2 * 15 + 8 * 2) / float(15 + 6 + 15 + 2), sums.headshotRate);
    EXPECT_EQ(2100000, sums.totalScore);
    EXPECT_EQ(0, sums.scoreRank);

    // Grades from stored ranks 0-5; a stage never evaluated (6) adds nothing.
    struct {
        std::array<int, PLAYER_STAGES> ranks;
        int points, grade;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 6}, 60, 0}, {{0, 0, 0, 0, 0, 2, 6}, 56, 0}, {{0, 0, 0, 0, 0, 3, 6}, 54, 1},
        {{0, 0, 0, 0, 1, 5, 6}, 49, 1}, {{0, 0, 0, 0, 1, 6, 6}, 48, 2}, {{0, 0, 0, 0, 4, 6, 6}, 42, 2},
        {{0, 0, 0, 0, 5, 6, 6}, 41, 3}, {{0, 0, 0, 3, 5, 6, 6}, 35, 3}, {{0, 0, 0, 3, 6, 6, 6}, 34, 4},
        {{0, 0, 0, 6, 6, 6, 6}, 30, 4}, {{0, 0, 1, 6, 6, 6, 6}, 28, 4}, {{0, 0, 2, 5, 6, 6, 6}, 27, 5},
        {{0, 0, 5, 6, 6, 6, 6}, 21, 5}, {{0, 0, 6, 6, 6, 6, 6}, 20, 6}, {{0, 3, 6, 6, 6, 6, 6}, 14, 6},
        {{0, 4, 5, 6, 6, 6, 6}, 13, 7}, {{5, 5, 5, 5, 5, 5, 0}, 6, 7},  {{6, 6, 6, 6, 6, 6, 0}, 0, 7},
    };
    for (const auto& k : cases) {
        SetStoredRanks(0, k.ranks);
        const TPLRANKPLAYERINFO info = EvalGame(0);
        EXPECT_EQ(k.points, info.rankPoint) << k.ranks[0] << k.ranks[1] << k.ranks[2] << k.ranks[3] << k.ranks[4]
                                            << k.ranks[5];
        EXPECT_EQ(k.grade, info.grade) << k.points << " points";
    }
    // It changes nothing: no message, rankPos left as it was.
    TPLRANKPLAYERINFO kept{};
    kept.rankPos = 7;
    CalcPlayerRankingInfo(&kept, 0);
    EXPECT_EQ(7, kept.rankPos);
    EXPECT_EQ(700000, StageScore(0, 6));
}

TEST_F(ResultEvalTest, WholeGameScoreThresholdsForOneAndTwoPlayers)
{
    const double rate[4] = {193, 143, 100, 75};
    for (int players : {1, 3}) {
        Play(players);
        const double w = players == 3 ? 0.5 : 1.0;
        for (int k = 0; k < 4; ++k) {
            const double threshold = 164500.0 * w * rate[k] / 100.0;
            const int at = int(std::ceil(threshold));
            for (const auto& [score, rank] : {std::pair{at, k}, std::pair{at - 1, k + 1}}) {
                SCOPED_TRACE(testing::Message() << "players " << players << " total " << score);
                ResultCounters c;
                c.score = score;
                SetCounters(0, 4, c);
                const TPLRANKPLAYERINFO info = EvalGame(0);
                EXPECT_EQ(score, info.totalScore);
                EXPECT_EQ(rank, info.scoreRank);
            }
        }
    }
}

struct EntryRow {
    int32_t score, grade;
    bool written; // a row this entry wrote: default name and end mark
};

std::vector<EntryRow> RowsOf(const tagRANKDATA* rows)
{
    std::vector<EntryRow> out;
    for (int i = 0; i < CONFIGMGR_RANK_ROWS; ++i)
        out.push_back({rows[i].score, rows[i].grade, rows[i].endMark == PLRANKING_END_MARK});
    return out;
}

TEST_F(ResultEvalTest, TheRankingEntryInsertsBothTotals)
{
    // The default rows: 210000 falling by 15000, grades 3, 3, 4, 4, ..., 7, 7.
    struct {
        const char* what;
        int32_t total[2], grade[2];
        int rankPos[2];
        std::vector<int32_t> scores; // the rows' scores after
    } cases[] = {
        {"different totals, both enter", {200000, 100000}, {2, 5}, {1, 9},
         {210000, 200000, 195000, 180000, 165000, 150000, 135000, 120000, 105000, 100000}},
        {"the higher total of player 1 first", {100000, 200000}, {5, 2}, {9, 1},
         {210000, 200000, 195000, 180000, 165000, 150000, 135000, 120000, 105000, 100000}},
        {"equal to row 3 goes above it", {165000, 0}, {4, 7}, {3, -1},
         {210000, 195000, 180000, 165000, 165000, 150000, 135000, 120000, 105000, 90000}},
        {"equal totals: the better grade above", {9999999, 9999999}, {2, 1}, {1, 0},
         {9999999, 9999999, 210000, 195000, 180000, 165000, 150000, 135000, 120000, 105000}},
        {"equal totals and grades: player 0 above", {9999999, 9999999}, {3, 3}, {0, 1},
         {9999999, 9999999, 210000, 195000, 180000, 165000, 150000, 135000, 120000, 105000}},
        {"equal totals just reaching row 9: the worse pushed out", {75000, 75000}, {6, 4}, {-1, 9},
         {210000, 195000, 180000, 165000, 150000, 135000, 120000, 105000, 90000, 75000}},
        {"neither enters", {74999, 1000}, {0, 0}, {-1, -1},
         {210000, 195000, 180000, 165000, 150000, 135000, 120000, 105000, 90000, 75000}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        for (int i = 0; i < CONFIGMGR_RANK_ROWS; ++i)
            ConfigMgr_GetRankDataPtr()[i] = UserRankData_DefaultTbl_JPN.row[i];
        const std::vector<EntryRow> before = RowsOf(ConfigMgr_GetRankDataPtr());
        TPLRANKPLAYERINFO info[2] = {};
        for (int p = 0; p < 2; ++p) {
            info[p].totalScore = k.total[p];
            info[p].grade = k.grade[p];
            info[p].rankPos = 123;
        }
        PlRanking_EntryRankData(info);
        EXPECT_EQ(k.rankPos[0], info[0].rankPos);
        EXPECT_EQ(k.rankPos[1], info[1].rankPos);
        const tagRANKDATA* rows = ConfigMgr_GetRankDataPtr();
        std::vector<int32_t> scores;
        for (int i = 0; i < CONFIGMGR_RANK_ROWS; ++i)
            scores.push_back(rows[i].score);
        EXPECT_EQ(k.scores, scores);
        // The players' rows: the total, the default name, the end mark, the grade; the
        // other rows are the old ones in order.
        size_t old = 0;
        for (int i = 0; i < CONFIGMGR_RANK_ROWS; ++i) {
            const int who = info[0].rankPos == i ? 0 : info[1].rankPos == i ? 1 : -1;
            if (who < 0) {
                EXPECT_EQ(before[old].score, rows[i].score) << "row " << i;
                EXPECT_EQ(before[old].grade, rows[i].grade) << "row " << i;
                EXPECT_EQ(0, rows[i].endMark) << "row " << i;
                ++old;
                continue;
            }
            EXPECT_EQ(k.total[who], rows[i].score);
            EXPECT_EQ(k.grade[who], rows[i].grade);
            EXPECT_EQ(-999, rows[i].endMark);
            for (int l = 0; l < 3; ++l)
                EXPECT_EQ(g_iNameEntry_Default[l], rows[i].name[l]);
        }
    }
    // A player whose counters read 0 enters only where a row holds 0 or less: both at
    // 0 of equal grades, player 1 goes in first and player 0 lands on its row.
    tagRANKDATA* rows = ConfigMgr_GetRankDataPtr();
    for (int i = 0; i < CONFIGMGR_RANK_ROWS; ++i)
        rows[i] = UserRankData_DefaultTbl_JPN.row[i];
    TPLRANKPLAYERINFO zero[2] = {};
    PlRanking_EntryRankData(zero);
    EXPECT_EQ(-1, zero[0].rankPos);
    EXPECT_EQ(-1, zero[1].rankPos);
    rows[9].score = 0;
    PlRanking_EntryRankData(zero);
    EXPECT_EQ(9, zero[0].rankPos);
    EXPECT_EQ(-1, zero[1].rankPos) << "pushed out of row 9";
    EXPECT_EQ(0, rows[9].score);
    EXPECT_EQ(-999, rows[9].endMark);
}

TEST_F(ResultEvalTest, CommentChoicesUseOppositeSidesAndDrawOnEqualRanks)
{
    struct {
        int active[2], value[2];
        int resultSide, rankingPlayer; // -1: decided by the draw
    } cases[] = {
        {{1, 0}, {5, 0}, 1, 0}, {{0, 1}, {0, 5}, 0, 1}, {{1, 1}, {1, 3}, 1, 0},
        {{1, 1}, {4, 2}, 0, 1}, {{0, 0}, {2, 3}, 0, 0}, {{1, 1}, {2, 2}, -1, -1},
    };
    for (const auto& k : cases) {
        TRESULTPLAYERINFO result[2] = {};
        TPLRANKPLAYERINFO ranking[2] = {};
        for (int p = 0; p < 2; ++p) {
            result[p].active = ranking[p].active = k.active[p];
            result[p].stageRank = ranking[p].grade = k.value[p];
        }
        for (uint64_t seed : {1ull, 2ull, 12345ull, 0x0123456789ABCDEFull}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " values " << k.value[0] << k.value[1]);
            uint64_t copy = seed;
            const int bit = int(ZellRandomStep(&copy) & 1u);
            _zell_random_seed_int = seed;
            int side = -1, rank = -1;
            Result_ChooseComment(result, &side, &rank);
            const int expectSide = k.resultSide >= 0 ? k.resultSide : bit;
            EXPECT_EQ(expectSide, side);
            // Side 1 speaks of player 0.
            EXPECT_EQ(k.value[side == 1 ? 0 : 1], rank);
            EXPECT_EQ(k.resultSide >= 0 ? seed : copy, _zell_random_seed_int) << "one draw only on a tie";
            _zell_random_seed_int = seed;
            int player = -1, grade = -1;
            PlRanking_ChooseComment(ranking, &player, &grade);
            EXPECT_EQ(k.rankingPlayer >= 0 ? k.rankingPlayer : bit, player);
            EXPECT_EQ(k.value[player], grade);
        }
    }
}

} // namespace
