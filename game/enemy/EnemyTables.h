// The per-type tables built into the program: one row per enemy type 0 to 38 (0-32
// zako, 33-38 the stage bosses), searched by the type in the first word; and the
// damage tables the rows point at. Constant data, readable by the content tools too.
#pragma once

#include <cstdint>

// One row of a damage table: damage, extra damage per damage level, the two level
// thresholds (row 0's serve the whole table) and the points a hit gives.
struct SDamageTblRow {
    // In the tables below the largest value, 37564, is above every m_HP in g_DatafromID, whose
    // highest is 30000 for type 36.
    float m_Damage;
    // Added on top of m_Damage for each level: ZN00A's row 0 has 120 and 25, so two levels up come
    // to 120 + 2 * 25 = 170. A 0 keeps the damage flat whatever the level.
    float m_DamagePlus;
    // Filled in row 0 only; the other nine rows of each table carry 0 here and in m_Level2, which
    // is not a threshold of zero. Row 0 keeps m_Level1 no greater than m_Level2.
    int32_t m_Level1;
    int32_t m_Level2;
    // In every table but ZM01A, row 0 gives 70, rows 3 and 4 give 10 and the rest give nothing.
    int32_t m_Point;
};
// Five 4-byte members with no padding, on 32-bit and 64-bit builds alike, so a reader outside the
// program can step through the rows 20 bytes at a time.
static_assert(sizeof(SDamageTblRow) == 20);

// Shared by types 0 to 4 and 9 and by all six bosses, so a change here reaches twelve types. As
// inline constexpr the table is one object for the whole program, and every file that includes
// this header sees the same address in m_pDamageTbl.
inline constexpr SDamageTblRow g_DamageTbl_ZN00A[10] = {
    {120.0f, 25.0f, 2, 4, 70}, {20.0f, 5.0f, 0, 0, 0}, {20.0f, 5.0f, 0, 0, 0}, {60.0f, 10.0f, 0, 0, 10}, {30.0f, 5.0f, 0, 0, 10},
    {20.0f, 5.0f, 0, 0, 0}, {20.0f, 5.0f, 0, 0, 0}, {37564.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}};
// For types 5 to 7. Its thresholds 1 and 3 are lower than the 2 and 4 of ZN00A, while row 0 starts
// lower, at 90 against 120.
inline constexpr SDamageTblRow g_DamageTbl_ZN02A[10] = {
    {90.0f, 15.0f, 1, 3, 70}, {30.0f, 5.0f, 0, 0, 0}, {30.0f, 5.0f, 0, 0, 0}, {60.0f, 10.0f, 0, 0, 10}, {40.0f, 10.0f, 0, 0, 10},
    {30.0f, 5.0f, 0, 0, 0}, {30.0f, 5.0f, 0, 0, 0}, {37564.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}};
// Used by types 8 and 11, although their hit points are far apart: 320 against 120.
inline constexpr SDamageTblRow g_DamageTbl_ZN03A[10] = {
    {110.0f, 30.0f, 2, 4, 70}, {20.0f, 5.0f, 0, 0, 0}, {20.0f, 5.0f, 0, 0, 0}, {50.0f, 10.0f, 0, 0, 10}, {30.0f, 10.0f, 0, 0, 10},
    {20.0f, 5.0f, 0, 0, 0}, {20.0f, 5.0f, 0, 0, 0}, {37564.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}};
// Used by types 10 and 18, which also share their voices. Row 0 is the second highest of the
// tables that reach a second threshold, at 140 plus 30 a level.
inline constexpr SDamageTblRow g_DamageTbl_ZN05A[10] = {
    {140.0f, 30.0f, 1, 3, 70}, {20.0f, 5.0f, 0, 0, 0}, {20.0f, 5.0f, 0, 0, 0}, {40.0f, 10.0f, 0, 0, 10}, {30.0f, 5.0f, 0, 0, 10},
    {20.0f, 5.0f, 0, 0, 0}, {20.0f, 5.0f, 0, 0, 0}, {37564.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}};
