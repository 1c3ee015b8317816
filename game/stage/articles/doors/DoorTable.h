// The door table: per door type its flags, open and close motions (bank, item and the
// frames the door plays), the material and corners of up to four collision quads on
// the model's nodes or at the placement, and the effect it starts on opening. Plain
// data, so that the content kit writes the doors' motions from the same rows.
#pragma once

#include <cstdint>

// Quad nodes: a quad fixed to the placement (colliding only while closed), or none.
constexpr int DOOR_QUAD_FIXED = -2;
constexpr int DOOR_QUAD_NONE = -1;
constexpr int DOOR_QUADS = 4;
constexpr int DOOR_TABLE_ROWS = 49;

// One row of the door table: 64 words, as the table is typed in.
struct DoorMotionRow {
    struct Motion {
        int32_t bank, item;   // -1 in either: none
        int32_t start, end;   // -1: the motion's own first or last frame
    };
    struct Quad {
        int32_t node;          // DOOR_QUAD_FIXED, DOOR_QUAD_NONE or a node of the model
        float p[4][3];         // top-left, bottom-left, top-right, bottom-right from the front
    };
    int32_t type;
    int32_t flags;
    Motion open;
    Motion close;
    int32_t material;
    Quad quad[DOOR_QUADS];
    int32_t effect; // trunk of the stage effect set started on opening; -1 none
};
static_assert(sizeof(DoorMotionRow) == 64 * 4);

