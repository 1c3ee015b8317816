// STAND-IN CONTENT. The boss arenas' layouts: every row has its entry count. Rows 1 to
// 15 are the stage-1 corridor's segments, written from its description
// (game/stage/background/St1CorridorRows.h), with row 1's first breakable part; rows
// 16 to 23 the stage-2 shaft's segments, from theirs (St2ShaftRows.h); rows 24 to 26
// the stage-4 clock's and the stage-6 room's panels, from theirs (LateArenaRows.h); row
// 0's entries are unauthored, of no kind, which a placing skips.
#include "game/stage/background/BgSetTable.h"
#include "game/stage/background/LateArenaRows.h"
#include "game/stage/background/St1CorridorRows.h"
#include "game/stage/background/St2ShaftRows.h"

#include <array>

namespace {

// Lies outside BgSetKind's 0 to 6. Zero could not mark an empty entry, because 0 is
// BGSET_MODEL_BOTH.
constexpr int32_t kUnauthored = -1;

template <size_t N> constexpr std::array<BgSetEntry, N> Unauthored()
{
    // The braces zero every field first, so the loop has only the kind to change. Without the loop
    // each entry would read as a model of bank 0, object 0.
    std::array<BgSetEntry, N> row{};
    for (BgSetEntry& e : row)
        e.kind = kUnauthored;
    return row;
}

// A row of one segment: its model in both passes and its mesh, the rest unauthored.
template <size_t N>
constexpr std::array<BgSetEntry, N> Segment(int modelEntry, int meshEntry, int bank, int object, int mesh)
{
    // Starting from filler leaves every entry but the two written below without a kind. Both
    // indices must be below N and must differ, or the mesh would overwrite the model.
    std::array<BgSetEntry, N> entries = Unauthored<N>();
    entries[size_t(modelEntry)] =
        BgSetEntry{BGSET_MODEL_BOTH, bank, object, 0, 0, 0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 0};
    // `mesh` is an item number in the bank, while `object` above counts 3D objects, so the two are
    // not interchangeable. Both entries have a zero offset, which puts model and floor or wall at
    // the point where the row is placed.
    entries[size_t(meshEntry)] = BgSetEntry{BGSET_COLLISION, bank, mesh, 0, 0, 0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 0};
    return entries;
}

// N is the row's entry count and `row` its layout number; nothing checks one against the other.
// Row 3 is segment 2: object 2 and mesh item 15 + 1 + 15 + 2 = 33. The model's item number serves
// as its object index because the models come first in this bank.
template <size_t N> constexpr std::array<BgSetEntry, N> Corridor(int row)
{
    const int segment = row - ST1CORRIDOR_FIRST_ROW;
    return Segment<N>(ST1CORRIDOR_MODEL_ENTRY, ST1CORRIDOR_MESH_ENTRY, ST1CORRIDOR_BANK,
                      St1CorridorModelItem(segment), St1CorridorMeshItem(segment));
}

// Row 20 is segment 4: object 21 + 4 = 25 and mesh item 32 + 4 = 36. The object index is passed
// here, not the model's item (44), since the two differ in this bank.
template <size_t N> constexpr std::array<BgSetEntry, N> Shaft(int row)
{
    const int segment = row - ST2SHAFT_FIRST_ROW;
    return Segment<N>(ST2SHAFT_MODEL_ENTRY, ST2SHAFT_MESH_ENTRY, ST2SHAFT_BANK, St2ShaftObject(segment),
                      St2ShaftMeshItem(segment));
}

// A later arena's row: each panel's model in both passes at its offset.
template <size_t N> constexpr std::array<BgSetEntry, N> LateArena(int row)
{
    // A row missing from the late-arena table gives a null pointer. As the arrays below are
    // constexpr, dereferencing it stops the build instead of failing at run time.
    const LateArenaRow& r = *LateArenaRowOf(row);
    std::array<BgSetEntry, N> entries{};
    // N has to equal the row's panel count: a larger N would read past the panels, a smaller one
    // would drop the last of them.
    for (size_t k = 0; k < N; ++k) {
        const LateArenaPanel& p = r.panels[k];
        // Objects follow panel order. In row 25, k = 3 gives object 23 + 3 = 26 at (28.28, 31.72,
        // -110), the "4.30" mark.
        entries[k] = BgSetEntry{BGSET_MODEL_BOTH, r.bank, r.firstObject + int32_t(k), 0, 0, 0, 0, {p.x, p.y, p.z},
                                {0, 0, 0}, 0};
    }
    return entries;
}
// These counts are repeated as template arguments further down. If a panel were added to the table
// alone, the loop would leave it out without an error, so this check forces both to change
// together.
static_assert(LateArenaRowOf(24)->count == 8 && LateArenaRowOf(25)->count == 8 && LateArenaRowOf(26)->count == 3);

// Adds the part on top of the finished corridor row, since building the row fills every entry.
// Entry 19 is filler until then. The part stands at z -185.5, within the entrance segment's run
// from 0 to -355.5356.
constexpr std::array<BgSetEntry, 66> Stage01aBossBlock01()
{
    std::array<BgSetEntry, 66> row = Corridor<66>(1);
    row[19] = BgSetEntry{BGSET_PART, 126, 20, 9, 1, 0, 0, {0.0f, 0.0f, -185.5f}, {0, 0, 0}, 0};
    return row;
}

constexpr std::array<BgSetEntry, 9> BgSet_Stage01BossIntro00 = Unauthored<9>();
// The number passed is the layout row, which the array's name does not give: Block03L is row 4 and
// Block04 is row 5. It must match the array's position in BgSetTableList.
constexpr std::array<BgSetEntry, 66> BgSet_Stage01aBossBlock01 = Stage01aBossBlock01();
constexpr std::array<BgSetEntry, 83> BgSet_Stage01aBossBlock02 = Corridor<83>(2);
constexpr std::array<BgSetEntry, 148> BgSet_Stage01aBossBlock03 = Corridor<148>(3);
constexpr std::array<BgSetEntry, 87> BgSet_Stage01aBossBlock03L = Corridor<87>(4);
constexpr std::array<BgSetEntry, 56> BgSet_Stage01aBossBlock04 = Corridor<56>(5);
constexpr std::array<BgSetEntry, 64> BgSet_Stage01aBossBlock04L = Corridor<64>(6);
constexpr std::array<BgSetEntry, 64> BgSet_Stage01aBossBlock04R = Corridor<64>(7);
constexpr std::array<BgSetEntry, 64> BgSet_Stage01aBossBlock05 = Corridor<64>(8);
constexpr std::array<BgSetEntry, 64> BgSet_Stage01aBossBlock05L = Corridor<64>(9);
constexpr std::array<BgSetEntry, 66> BgSet_Stage01aBossBlock06 = Corridor<66>(10);
constexpr std::array<BgSetEntry, 63> BgSet_Stage01aBossBlock06L = Corridor<63>(11);
constexpr std::array<BgSetEntry, 66> BgSet_Stage01aBossBlock07 = Corridor<66>(12);
constexpr std::array<BgSetEntry, 63> BgSet_Stage01aBossBlock07L = Corridor<63>(13);
constexpr std::array<BgSetEntry, 31> BgSet_Stage01aBossBlock08 = Corridor<31>(14);
constexpr std::array<BgSetEntry, 63> BgSet_Stage01aBossBlock08L = Corridor<63>(15);
// Rows 16 to 23 become segments 0 to 7, hence objects 21 to 28 and mesh items 32 to 39. Entries
// from 2 on are filler.
constexpr std::array<BgSetEntry, 50> BgSet_Stage02BossBase = Shaft<50>(16);
constexpr std::array<BgSetEntry, 51> BgSet_Stage02BossBlock01 = Shaft<51>(17);
constexpr std::array<BgSetEntry, 25> BgSet_Stage02BossBlock01L = Shaft<25>(18);
constexpr std::array<BgSetEntry, 26> BgSet_Stage02BossBlock01U = Shaft<26>(19);
constexpr std::array<BgSetEntry, 25> BgSet_Stage02BossBlock02 = Shaft<25>(20);
constexpr std::array<BgSetEntry, 26> BgSet_Stage02BossBlock03 = Shaft<26>(21);
constexpr std::array<BgSetEntry, 51> BgSet_Stage02BossBlock0401 = Shaft<51>(22);
constexpr std::array<BgSetEntry, 98> BgSet_Stage02BossBlock0402 = Shaft<98>(23);
// The two clock rows share a bank but no objects: this one takes 15 to 22, the next 23 to 30.
// These rows hold no filler and no collision mesh.
constexpr std::array<BgSetEntry, 8> BgSet_Stage04BossClock = LateArena<8>(24);
constexpr std::array<BgSetEntry, 8> BgSet_Stage04BossClockDown = LateArena<8>(25);
constexpr std::array<BgSetEntry, 3> BgSet_Stage06DremlowRoom_yoru = LateArena<3>(26);

} // namespace

// A line's position is its row number, so the order must follow the row arguments above; a swapped
// pair would place the wrong segment. Pointer and count come from the same array, and the arrays
// have static storage, so the pointers stay valid for the whole run.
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
