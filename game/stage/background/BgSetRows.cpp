// STAND-IN CONTENT. The boss arenas' layouts: every row has its entry count, but only
// the two entries of row 1 that the arena is known by are authored (its floor model
// and the first breakable part); the rest are unauthored entries of no kind, which a
// placing skips, until the fight issues write the arenas (stage 1 rows 1 to 15, stage
// 2 rows 16 to 23, the later bosses 24 to 26).
#include "game/stage/background/BgSetTable.h"

#include <array>

namespace {

constexpr int32_t kUnauthored = -1;

template <size_t N> constexpr std::array<BgSetEntry, N> Unauthored()
{
    std::array<BgSetEntry, N> row{};
    for (BgSetEntry& e : row)
        e.kind = kUnauthored;
    return row;
}

constexpr std::array<BgSetEntry, 66> Stage01aBossBlock01()
{
    std::array<BgSetEntry, 66> row = Unauthored<66>();
    row[0] = BgSetEntry{BGSET_MODEL_BOTH, 128, 0, 0, 0, 0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 0};
    row[19] = BgSetEntry{BGSET_PART, 126, 20, 9, 1, 0, 0, {0.0f, 0.0f, -185.5f}, {0, 0, 0}, 0};
    return row;
}

constexpr std::array<BgSetEntry, 9> BgSet_Stage01BossIntro00 = Unauthored<9>();
constexpr std::array<BgSetEntry, 66> BgSet_Stage01aBossBlock01 = Stage01aBossBlock01();
constexpr std::array<BgSetEntry, 83> BgSet_Stage01aBossBlock02 = Unauthored<83>();
constexpr std::array<BgSetEntry, 148> BgSet_Stage01aBossBlock03 = Unauthored<148>();
constexpr std::array<BgSetEntry, 87> BgSet_Stage01aBossBlock03L = Unauthored<87>();
constexpr std::array<BgSetEntry, 56> BgSet_Stage01aBossBlock04 = Unauthored<56>();
constexpr std::array<BgSetEntry, 64> BgSet_Stage01aBossBlock04L = Unauthored<64>();
constexpr std::array<BgSetEntry, 64> BgSet_Stage01aBossBlock04R = Unauthored<64>();
constexpr std::array<BgSetEntry, 64> BgSet_Stage01aBossBlock05 = Unauthored<64>();
constexpr std::array<BgSetEntry, 64> BgSet_Stage01aBossBlock05L = Unauthored<64>();
constexpr std::array<BgSetEntry, 66> BgSet_Stage01aBossBlock06 = Unauthored<66>();
constexpr std::array<BgSetEntry, 63> BgSet_Stage01aBossBlock06L = Unauthored<63>();
constexpr std::array<BgSetEntry, 66> BgSet_Stage01aBossBlock07 = Unauthored<66>();
constexpr std::array<BgSetEntry, 63> BgSet_Stage01aBossBlock07L = Unauthored<63>();
constexpr std::array<BgSetEntry, 31> BgSet_Stage01aBossBlock08 = Unauthored<31>();
constexpr std::array<BgSetEntry, 63> BgSet_Stage01aBossBlock08L = Unauthored<63>();
constexpr std::array<BgSetEntry, 50> BgSet_Stage02BossBase = Unauthored<50>();
constexpr std::array<BgSetEntry, 51> BgSet_Stage02BossBlock01 = Unauthored<51>();
constexpr std::array<BgSetEntry, 25> BgSet_Stage02BossBlock01L = Unauthored<25>();
constexpr std::array<BgSetEntry, 26> BgSet_Stage02BossBlock01U = Unauthored<26>();
constexpr std::array<BgSetEntry, 25> BgSet_Stage02BossBlock02 = Unauthored<25>();
constexpr std::array<BgSetEntry, 26> BgSet_Stage02BossBlock03 = Unauthored<26>();
constexpr std::array<BgSetEntry, 51> BgSet_Stage02BossBlock0401 = Unauthored<51>();
constexpr std::array<BgSetEntry, 98> BgSet_Stage02BossBlock0402 = Unauthored<98>();
constexpr std::array<BgSetEntry, 8> BgSet_Stage04BossClock = Unauthored<8>();
constexpr std::array<BgSetEntry, 8> BgSet_Stage04BossClockDown = Unauthored<8>();
constexpr std::array<BgSetEntry, 3> BgSet_Stage06DremlowRoom_yoru = Unauthored<3>();

} // namespace