namespace doortable {

using Row = DoorMotionRow;

constexpr Row::Motion M(int bank, int item, int start = -1, int end = -1) { return {bank, item, start, end}; }
constexpr Row::Motion kNoMotion{-1, -1, -1, -1};
constexpr Row::Quad kNoQuad{DOOR_QUAD_NONE, {}};

constexpr Row::Quad Q(int node, float ax, float ay, float az, float bx, float by, float bz, float cx, float cy,
                      float cz, float dx, float dy, float dz)
{
    return {node, {{ax, ay, az}, {bx, by, bz}, {cx, cy, cz}, {dx, dy, dz}}};
}
// An upright quad from (x0, z0) to (x1, z1) between the heights `top` and `bottom`.
constexpr Row::Quad U(int node, float x0, float z0, float x1, float z1, float top, float bottom = 0.0f)
{
    return Q(node, x0, top, z0, x0, bottom, z0, x1, top, z1, x1, bottom, z1);
}
constexpr Row R(int type, int flags, Row::Motion open, Row::Motion close, int material, Row::Quad q0 = kNoQuad,
                Row::Quad q1 = kNoQuad, int effect = -1)
{
    return {type, flags, open, close, material, {q0, q1, kNoQuad, kNoQuad}, effect};
}

constexpr int F = DOOR_QUAD_FIXED;

inline constexpr DoorMotionRow kTable[DOOR_TABLE_ROWS] = {
    R(8, 0, M(121, 10), kNoMotion, 7, U(0, -18, 0, 18, 0, 40)),
    R(9, 0, M(129, 62, -1, 30), M(129, 62, 30, -1), 7, U(1, 0, 10, 0, 0, 25), U(2, 0, 0, 0, -10, 25)),
    R(10, 0, M(129, 59, -1, 30), M(129, 59, 30, -1), 7, U(1, 0, 0, 0, 15, 25)),
    R(13, 0, M(129, 66), kNoMotion, 7, U(1, -41, 0, 0, 0, 40)),
    R(14, 0, M(129, 70), M(129, 71), 7),
    R(11, 0, M(133, 16), kNoMotion, 7, U(F, -12, 0, 12, 0, 23), kNoQuad, 3),
    R(12, 0, M(133, 15), kNoMotion, 7, U(0, 0, 9, 0, -9, 22, -9), kNoQuad, 4),
    R(1, 2, M(111, 81), M(111, 79), 7, U(1, 1, 0, -15, 0, 33), U(2, 15, 0, -1, 0, 33)),
    R(2, 2, M(111, 81), M(111, 79), 7, U(1, -15, 0, 1, 0, 33, -1), U(2, -1, 0, 15, 0, 33, -1)),
    R(3, 0, M(111, 81), M(111, 79), 7, U(1, 1, 0, -15, 0, 33, -1), U(2, 0, -15, 0, 1, 33, -1)),
    R(4, 0, M(111, 81), M(111, 79), 7, U(1, -15, 0, 1, 0, 33, -1), U(2, 0, 1, 0, -15, 33, -1)),
    R(5, 0, M(111, 81), M(111, 79), 7, U(1, 0, 1, 0, -15, 33, -1), U(2, -15, 0, 1, 0, 33, -1)),
    R(6, 0, M(117, 17), kNoMotion, 7),
    R(7, 0, M(122, 31), kNoMotion, 7, Q(F, 22, 0, 22, 22, 0, -22, -22, 0, 22, -22, 0, -22)),
    R(15, 0, M(129, 65), kNoMotion, 7, U(F, 0, 0, 40, 0, 40)),
    R(16, 1, M(136, 9), kNoMotion, 7, U(1, 1, 0, -13, 0, 13.5f, -12.5f), U(2, -13, 0, 1, 0, 13.5f, -12.5f)),
    R(17, 1, M(145, 8), kNoMotion, 7, Q(1, 0, 0, 8, 8, 0, 8, 0, 0, -8, 8, 0, -8)),
    R(18, 1, M(145, 9), kNoMotion, 7, Q(1, 0, 0, 8, 8, 0, 8, 0, 0, -8, 8, 0, -8)),
    R(19, 0, M(146, 5), kNoMotion, 7, U(0, -17, 0, 0, 0, 27)),
    R(20, 0, M(153, 90), kNoMotion, 7, U(0, 0, 0, -11, 0, 21)),
    R(21, 1, M(148, 7), kNoMotion, 7, U(0, 0, 9, 0, 0, 20)),
    R(22, 0, M(148, 6), kNoMotion, 7, U(0, 0, 0, 0, 12, 20)),
    R(23, 0, M(149, 9), kNoMotion, 7, U(0, -15, 0, 15, 0, 20)),
    R(24, 0, M(152, 4), kNoMotion, 7, U(0, 0, 0, 0, -13, 26)),
    R(25, 0, M(152, 5), kNoMotion, 7, U(0, 0, 13, 0, 0, 26)),
    R(25, 0, M(152, 5), kNoMotion, 7, U(0, 0, 13, 0, 0, 26)),
    R(26, 4, M(154, 42), kNoMotion, 13, U(F, -19, 0, 0, 0, 20)),
    R(27, 0, M(159, 13), kNoMotion, 14, U(0, -8, 0, 8, 0, 23)),
    R(28, 0, M(158, 16), kNoMotion, 7, U(4, 0, -10, 0, 10, 20)),
    R(29, 0, M(158, 14), M(158, 15), 7, U(0, 0, 0, -18, 0, 22)),
    R(30, 0, M(156, 3), kNoMotion, 7, U(0, 0, 0, 13, 0, 22)),
    R(31, 0, M(157, 29), kNoMotion, 7, U(0, -11, 0, 0, 0, 21)),
    R(32, 0, M(159, 15), kNoMotion, 7, U(0, -11, 0, 0, 0, 21)),
    R(33, 0, M(157, 26), M(157, 31), 7, U(0, -18, 0, 18, 0, 40)),
    R(34, 0, kNoMotion, M(157, 24), 7, U(0, -18, 0, 18, 0, 40)),
    R(35, 1, M(160, 50), kNoMotion, 7, U(0, 0, 0, 0, 7, 26)),
    R(36, 1, M(160, 51), kNoMotion, 7, U(0, 0, -7, 0, 0, 26)),
    R(37, 0, M(167, 22), kNoMotion, 7, U(0, -18, 0, 18, 0, 40)),
    R(38, 0, M(167, 20), kNoMotion, 7, U(0, -18, 0, 18, 0, 40)),
    R(39, 0, M(169, 51), kNoMotion, 7),
    R(40, 0, M(169, 51), kNoMotion, 7),
    R(41, 2, M(169, 49), M(169, 48), 7, U(1, 1, 0, -12, 0, 30), U(2, 12, 0, -1, 0, 30)),
    R(42, 6, M(174, 17), kNoMotion, 7, U(F, 17, 0, -17, 0, 22), kNoQuad, 1),
    R(43, 4, M(174, 18), kNoMotion, 13, Q(F, -25, 0, -55, -25, 0, -19, 0, 0, -55, 0, 0, -19)),
    R(44, 0, M(121, 11), kNoMotion, 7, U(0, 0, 12, 0, 0, 12, -12)),
    R(45, 0, M(150, 12), kNoMotion, 7, U(1, 0, 13, 0, -13, 26)),
    R(46, 0, M(111, 88, -1, 29), M(111, 83), 7, U(0, 0, 12, 0, 0, 25)),
    R(48, 0, M(133, 14), kNoMotion, 15, U(F, -6, -53, -6, 53, 24, -10)),
    R(47, 0, kNoMotion, kNoMotion, 7, Q(F, -10, 0, -10, -10, 0, 10, 10, 0, -10, 10, 0, 10)),
};

} // namespace doortable

// The door table: rows by door type (the last row of a type rules).
inline constexpr const DoorMotionRow (&DoorMotionTable)[DOOR_TABLE_ROWS] = doortable::kTable;
