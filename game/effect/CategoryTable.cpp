// The virtual-resource category table of effect data sets. Rows 80 (Common) and 99
// (Zb) carry authored entries. Every other row numbers its entries from 0 and names
// bank 60's common item of the kind (model 22, texture 74, motion 55), so that each
// id the row lists resolves in the data tree the content kit writes; those lists are
// prefixes of one numbered list per kind.
#include "game/effect/CategoryTable.h"

#include <array>
#include <span>

namespace {

constexpr int32_t kCommonBank = 60;

constexpr CATEGORY_ENTRY CommonModelTable[] = {
    {0, 60, 22}, {1, 60, 40},  {2, 60, 40},  {3, 60, 40}, {4, 60, 23},
    {5, 60, 44}, {6, 60, 45},  {7, 60, 46},  {8, 60, 47}, {9, 60, 48},
    {10, 60, 49}, {11, 60, 50}, {12, 60, 51},
};

constexpr CATEGORY_ENTRY CommonTextureTable[] = {
    {0, 60, 74}, {1, 60, 92},   {2, 60, 92},   {3, 60, 92},  {4, 60, 75},
    {5, 60, 96}, {6, 60, 97},   {7, 60, 98},   {8, 60, 99},  {9, 60, 100},
    {10, 60, 101}, {11, 60, 102}, {12, 60, 103},
};

constexpr CATEGORY_ENTRY CommonMotionTable[] = {
    {0, 60, 55},   {1, 60, 57},   {2, 60, 56},   {3, 60, 58},   {4, 60, 59},
    {5, 60, 60},   {6, 60, 61},   {100, 60, 62}, {101, 60, 63}, {102, 60, 68},
    {103, 60, 64}, {104, 60, 65}, {105, 60, 66}, {106, 60, 67},
};

constexpr CATEGORY_ENTRY ZbModelTable[] = {
    {0, 182, 8}, {100, 183, 1}, {200, 184, 5}, {300, 185, 1}, {400, 186, 3}, {401, 186, 4},
};

constexpr CATEGORY_ENTRY ZbTextureTable[] = {
    {0, 182, 54}, {100, 183, 25}, {200, 184, 41}, {300, 185, 25}, {400, 186, 64}, {401, 186, 65},
};

constexpr CATEGORY_ENTRY ZbMotionTable[] = {
    {0, 182, 42},
};

// Longest list of a numbered row, per kind: Zp's models, EXT_common's
// textures, Zn's motions.
constexpr uint32_t kNumberedMax[3] = {32, 50, 13};

template <uint32_t N>
constexpr std::array<CATEGORY_ENTRY, N> NumberedList(int32_t item)
{
    std::array<CATEGORY_ENTRY, N> list{};
    for (uint32_t i = 0; i < N; ++i)
        list[i] = {int32_t(i), kCommonBank, item};
    return list;
}

constexpr auto kNumberedModels = NumberedList<kNumberedMax[0]>(22);
constexpr auto kNumberedTextures = NumberedList<kNumberedMax[1]>(74);
constexpr auto kNumberedMotions = NumberedList<kNumberedMax[2]>(55);

// Not constexpr: a row longer than its kind's numbered list stops the build where
// the row is written.
void NumberedListTooShort() {}

constexpr CATEGORY_LIST Prefix(std::span<const CATEGORY_ENTRY> list, uint32_t num)
{
    if (num > list.size())
        NumberedListTooShort();
    return {num ? list.data() : nullptr, num};
}

constexpr CATEGORY_LIST Whole(std::span<const CATEGORY_ENTRY> list)
{
    return {list.data(), uint32_t(list.size())};
}

constexpr CATEGORY_TABLE Row(int32_t category, CATEGORY_LIST models, CATEGORY_LIST textures,
                             CATEGORY_LIST motions)
{
    return {category, {models, textures, motions, {nullptr, 0}}};
}

// A row whose entries are numbered from 0 in bank 60's common items.
constexpr CATEGORY_TABLE Numbered(int32_t category, uint32_t models, uint32_t textures, uint32_t motions)
{
    return Row(category, Prefix(kNumberedModels, models), Prefix(kNumberedTextures, textures),
               Prefix(kNumberedMotions, motions));
}

// HQ's lists are numbered like the others' but keep names of their own.
constexpr auto HQModelTable = NumberedList<23>(22);
constexpr auto HQTextureTable = NumberedList<23>(74);

} // namespace