// Used by types 12, 13 and 15 to 17. Rows 1, 2, 5 and 6 are light at 10, but their extra 5 a level
// adds half as much again each time: 10, 15, 20.
inline constexpr SDamageTblRow g_DamageTbl_ZN11A[10] = {
    {100.0f, 25.0f, 2, 4, 70}, {10.0f, 5.0f, 0, 0, 0}, {10.0f, 5.0f, 0, 0, 0}, {40.0f, 10.0f, 0, 0, 10}, {30.0f, 5.0f, 0, 0, 10},
    {10.0f, 5.0f, 0, 0, 0}, {10.0f, 5.0f, 0, 0, 0}, {37564.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}};
// For type 14 alone. Every m_DamagePlus is 0, so the level cannot alter the damage whatever the
// thresholds of 99 do; raising the extra damage here would need usable thresholds as well.
inline constexpr SDamageTblRow g_DamageTbl_ZN10A[10] = {
    {90.0f, 0.0f, 99, 99, 70}, {30.0f, 0.0f, 0, 0, 0}, {30.0f, 0.0f, 0, 0, 0}, {60.0f, 0.0f, 0, 0, 10}, {40.0f, 0.0f, 0, 0, 10},
    {30.0f, 0.0f, 0, 0, 0}, {30.0f, 0.0f, 0, 0, 0}, {37564.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}};
// Used by types 19 and 21 to 23. Thresholds 3 and 6 are the widest apart among the tables whose
// damage grows with the level.
inline constexpr SDamageTblRow g_DamageTbl_ZT01A[10] = {
    {100.0f, 25.0f, 3, 6, 70}, {30.0f, 5.0f, 0, 0, 0}, {30.0f, 5.0f, 0, 0, 0}, {70.0f, 20.0f, 0, 0, 10}, {50.0f, 10.0f, 0, 0, 10},
    {30.0f, 5.0f, 0, 0, 0}, {30.0f, 5.0f, 0, 0, 0}, {37564.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}};
// For type 20 alone. Rows 5 and 6 are weaker here than rows 1 and 2, 10 against 30; in the other
// tables with level growth those four rows are equal.
inline constexpr SDamageTblRow g_DamageTbl_ZT02A[10] = {
    {150.0f, 30.0f, 3, 6, 70}, {30.0f, 5.0f, 0, 0, 0}, {30.0f, 5.0f, 0, 0, 0}, {50.0f, 15.0f, 0, 0, 10}, {40.0f, 10.0f, 0, 0, 10},
    {10.0f, 5.0f, 0, 0, 0}, {10.0f, 5.0f, 0, 0, 0}, {37564.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}};
// For type 24 alone, with flat damage. It is the one table where row 3 is stronger than row 0, 100
// against 60, so do not assume row 0 is the heaviest.
inline constexpr SDamageTblRow g_DamageTbl_ZT06A[10] = {
    {60.0f, 0.0f, 99, 99, 70}, {20.0f, 0.0f, 0, 0, 0}, {20.0f, 0.0f, 0, 0, 0}, {100.0f, 0.0f, 0, 0, 10}, {20.0f, 0.0f, 0, 0, 10},
    {20.0f, 0.0f, 0, 0, 0}, {20.0f, 0.0f, 0, 0, 0}, {37564.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}};
// Used by types 25 and 27. Row 7 is 9999 here, not 37564: still far above their 160 and 130 hit
// points, but below the 25000 and 30000 of types 34 and 36 should a row of theirs ever point here.
inline constexpr SDamageTblRow g_DamageTbl_ZS01A[10] = {
    {100.0f, 25.0f, 1, 3, 70}, {10.0f, 5.0f, 0, 0, 0}, {10.0f, 5.0f, 0, 0, 0}, {40.0f, 10.0f, 0, 0, 10}, {20.0f, 5.0f, 0, 0, 10},
    {10.0f, 5.0f, 0, 0, 0}, {10.0f, 5.0f, 0, 0, 0}, {9999.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}};
// For type 26 alone, whose 210 hit points take three row 0 hits at the base 80: 80, 160, 240.
inline constexpr SDamageTblRow g_DamageTbl_ZS02A[10] = {
    {80.0f, 20.0f, 1, 3, 70}, {20.0f, 5.0f, 0, 0, 0}, {20.0f, 5.0f, 0, 0, 0}, {60.0f, 15.0f, 0, 0, 10}, {40.0f, 5.0f, 0, 0, 10},
    {20.0f, 5.0f, 0, 0, 0}, {20.0f, 5.0f, 0, 0, 0}, {37564.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}};