BgSetTable BgSetTableList[BGSET_ROW_NUM] = {
    {BgSet_Stage01BossIntro00.data(), int32_t(BgSet_Stage01BossIntro00.size())},
    {BgSet_Stage01aBossBlock01.data(), int32_t(BgSet_Stage01aBossBlock01.size())},
    {BgSet_Stage01aBossBlock02.data(), int32_t(BgSet_Stage01aBossBlock02.size())},
    {BgSet_Stage01aBossBlock03.data(), int32_t(BgSet_Stage01aBossBlock03.size())},
    {BgSet_Stage01aBossBlock03L.data(), int32_t(BgSet_Stage01aBossBlock03L.size())},
    {BgSet_Stage01aBossBlock04.data(), int32_t(BgSet_Stage01aBossBlock04.size())},
    {BgSet_Stage01aBossBlock04L.data(), int32_t(BgSet_Stage01aBossBlock04L.size())},
    {BgSet_Stage01aBossBlock04R.data(), int32_t(BgSet_Stage01aBossBlock04R.size())},
    {BgSet_Stage01aBossBlock05.data(), int32_t(BgSet_Stage01aBossBlock05.size())},
    {BgSet_Stage01aBossBlock05L.data(), int32_t(BgSet_Stage01aBossBlock05L.size())},
    {BgSet_Stage01aBossBlock06.data(), int32_t(BgSet_Stage01aBossBlock06.size())},
    {BgSet_Stage01aBossBlock06L.data(), int32_t(BgSet_Stage01aBossBlock06L.size())},
    {BgSet_Stage01aBossBlock07.data(), int32_t(BgSet_Stage01aBossBlock07.size())},
    {BgSet_Stage01aBossBlock07L.data(), int32_t(BgSet_Stage01aBossBlock07L.size())},
    {BgSet_Stage01aBossBlock08.data(), int32_t(BgSet_Stage01aBossBlock08.size())},
    {BgSet_Stage01aBossBlock08L.data(), int32_t(BgSet_Stage01aBossBlock08L.size())},
    {BgSet_Stage02BossBase.data(), int32_t(BgSet_Stage02BossBase.size())},
    {BgSet_Stage02BossBlock01.data(), int32_t(BgSet_Stage02BossBlock01.size())},
    {BgSet_Stage02BossBlock01L.data(), int32_t(BgSet_Stage02BossBlock01L.size())},
    {BgSet_Stage02BossBlock01U.data(), int32_t(BgSet_Stage02BossBlock01U.size())},
    {BgSet_Stage02BossBlock02.data(), int32_t(BgSet_Stage02BossBlock02.size())},
    {BgSet_Stage02BossBlock03.data(), int32_t(BgSet_Stage02BossBlock03.size())},
    {BgSet_Stage02BossBlock0401.data(), int32_t(BgSet_Stage02BossBlock0401.size())},
    {BgSet_Stage02BossBlock0402.data(), int32_t(BgSet_Stage02BossBlock0402.size())},
    {BgSet_Stage04BossClock.data(), int32_t(BgSet_Stage04BossClock.size())},
    {BgSet_Stage04BossClockDown.data(), int32_t(BgSet_Stage04BossClockDown.size())},
    {BgSet_Stage06DremlowRoom_yoru.data(), int32_t(BgSet_Stage06DremlowRoom_yoru.size())},
};