// Rows in scan order: the category id and its model, texture and motion lists (or
// counts of numbered entries), the row's stem in the comment. No row lists camera
// motions.
constexpr CATEGORY_TABLE categoryTable[CATEGORY_TABLE_ROWS] = {
    Row(70, Whole(HQModelTable), Whole(HQTextureTable), {nullptr, 0}),
    Row(80, Whole(CommonModelTable), Whole(CommonTextureTable), Whole(CommonMotionTable)),
    Numbered(90, 32, 32, 2),  // Zp
    Numbered(91, 12, 12, 13), // Zn
    Row(99, Whole(ZbModelTable), Whole(ZbTextureTable), Whole(ZbMotionTable)),

    Numbered(10, 4, 4, 3),   // Stage01Common
    Numbered(11, 6, 6, 0),   // Stage0101
    Numbered(12, 5, 5, 0),   // Stage0102
    Numbered(13, 5, 5, 0),   // Stage0103
    Numbered(19, 19, 19, 0), // Stage01Boss
    Numbered(20, 5, 5, 3),   // Stage02Common
    Numbered(21, 12, 12, 0), // Stage0201
    Numbered(27, 2, 2, 0),   // Stage0207
    Numbered(29, 22, 22, 0), // Stage02Boss
    Numbered(30, 5, 5, 5),   // Stage03Common
    Numbered(31, 4, 4, 0),   // Stage0301
    Numbered(32, 3, 3, 0),   // Stage0302
    Numbered(34, 4, 4, 0),   // Stage0304
    Numbered(35, 1, 1, 0),   // Stage0305
    Numbered(39, 27, 27, 1), // Stage03Boss
    Numbered(40, 6, 6, 5),   // Stage04Common
    Numbered(41, 3, 3, 0),   // Stage0401
    Numbered(43, 1, 1, 0),   // Stage0403
    Numbered(49, 12, 12, 1), // Stage04Boss
    Numbered(50, 1, 1, 1),   // Stage05Common
    Numbered(51, 9, 9, 0),   // Stage0501
    Numbered(52, 10, 10, 0), // Stage0502
    Numbered(59, 3, 3, 0),   // Stage05Boss
    Numbered(60, 1, 2, 1),   // Stage06Common
    Numbered(62, 4, 4, 1),   // Stage0602
    Numbered(68, 8, 8, 0),   // Stage06Boss
    Numbered(69, 9, 9, 0),   // Stage06Dremlow

    Numbered(100, 7, 50, 0),  // EXT_common
    Numbered(101, 1, 2, 0),   // EXT_ranking
    Numbered(102, 0, 2, 0),   // EXT_stage01_00
    Numbered(103, 2, 13, 0),  // EXT_stage01_0common
    Numbered(104, 2, 17, 0),  // EXT_stage01_0intro
    Numbered(105, 2, 7, 0),   // EXT_stage01_b00
    Numbered(106, 2, 4, 0),   // EXT_stage01_d00
    Numbered(107, 1, 3, 0),   // EXT_stage01_e00
    Numbered(108, 2, 12, 0),  // EXT_stage01_f00
    Numbered(109, 1, 2, 0),   // EXT_stage01_g00
    Numbered(110, 2, 7, 0),   // EXT_stage01_zboss00
    Numbered(111, 8, 23, 0),  // EXT_stage01_zboss01
    Numbered(112, 0, 4, 0),   // EXT_stage01_zboss02
    Numbered(113, 4, 24, 0),  // EXT_stage02_0common
    Numbered(114, 0, 8, 0),   // EXT_stage02_0intro
    Numbered(115, 3, 8, 0),   // EXT_stage02_b00
    Numbered(116, 7, 34, 0),  // EXT_stage02_zboss00
    Numbered(117, 10, 35, 0), // EXT_stage03_0common
    Numbered(118, 0, 4, 0),   // EXT_stage03_0intro
    Numbered(119, 1, 3, 0),   // EXT_stage03_b00
    Numbered(120, 2, 6, 0),   // EXT_stage03_c00
    Numbered(121, 1, 3, 0),   // EXT_stage03_e00
    Numbered(122, 2, 4, 0),   // EXT_stage03_f00
    Numbered(123, 1, 4, 0),   // EXT_stage03_g00
    Numbered(124, 1, 4, 0),   // EXT_stage03_i00
    Numbered(125, 2, 7, 0),   // EXT_stage03_zboss00
    Numbered(126, 1, 12, 0),  // EXT_stage04_0common
    Numbered(127, 0, 5, 0),   // EXT_stage04_0intro
    Numbered(128, 1, 5, 0),   // EXT_stage04_b00
    Numbered(129, 1, 3, 0),   // EXT_stage04_d00
    Numbered(130, 9, 26, 0),  // EXT_stage04_zboss00
    Numbered(131, 1, 13, 0),  // EXT_stage05_0common
    Numbered(132, 0, 4, 0),   // EXT_stage05_0intro
    Numbered(133, 1, 2, 0),   // EXT_stage05_a00
    Numbered(134, 1, 4, 0),   // EXT_stage05_b00
    Numbered(135, 2, 9, 0),   // EXT_stage06_0common
    Numbered(136, 0, 14, 0),  // EXT_stage06_0intro
    Numbered(137, 0, 2, 0),   // EXT_stage06_b00
    Numbered(138, 3, 3, 0),   // EXT_title
    Numbered(139, 1, 5, 0),   // EXT_tutorial
    Numbered(140, 20, 43, 0), // EXT_zb03a
    Numbered(141, 5, 31, 0),  // EXT_zb05a
    Numbered(142, 29, 29, 0), // EXT_zb06a
    Numbered(143, 1, 4, 0),   // EXT_zm01a
    Numbered(144, 2, 7, 0),   // EXT_zn02a
    Numbered(145, 1, 11, 0),  // EXT_zn03a
    Numbered(146, 0, 1, 0),   // EXT_zn05a
    Numbered(147, 2, 2, 0),   // EXT_zn06a
    Numbered(148, 0, 28, 0),  // EXT_zn09a
    Numbered(149, 1, 3, 0),   // EXT_zn10a
    Numbered(150, 1, 4, 0),   // EXT_zs03a
    Numbered(151, 2, 7, 0),   // EXT_zs05a
    Numbered(152, 0, 1, 0),   // EXT_zt06a
};