// For type 28 alone. Rows 8 and 9 do damage here, 5 plus 5 a level, where all the other tables
// hold 0.
inline constexpr SDamageTblRow g_DamageTbl_ZS04A[10] = {
    {100.0f, 20.0f, 1, 3, 70}, {10.0f, 5.0f, 0, 0, 0}, {10.0f, 5.0f, 0, 0, 0}, {80.0f, 15.0f, 0, 0, 10}, {50.0f, 10.0f, 0, 0, 10},
    {10.0f, 5.0f, 0, 0, 0}, {10.0f, 5.0f, 0, 0, 0}, {37564.0f, 0.0f, 0, 0, 0}, {5.0f, 5.0f, 0, 0, 0}, {5.0f, 5.0f, 0, 0, 0}};
// For type 29 alone. The base values match ZS01A in rows 0 to 6, but with no extra damage, so the
// two drift apart as soon as the level rises.
inline constexpr SDamageTblRow g_DamageTbl_ZS05A[10] = {
    {100.0f, 0.0f, 99, 99, 70}, {10.0f, 0.0f, 0, 0, 0}, {10.0f, 0.0f, 0, 0, 0}, {40.0f, 0.0f, 0, 0, 10}, {20.0f, 0.0f, 0, 0, 10},
    {10.0f, 0.0f, 0, 0, 0}, {10.0f, 0.0f, 0, 0, 0}, {37564.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}};
// Used by types 30 to 32. Just rows 0 and 1 hurt, and their 37564 is more than the 9300 to 9700
// hit points of those types; the other rows do nothing, and no row gives points.
inline constexpr SDamageTblRow g_DamageTbl_ZM01A[10] = {
    {37564.0f, 0.0f, 1, 99, 0}, {37564.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0},
    {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}, {0.0f, 0.0f, 0, 0, 0}};

// A sound-effect id: package number and cue.
constexpr int32_t EnemyVoice(int package, int cue) { return package * 65536 + cue; }

// Rows are filled by position, so the order of the fields is part of the data. Swapping two fields
// of the same kind, such as two of the rates, still compiles and silently changes every enemy.
struct SDatafromID {
    // Kept equal to the row's index, 0 to 38 with no gap or duplicate, so a search by type and a
    // direct index reach the same row.
    int32_t m_Type;
    // Not always the bank of the models: types 0 to 2 all move with bank 193, while g_ModelfromID
    // takes their models from 193, 194 and 195.
    int32_t m_MotionBank;   // the type's default motion bank
    // Runs from 1 for type 38 to 30000 for type 36.
    float m_HP;
    // Set to 1 for types 30 to 32 only.
    int32_t m_bCenterFromPos;
    // Points at the first of ten rows in static storage. The pointer carries no length, so a
    // reader must keep its row number within 0 to 9. No row leaves it null, and nobody frees it.
    const SDamageTblRow* m_pDamageTbl;
    // Between 0 and 0.5. Every type with 0 here also has 0 in m_GachaLimitTime and 1.0 in
    // m_CatchFactor; change the three together.
    float m_CatchRate;
    // Between 0 and 1.0, the top being type 9.
    float m_DashRate;
    // Between 0 and 0.4, and independent of m_CatchRate: type 20 has 0 there but 0.4 here.
    float m_ThrowRate;
    // 16 for the bosses and 0 for the zako whose m_CatchRate is 0; the other zako have 8 to 14.
    int32_t m_GaugeClass;
    float m_CatchFactor;
    // 0 goes with an m_CatchRate of 0; otherwise the values run from 99 to 180.
    float m_GachaLimitTime;
    // 18 to 99 for the zako; all the bosses have 999.
    float m_AttackDist;
    // Slots go by meaning, not by cue number: type 10 has cues 0, 1, 3, 2. An id holds the package
    // above the low 16 bits, so EnemyVoice(17, 1) is 17 * 65536 + 1 = 1114113. As 0 means none,
    // package 0 with cue 0 cannot be named.
    int32_t m_Voice[4];     // wait, small, medium and large damage; 0 none
    // 1 to 8 per type, even among types that share a damage table: types 5, 6 and 7 have 2, 3 and
    // 6.
    int32_t m_BloodLevel;
    int32_t m_DeadEffect;   // -1 none
};
// With 4-byte pointers the row is 18 words, 72 bytes. An 8-byte pointer makes it 76, padded to 80,
// so the check applies to 32-bit builds only and code must use sizeof, never a fixed 72.
static_assert(sizeof(SDatafromID) == 18 * 4 || sizeof(void*) != 4);

