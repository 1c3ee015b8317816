// The small animals' data: their banks and motions, the rows of turns they wander by,
// the lift animal's flip-book tables and the check points it runs between on the
// lift. Constant data, shared by the classes and by the content tools that write and
// check the banks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One row of a wander table: the way to turn (1 left, the yaw growing; 2 straight on;
// 3 right), its rate and its frames. The row with direction 0 and rate -1 ends a table.
struct SZakoMiniDirRow {
    int32_t m_Dir;
    float m_Rate;
    float m_Frames;
};
static_assert(sizeof(SZakoMiniDirRow) == 12);

constexpr int ZM_DIR_ROWS = 20;  // rows before the end row

inline constexpr SZakoMiniDirRow g_ZM01AAI_DirTable[ZM_DIR_ROWS + 1] = {
    {1, 0.6f, 60.0f}, {3, 0.8f, 45.0f}, {2, 0.0f, 15.0f}, {1, 1.2f, 30.0f}, {2, 0.0f, 45.0f}, {3, 0.7f, 60.0f},
    {2, 0.0f, 35.0f}, {1, 0.7f, 50.0f}, {3, 1.0f, 45.0f}, {1, 0.8f, 45.0f}, {3, 0.5f, 60.0f}, {1, 1.0f, 15.0f},
    {2, 0.0f, 40.0f}, {3, 0.8f, 50.0f}, {1, 1.1f, 25.0f}, {2, 0.0f, 30.0f}, {3, 0.7f, 50.0f}, {2, 0.0f, 15.0f},
    {3, 0.8f, 30.0f}, {2, 0.0f, 30.0f}, {0, -1.0f, -1.0f},
};

inline constexpr SZakoMiniDirRow g_ZM02AAI_DirTable[ZM_DIR_ROWS + 1] = {
    {1, 0.6f, 6.0f},  {3, 0.8f, 4.0f},  {2, 0.0f, 12.0f}, {1, 1.2f, 4.0f},  {2, 0.0f, 16.0f}, {3, 0.7f, 2.0f},
    {2, 0.0f, 12.0f}, {1, 0.7f, 5.0f},  {3, 1.0f, 5.0f},  {1, 0.8f, 4.0f},  {3, 0.5f, 6.0f},  {1, 1.0f, 5.0f},
    {2, 0.0f, 12.0f}, {3, 0.8f, 5.0f},  {1, 1.1f, 3.0f},  {2, 0.0f, 10.0f}, {3, 0.7f, 5.0f},  {2, 0.0f, 10.0f},
    {3, 0.8f, 4.0f},  {2, 0.0f, 12.0f}, {0, -1.0f, -1.0f},
};

// ---- ZM01A, the wandering and jump-biting animal (type 30, bank 190) ----

constexpr int32_t ZM01A_BANK = 190;
constexpr int16_t ZM01A_MOT_JUMP[2] = {11, 15};   // by the bite variant
constexpr int16_t ZM01A_MOT_BITE[2] = {12, 16};
constexpr int16_t ZM01A_MOT_FALL[2] = {13, 17};
constexpr int16_t ZM01A_MOT_RUN = 18;
constexpr int16_t ZM01A_FIRST_MOTION = 11;
constexpr int16_t ZM01A_LAST_MOTION = 18;
// The leap's motion is held from this frame on.
constexpr float ZM01A_JUMP_HOLD_FRAME = 39.0f;
constexpr int32_t ZM01A_EFFECT_SET = 30;

// ---- ZM02A, the animal on the stage-2 lift (type 31, bank 191) ----

constexpr int32_t ZM02A_BANK = 191;
constexpr int ZM02A_FLIP_FRAMES = 60;
constexpr int ZM02A_FLIP_MODELS = 2 * ZM02A_FLIP_FRAMES;
// Frame i of the running flip-book shows bank item g_ZM02AAI_ModelTbl[i]; the hit body
// shows the same frame 61 items on (g_ZM02AAI_ModelTbl_Yarare[i]). -1 ends each table.
inline constexpr int32_t g_ZM02AAI_ModelTbl[ZM02A_FLIP_FRAMES + 1] = {
    0,  11, 22, 33, 44, 55, 57, 58, 59, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13,
    14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 34, 35, 36,
    37, 38, 39, 40, 41, 42, 43, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 56, -1,
};
constexpr int32_t ZM02A_YARARE_OFFSET = 61;
constexpr std::array<int32_t, ZM02A_FLIP_FRAMES + 1> ZM02A_YarareTable()
{
    std::array<int32_t, ZM02A_FLIP_FRAMES + 1> t{};
    for (int i = 0; i < ZM02A_FLIP_FRAMES; ++i)
        t[std::size_t(i)] = g_ZM02AAI_ModelTbl[i] + ZM02A_YARARE_OFFSET;
    t[ZM02A_FLIP_FRAMES] = -1;
    return t;
}
inline constexpr std::array<int32_t, ZM02A_FLIP_FRAMES + 1> g_ZM02AAI_ModelTbl_Yarare = ZM02A_YarareTable();
constexpr int32_t ZM02A_MODEL_ITEM(int table, int frame)
{
    return table ? g_ZM02AAI_ModelTbl_Yarare[std::size_t(frame)] : g_ZM02AAI_ModelTbl[frame];
}
// The bank's model items (0-121) come before its motions.
constexpr int32_t ZM02A_MODEL_ITEMS = 122;
constexpr int16_t ZM02A_MOT_APPEAR = 122;
constexpr int16_t ZM02A_MOT_APPEAR_JUMP = 123;
constexpr int16_t ZM02A_MOT_WAIT = 124;

// One check point of the lift's floor, in lift space; link B -1 none.
struct SZakoMiniCheckPoint {
    float m_X;
    float m_Z;
    float m_Radius;
    int32_t m_LinkA;
    int32_t m_LinkB;
    int32_t m_Reserved;
};
static_assert(sizeof(SZakoMiniCheckPoint) == 24);

constexpr int ZM02A_CHECK_POINTS = 8;
inline constexpr SZakoMiniCheckPoint g_fElevChkPnts[ZM02A_CHECK_POINTS] = {
    {18.1f, -63.4f, 6.0f, 1, 3, 0},  {18.1f, -52.0f, 5.0f, 2, -1, 0},  {18.1f, -39.5f, 4.0f, 4, -1, 0},
    {0.0f, -61.2f, 4.0f, 0, -1, 0},  {0.0f, -39.5f, 4.0f, 2, 7, 0},    {-17.8f, -63.4f, 5.0f, 6, -1, 0},
    {-17.8f, -52.0f, 5.0f, 7, -1, 0}, {-17.8f, -39.5f, 5.0f, 4, 6, 0},
};

// ---- ZM03A, the hovering and swooping flyer (type 32, bank 192) ----

constexpr int32_t ZM03A_BANK = 192;
constexpr int16_t ZM03A_MOT_HOVER[4] = {3, 4, 5, 6};
constexpr int16_t ZM03A_MOT_END = 10;