// Also filled by position, and as all ten words are int32_t the compiler cannot notice two swapped
// columns.
struct SModelfromID {
    int32_t m_Type;
    // Types 30 to 38 have none.
    int32_t m_PartsTable;   // -1 none
    // Differs from m_PartBank for types 5, 8 and 9, which take this object from bank 196 and their
    // parts from 198, 201 and 202; such a type needs both banks loaded.
    int32_t m_ModelBank;    // the motion object
    int32_t m_ModelItem;
    int32_t m_PartBank;
    // 0 is a real item, so test for a negative number, not for zero. An item may repeat: type 2
    // shows item 0 in all three places, and equal alternatives such as 4, 4 make the choice
    // between them moot.
    int32_t m_PartItem[5];  // three display objects, two alternatives; negative none
};
// No pointer among the ten words, so unlike SDatafromID this size holds on every build.
static_assert(sizeof(SModelfromID) == 10 * 4);

// Types 0 to 38. Both tables use it as their bound: a surplus row fails to compile, but a missing
// one is filled with zeros and would pass for type 0 with a null damage table. Add the rows to
// both tables when raising it.
constexpr int ENEMY_TYPE_NUM = 39;

// A new type needs a row here and one at the same index in g_ModelfromID.
inline constexpr SDatafromID g_DatafromID[ENEMY_TYPE_NUM] = {
    {0, 193, 90.0f, 0, g_DamageTbl_ZN00A, 0.25f, 0.35f, 0.25f, 11, 0.6f, 99.0f, 20.0f, {EnemyVoice(17, 0), EnemyVoice(17, 1), EnemyVoice(17, 2), EnemyVoice(17, 3)}, 1, 31},
    {1, 193, 130.0f, 0, g_DamageTbl_ZN00A, 0.3f, 0.5f, 0.2f, 12, 0.6f, 99.0f, 20.0f, {EnemyVoice(17, 0), EnemyVoice(17, 1), EnemyVoice(17, 2), EnemyVoice(17, 3)}, 1, 31},
    {2, 193, 40.0f, 0, g_DamageTbl_ZN00A, 0.25f, 0.35f, 0.25f, 13, 0.6f, 99.0f, 20.0f, {EnemyVoice(17, 0), EnemyVoice(17, 1), EnemyVoice(17, 2), EnemyVoice(17, 3)}, 1, 31},
    {3, 196, 150.0f, 0, g_DamageTbl_ZN00A, 0.15f, 0.5f, 0.4f, 11, 1.06f, 180.0f, 20.0f, {EnemyVoice(18, 0), EnemyVoice(18, 1), EnemyVoice(18, 2), EnemyVoice(18, 3)}, 1, 32},
    {4, 196, 40.0f, 0, g_DamageTbl_ZN00A, 0.15f, 0.6f, 0.4f, 14, 1.06f, 180.0f, 20.0f, {EnemyVoice(18, 0), EnemyVoice(18, 1), EnemyVoice(18, 2), EnemyVoice(18, 3)}, 1, 32},
    {5, 198, 150.0f, 0, g_DamageTbl_ZN02A, 0.3f, 0.8f, 0.0f, 9, 1.0f, 99.0f, 28.0f, {EnemyVoice(19, 0), EnemyVoice(19, 1), EnemyVoice(19, 2), EnemyVoice(19, 3)}, 2, 31},
    {6, 198, 120.0f, 0, g_DamageTbl_ZN02A, 0.2f, 0.9f, 0.0f, 9, 1.0f, 99.0f, 28.0f, {EnemyVoice(19, 0), EnemyVoice(19, 1), EnemyVoice(19, 2), EnemyVoice(19, 3)}, 3, 31},
    {7, 198, 200.0f, 0, g_DamageTbl_ZN02A, 0.2f, 0.7f, 0.0f, 9, 1.0f, 99.0f, 28.0f, {EnemyVoice(19, 0), EnemyVoice(19, 1), EnemyVoice(19, 2), EnemyVoice(19, 3)}, 6, 31},
    {8, 201, 320.0f, 0, g_DamageTbl_ZN03A, 0.0f, 0.5f, 0.0f, 0, 1.0f, 0.0f, 20.0f, {EnemyVoice(20, 4), EnemyVoice(20, 0), EnemyVoice(20, 2), EnemyVoice(20, 3)}, 1, 33},
    {9, 196, 90.0f, 0, g_DamageTbl_ZN00A, 0.5f, 1.0f, 0.2f, 11, 1.06f, 180.0f, 20.0f, {EnemyVoice(18, 0), EnemyVoice(18, 1), EnemyVoice(18, 2), EnemyVoice(18, 3)}, 1, 32},
    {10, 203, 90.0f, 0, g_DamageTbl_ZN05A, 0.3f, 0.6f, 0.15f, 11, 1.0f, 151.0f, 20.0f, {EnemyVoice(21, 0), EnemyVoice(21, 1), EnemyVoice(21, 3), EnemyVoice(21, 2)}, 7, 31},
    {11, 204, 120.0f, 0, g_DamageTbl_ZN03A, 0.2f, 0.25f, 0.15f, 10, 1.0f, 99.0f, 20.0f, {EnemyVoice(22, 0), EnemyVoice(22, 3), EnemyVoice(22, 2), EnemyVoice(22, 5)}, 1, 31},
    {12, 205, 110.0f, 0, g_DamageTbl_ZN11A, 0.2f, 0.4f, 0.2f, 12, 0.6f, 148.0f, 20.0f, {EnemyVoice(23, 3), EnemyVoice(23, 0), EnemyVoice(23, 2), EnemyVoice(23, 1)}, 1, 31},
    {13, 206, 100.0f, 0, g_DamageTbl_ZN11A, 0.1f, 0.2f, 0.0f, 12, 1.0f, 140.0f, 20.0f, {EnemyVoice(24, 0), EnemyVoice(24, 2), EnemyVoice(24, 3), EnemyVoice(24, 1)}, 1, 31},
    {14, 207, 340.0f, 0, g_DamageTbl_ZN10A, 0.0f, 0.0f, 0.0f, 0, 1.0f, 0.0f, 23.0f, {EnemyVoice(25, 3), EnemyVoice(25, 2), EnemyVoice(25, 1), EnemyVoice(25, 0)}, 8, 31},
    {15, 208, 110.0f, 0, g_DamageTbl_ZN11A, 0.1f, 0.5f, 0.35f, 11, 0.6f, 99.0f, 20.0f, {EnemyVoice(26, 2), EnemyVoice(26, 1), EnemyVoice(26, 0), EnemyVoice(26, 3)}, 1, 31},
    {16, 208, 120.0f, 0, g_DamageTbl_ZN11A, 0.4f, 0.5f, 0.2f, 13, 0.6f, 99.0f, 20.0f, {EnemyVoice(26, 2), EnemyVoice(26, 1), EnemyVoice(26, 0), EnemyVoice(26, 3)}, 1, 31},
    {17, 208, 120.0f, 0, g_DamageTbl_ZN11A, 0.4f, 0.5f, 0.2f, 13, 0.6f, 99.0f, 20.0f, {EnemyVoice(26, 2), EnemyVoice(26, 1), EnemyVoice(26, 0), EnemyVoice(26, 3)}, 1, 31},
    {18, 188, 90.0f, 0, g_DamageTbl_ZN05A, 0.5f, 0.0f, 0.0f, 9, 1.0f, 158.0f, 50.0f, {EnemyVoice(21, 0), EnemyVoice(21, 1), EnemyVoice(21, 3), EnemyVoice(21, 2)}, 7, 34},
    {19, 228, 230.0f, 0, g_DamageTbl_ZT01A, 0.4f, 0.65f, 0.4f, 11, 1.0f, 122.0f, 29.0f, {EnemyVoice(32, 2), EnemyVoice(32, 0), EnemyVoice(32, 3), EnemyVoice(32, 1)}, 1, 37},
    {20, 229, 390.0f, 0, g_DamageTbl_ZT02A, 0.0f, 0.6f, 0.4f, 0, 1.0f, 0.0f, 29.0f, {EnemyVoice(33, 2), EnemyVoice(33, 4), EnemyVoice(33, 4), EnemyVoice(33, 3)}, 6, 37},
    {21, 230, 310.0f, 0, g_DamageTbl_ZT01A, 0.3f, 0.0f, 0.0f, 12, 1.0f, 130.0f, 22.0f, {EnemyVoice(34, 0), EnemyVoice(34, 4), EnemyVoice(34, 3), EnemyVoice(34, 2)}, 1, 38},
    {22, 231, 360.0f, 0, g_DamageTbl_ZT01A, 0.35f, 0.75f, 0.4f, 14, 0.5f, 130.0f, 29.0f, {EnemyVoice(35, 3), EnemyVoice(35, 2), EnemyVoice(35, 1), EnemyVoice(35, 0)}, 1, 38},
    {23, 232, 210.0f, 0, g_DamageTbl_ZT01A, 0.2f, 0.0f, 0.0f, 8, 1.0f, 102.0f, 26.0f, {EnemyVoice(36, 1), EnemyVoice(36, 3), EnemyVoice(36, 0), EnemyVoice(36, 2)}, 1, 38},
    {24, 233, 420.0f, 0, g_DamageTbl_ZT06A, 0.25f, 0.0f, 0.0f, 14, 1.0f, 122.0f, 18.0f, {EnemyVoice(37, 1), EnemyVoice(37, 2), EnemyVoice(37, 3), EnemyVoice(37, 0)}, 8, 38},
    {25, 222, 160.0f, 0, g_DamageTbl_ZS01A, 0.2f, 0.0f, 0.0f, 12, 1.0f, 120.0f, 55.0f, {EnemyVoice(27, 3), EnemyVoice(27, 2), EnemyVoice(27, 1), EnemyVoice(27, 0)}, 4, 35},
    {26, 223, 210.0f, 0, g_DamageTbl_ZS02A, 0.3f, 0.0f, 0.0f, 10, 1.0f, 100.0f, 55.0f, {EnemyVoice(28, 0), EnemyVoice(28, 1), EnemyVoice(28, 2), EnemyVoice(28, 3)}, 2, 36},
    {27, 224, 130.0f, 0, g_DamageTbl_ZS01A, 0.0f, 0.0f, 0.0f, 0, 1.0f, 0.0f, 55.0f, {EnemyVoice(29, 0), EnemyVoice(29, 4), EnemyVoice(29, 3), EnemyVoice(29, 2)}, 1, 35},
    {28, 225, 150.0f, 0, g_DamageTbl_ZS04A, 0.0f, 0.0f, 0.0f, 0, 1.0f, 0.0f, 99.0f, {EnemyVoice(30, 1), EnemyVoice(30, 2), EnemyVoice(30, 4), EnemyVoice(30, 3)}, 5, 35},
    {29, 226, 240.0f, 0, g_DamageTbl_ZS05A, 0.0f, 0.0f, 0.0f, 0, 1.0f, 0.0f, 55.0f, {EnemyVoice(25, 3), EnemyVoice(25, 2), EnemyVoice(25, 1), EnemyVoice(25, 0)}, 8, 35},
    {30, 190, 9300.0f, 1, g_DamageTbl_ZM01A, 0.0f, 0.0f, 0.0f, 0, 1.0f, 0.0f, 50.0f, {0, 0, 0, EnemyVoice(14, 0)}, 1, -1},
    {31, 191, 9500.0f, 1, g_DamageTbl_ZM01A, 0.0f, 0.0f, 0.0f, 0, 1.0f, 0.0f, 50.0f, {0, 0, 0, EnemyVoice(15, 0)}, 1, 39},
    {32, 192, 9700.0f, 1, g_DamageTbl_ZM01A, 0.0f, 0.0f, 0.0f, 0, 1.0f, 0.0f, 50.0f, {0, 0, 0, EnemyVoice(16, 0)}, 5, 40},
    {33, 182, 250.0f, 0, g_DamageTbl_ZN00A, 0.0f, 0.0f, 0.0f, 16, 1.0f, 0.0f, 999.0f, {0, 0, 0, 0}, 1, -1},
    {34, 183, 25000.0f, 0, g_DamageTbl_ZN00A, 0.0f, 0.0f, 0.0f, 16, 1.0f, 0.0f, 999.0f, {0, 0, 0, 0}, 1, -1},
    {35, 184, 1000.0f, 0, g_DamageTbl_ZN00A, 0.0f, 0.0f, 0.0f, 16, 1.0f, 0.0f, 999.0f, {0, 0, 0, 0}, 1, -1},
    {36, 185, 30000.0f, 0, g_DamageTbl_ZN00A, 0.0f, 0.0f, 0.0f, 16, 1.0f, 0.0f, 999.0f, {0, 0, 0, 0}, 1, -1},
    {37, 186, 240.0f, 0, g_DamageTbl_ZN00A, 0.0f, 0.0f, 0.0f, 16, 1.0f, 0.0f, 999.0f, {0, 0, 0, 0}, 1, -1},
    {38, 187, 1.0f, 0, g_DamageTbl_ZN00A, 0.0f, 0.0f, 0.0f, 16, 1.0f, 0.0f, 999.0f, {0, 0, 0, 0}, 1, -1},
};

// Model numbers are the bank's 3D objects in order (a bank's models, not its items).
inline constexpr SModelfromID g_ModelfromID[ENEMY_TYPE_NUM] = {
    {0, 1, 193, 0, 193, {0, 1, 2, 4, 4}},
    {1, 1, 194, 0, 194, {0, 1, 2, 3, 3}},
    {2, 1, 195, 0, 195, {0, 0, 0, 4, 4}},
    {3, 2, 196, 0, 196, {5, 6, 7, 8, 8}},
    {4, 2, 197, 0, 197, {5, 5, 5, 8, 8}},
    {5, 3, 196, 0, 198, {0, 1, 2, 3, 0}},
    {6, 3, 199, 0, 199, {0, 1, 2, 3, 0}},
    {7, 3, 200, 0, 200, {0, 1, 2, 3, 0}},
    {8, 4, 196, 0, 201, {0, 2, 3, -1, -1}},
    {9, 5, 196, 0, 202, {0, 1, 2, 3, 3}},
    {10, 1, 203, 3, 203, {0, 1, 2, 3, 3}},
    {11, 1, 204, 0, 204, {0, 1, 1, 2, 2}},
    {12, 1, 205, 0, 205, {0, 1, 1, 2, 2}},
    {13, 1, 206, 0, 206, {0, 1, 1, 2, 2}},
    {14, 1, 207, 0, 207, {0, 0, 0, -1, -1}},
    {15, 1, 208, 0, 208, {0, 1, 2, -1, -1}},
    {16, 1, 209, 0, 209, {0, 1, 2, -1, -1}},
    {17, 1, 209, 0, 209, {0, 1, 2, -1, -1}},
    {18, 15, 188, 3, 188, {0, 1, 2, 3, 3}},
    {19, 12, 228, 0, 228, {1, 2, 3, -1, -1}},
    {20, 13, 229, 0, 229, {3, 4, 5, -1, -1}},
    {21, 1, 230, 2, 230, {2, 3, 4, 5, 5}},
    {22, 1, 231, 4, 231, {0, 1, 2, 3, 3}},
    {23, 1, 232, 0, 232, {0, 1, 2, -1, -1}},
    {24, 1, 233, 0, 233, {0, 0, 0, -1, -1}},
    {25, 7, 222, 0, 222, {0, 1, 2, -1, -1}},
    {26, 8, 223, 0, 223, {0, 1, 2, -1, -1}},
    {27, 9, 224, 0, 224, {0, 1, 2, -1, -1}},
    {28, 10, 225, 0, 225, {0, 1, 2, -1, -1}},
    {29, 7, 226, 0, 226, {0, 0, 0, -1, -1}},
    {30, -1, 190, 0, 190, {0, 1, -1, -1, -1}},
    {31, -1, 191, 0, 191, {0, -1, -1, -1, -1}},
    {32, -1, 192, 0, 192, {0, 1, -1, -1, -1}},
    {33, -1, 182, 7, 182, {7, -1, -1, -1, -1}},
    {34, -1, 183, 0, 183, {0, -1, -1, -1, -1}},
    {35, -1, 184, 0, 184, {0, -1, -1, -1, -1}},
    {36, -1, 185, 0, 185, {0, -1, -1, -1, -1}},
    {37, -1, 186, 0, 186, {0, -1, -1, -1, -1}},
    {38, -1, 187, 8, 187, {8, -1, -1, -1, -1}},
};
