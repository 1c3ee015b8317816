/*
 * Runs the stage-3 boss as a table-driven state machine: a cell names a motion, a placement, an
 * attack frame and groups of condition and action, and ExecSubState works through the current cell
 * on each pass. GoToCell enters a cell and EntryEffects then applies its flags, while many
 * conditions read the camera motion's frame, so the fight keeps step with the camera. Hits arrive
 * apart from this through ColliHitMsg, which drains a cancel gauge and sets m_CancelSuccess for
 * the cells to react to. NewCancelGauge must arm a gauge and its life line before life can fall
 * past the previous line. Effects, held missiles and the saw object hang on the boss's matrices
 * and are stepped in EnemyMain and drawn in Draw.
 */
#include "game/bosses/stage3/Boss3AI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage3/Boss3Effect.h"
#include "game/bosses/stage3/Boss3Missile.h"
#include "game/bosses/stage3/BossStage3.h"
#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/enemy/EnemyHit.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "utility/mistrel/AckTrunk.h"

// Mirrors m_Cell: GoToCell writes both together, so a jump made in some other way would leave this
// one stale.
int32_t g_St3BossSubState = 0;

namespace {

// The trigger half of a group. What i and f mean depends on kind: a camera frame in i, or a choice
// of point in i with a distance in f.
struct Cond {
    int32_t kind, i;
    float f;
};
struct Act {
    int32_t kind, i, i2;
    float f1, f2;
};
struct Tr {
    Cond c;
    Act a;
};

constexpr Cond kAlways{ST3COND_ALWAYS, 0, 0.0f};
constexpr Cond kEnd{ST3COND_MOTION_END, 0, 0.0f};
constexpr Cond kCamEnd{ST3COND_CAMERA_END, 0, 0.0f};
constexpr Cond kCancelled{ST3COND_CANCELLED, 0, 0.0f};
constexpr Cond kNotHolding{ST3COND_NOT_HOLDING, 0, 0.0f};
// Holds from the given camera frame onward, not just on it, so a pass that skips the exact frame
// still triggers.
constexpr Cond Cam(int frame) { return {ST3COND_CAMERA_FRAME, frame, 0.0f}; }
// The -1 picks point a of Regions as the one to measure from; NearB's 0 picks point b, and that
// test also passes once the boss is beyond b in z.
constexpr Cond NearA(float d) { return {ST3COND_NEAR, -1, d}; }
constexpr Cond NearB(float d) { return {ST3COND_NEAR, 0, d}; }

// The second cell of -1 turns the random choice off, so p is not looked at.
constexpr Act Go(int c) { return {ST3ACT_GO, c, -1, 0.0f, 0.0f}; }
// Goes to c with probability p, otherwise to c2. Action draws v from 0.00 to 0.99 and takes c2
// when p <= v: with p = 0.5, the 50 values 0.00 to 0.49 give c and the 50 from 0.50 to 0.99 give
// c2.
constexpr Act GoOr(int c, float p, int c2) { return {ST3ACT_GO, c, c2, p, 0.0f}; }
// p is the gauge's size and q the life line, both as fractions of m_MaxHP. In the cell table each
// q lies one p below the previous q (0.75, 0.5, 0.45, 0.4 down to 0.25), so a gauge covers just
// the life between two lines; change one pair and its neighbours must follow.
constexpr Act Cancel(float p, float q) { return {ST3ACT_CANCEL_FRACTION, 0, 0, p, q}; }
// The gauge as an absolute amount of damage; the life line is worked out from the life left when
// the action runs.
constexpr Act CancelHp(float n) { return {ST3ACT_CANCEL_AMOUNT, 0, 0, n, 0.0f}; }
constexpr Act kShowCancel{ST3ACT_SHOW_CANCEL, 0, 0, 0.0f, 0.0f};
constexpr Act Camera(int n) { return {ST3ACT_CAMERA, n, 0, 0.0f, 0.0f}; }
constexpr Act CameraBlended(int n) { return {ST3ACT_CAMERA_BLENDED, n, 0, 0.0f, 0.0f}; }
constexpr Act WaitFlag(int n) { return {ST3ACT_WAIT_FLAG, n, 0, 0.0f, 0.0f}; }
constexpr Act kScroll{ST3ACT_SCROLL, 0, 0, 0.0f, 0.0f};
constexpr Act kSawOn{ST3ACT_SAW_ON, 0, 0, 0.0f, 0.0f};
constexpr Act kSawOff{ST3ACT_SAW_OFF, 0, 0, 0.0f, 0.0f};

// Must list the motions in the same order as m_UseMotionTable: Cell stores the index found here,
// and GoToCell uses that index to read the motion number back from the other table.
constexpr int kMotionNumbers[ST3BOSS_MOTION_ROWS] = {7,  8,  9,  10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22,
                                                      23, 25, 26, 27, 28, 29, 30, 31, 32, 35, 36, 37, 38, 39};

// Turns a motion number into its row, so the cell table can be written with motion numbers: 17
// gives row 9. A negative number means no motion and gives -1, on which GoToCell leaves the
// running motion alone.
constexpr int MotionRow(int motion)
{
    if (motion < 0)
        return -1;
    for (int i = 0; i < ST3BOSS_MOTION_ROWS; ++i)
        if (kMotionNumbers[i] == motion)
            return i;
    // A throw cannot be part of a constant expression, so a number missing from the list cannot
    // quietly become a wrong row in a table built at compile time.
    throw "motion not in the motion table";
}

constexpr int N = -1; // no motion, placement or attack frame

// Builds one cell of the table. The list must fit the cell's group array, as i is not checked
// against its size; the longest list in the table has four groups.
constexpr St3BossCell Cell(int a, int b, int motion, int place, int attack, std::initializer_list<Tr> trs)
{
    St3BossCell c{};
    c.flagA = a;
    c.flagB = b;
    c.motionRow = MotionRow(motion);
    c.trsRow = place;
    c.attackFrame = attack;
    c.reserved[0] = c.reserved[1] = -1;
    // Unused groups are marked with -1 because zeroed kinds would look like real ones;
    // ExecSubState skips a group whose condKind is negative.
    for (St3BossGroup& g : c.group)
        g.condKind = g.actKind = -1;
    int i = 0;
    for (const Tr& t : trs) {
        St3BossGroup& g = c.group[i++];
        g.condKind = t.c.kind;
        g.condInt = t.c.i;
        g.condFloat = t.c.f;
        g.actKind = t.a.kind;
        g.actInt = t.a.i;
        g.actInt2 = t.a.i2;
        g.actFloat1 = t.a.f1;
        g.actFloat2 = t.a.f2;
    }
    return c;
}

struct Sound {
    float frame;
    int32_t se;
};

// Builds a motion's row of sounds. Entries left over keep frame -1, which ExecSubState passes
// over; frame 0 is a real cue, so zero could not serve as the mark for an empty entry.
constexpr St3BossMotionRow MotionSounds(int motion, std::initializer_list<Sound> sounds)
{
    St3BossMotionRow r{};
    r.motion = motion;
    for (auto& s : r.sound) {
        s.frame = -1.0f;
        s.se = 0;
    }
    int i = 0;
    for (const Sound& s : sounds) {
        r.sound[i].frame = s.frame;
        r.sound[i].se = s.se;
        ++i;
    }
    return r;
}

// Rotations are given in degrees and become 16-bit angle units in SetBasePosTRS, which does not
// read the scale.
constexpr St3BossTrsRow Trs(float x, float y, float z, float rx = 0.0f, float ry = 0.0f, float rz = 0.0f)
{
    return {{x, y, z}, {rx, ry, rz}, {1.0f, 1.0f, 1.0f}};
}

} // namespace

// A cell's number is its index here, so inserting a row shifts each Go target after it as well as
// the cell numbers written out in Phase, Regions, EntryEffects and the other methods. The order of
// groups matters, since later ones still run after a jump: where an ending and a cancel both hold,
// the later jump wins. Beside a kEnd jump, other kEnd actions stand before it, because the jump
// changes the motion that kEnd tests; beside a kCamEnd jump, the new camera motion stands after
// it.
const St3BossCell CST3BOSSAI::Boss3AICell[ST3BOSS_CELL_NUM] = {
    Cell(0x4, 0x1, 17, 1, N, {{kEnd, Go(1)}}),
    Cell(0x4, 0x1, 16, N, N, {{kEnd, Go(2)}}),
    Cell(0x4, 0x0, 18, N, N, {{kNotHolding, CameraBlended(3)}, {kNotHolding, WaitFlag(0)}, {kEnd, Go(3)}}),
    Cell(0x4, 0x4, 7, N, 65,
         {{kEnd, Go(5)}, {kNotHolding, WaitFlag(0)}, {kCamEnd, WaitFlag(0)}, {kCamEnd, CameraBlended(3)}}),
    Cell(0x4, 0x4, 7, N, 65, {{kEnd, Go(5)}, {kCamEnd, Go(9)}, {kCamEnd, CameraBlended(3)}}),
    Cell(0x4, 0x2, 10, N, N, {{kNotHolding, Go(9)}, {kEnd, Go(9)}}),
    Cell(0x4, 0xa, 11, N, N, {{kEnd, Go(7)}, {kCamEnd, Go(9)}, {kCamEnd, CameraBlended(3)}}),
    Cell(0x4, 0x0, 15, N, N, {{kEnd, Go(8)}, {kCamEnd, Go(9)}, {kCamEnd, CameraBlended(3)}}),
    Cell(0x4, 0x0, N, N, N, {{kCamEnd, Go(9)}, {kCamEnd, CameraBlended(3)}}),
    Cell(0x5, 0x0, 15, 2, N, {{Cam(500), Go(10)}}),
    // 10
    Cell(0x4, 0x0, 15, 2, N, {{Cam(540), Cancel(0.25f, 0.75f)}, {Cam(540), Go(11)}}),
    Cell(0x20, 0x1, 17, N, N, {{kEnd, Go(12)}, {kCancelled, Go(22)}}),
    Cell(0x0, 0x1, 16, N, N, {{kEnd, Go(15)}, {kCancelled, Go(22)}}),
    Cell(0x0, 0x1, 17, N, N, {{kEnd, Go(14)}, {kCancelled, Go(22)}}),
    Cell(0x0, 0x1, 16, N, N, {{NearA(80.0f), Go(15)}, {kCancelled, Go(22)}}),
    Cell(0x0, 0x9, 18, N, N, {{kEnd, Go(16)}, {kCancelled, Go(22)}}),
    Cell(0x0, 0x4, 7, N, 65, {{kEnd, Go(21)}, {kCancelled, Go(22)}}),
    Cell(0x0, 0x2, 10, N, N, {{kEnd, Go(18)}, {kCancelled, Go(22)}}),
    Cell(0x0, 0xa, 9, N, N, {{NearB(10.0f), Go(19)}, {kCancelled, Go(22)}}),
    Cell(0x0, 0xa, 11, N, N, {{kEnd, Go(13)}, {kCancelled, Go(22)}}),
    // 20
    Cell(0x0, 0x0, 15, N, N, {{kAlways, kShowCancel}, {kAlways, Go(13)}, {kCancelled, Go(22)}}),
    Cell(0x0, 0x0, 12, N, N, {{kEnd, kShowCancel}, {kEnd, Go(17)}, {kCancelled, Go(22)}}),
    Cell(0x4, 0x0, 13, N, N, {{kEnd, Camera(4)}, {kEnd, Go(23)}}),
    Cell(0x4, 0x0, 15, N, N, {{Cam(100), Go(24)}}),
    Cell(0x5, 0x0, 15, 3, N, {{Cam(400), Go(25)}}),
    Cell(0x4, 0x0, 15, N, N, {{Cam(480), Go(26)}}),
    Cell(0x34, 0x0, 8, N, N, {{kEnd, Cancel(0.25f, 0.5f)}, {kEnd, Go(27)}}),
    Cell(0x0, 0x1, 17, N, N, {{kEnd, Go(28)}, {kCancelled, Go(36)}}),
    Cell(0x0, 0x1, 16, N, N, {{kEnd, Go(29)}, {kCancelled, Go(36)}, {NearA(80.0f), Go(29)}}),
    Cell(0x0, 0x1, 18, N, N, {{kEnd, Go(30)}, {kCancelled, Go(36)}}),
    // 30
    Cell(0x0, 0x4, 7, N, 65, {{kEnd, Go(35)}, {kCancelled, Go(36)}}),
    Cell(0x0, 0xa, 10, N, N, {{kEnd, Go(32)}, {kCancelled, Go(36)}}),
    Cell(0x0, 0xa, 9, N, N, {{NearB(10.0f), Go(33)}, {kCancelled, Go(36)}}),
    Cell(0x0, 0x8, 11, N, N, {{kEnd, GoOr(27, 0.5f, 34)}, {kCancelled, Go(36)}}),
    Cell(0x0, 0x0, 15, N, N, {{kAlways, kShowCancel}, {kAlways, Go(27)}, {kCancelled, Go(36)}}),
    Cell(0x0, 0x0, 12, N, N, {{kEnd, kShowCancel}, {kEnd, Go(31)}, {kCancelled, Go(36)}}),
    Cell(0x0, 0x0, 13, N, N, {{kEnd, Camera(5)}, {kEnd, Go(38)}}),
    Cell(0x4, 0x0, N, N, N, {}),
    Cell(0x0, 0x0, 15, N, N, {{Cam(20), kSawOff}, {Cam(260), Cancel(0.05f, 0.45f)}, {Cam(260), Go(39)}}),
    Cell(0x0, 0x4, 19, 4, 457, {{Cam(831), Go(40)}, {kCancelled, Go(40)}}),
    // 40
    Cell(0x4, 0x0, 20, N, N, {{kCamEnd, Go(42)}, {kCamEnd, Camera(6)}, {kEnd, Go(41)}}),
    Cell(0x4, 0x0, 15, N, N, {{kCamEnd, Go(42)}, {kCamEnd, Camera(6)}}),
    Cell(0x5, 0x0, 15, 5, N, {{Cam(70), Go(43)}, {Cam(70), Cancel(0.05f, 0.4f)}}),
    Cell(0x2, 0x4, 21, 5, 431, {{Cam(581), Go(44)}, {kCancelled, Go(44)}}),
    Cell(0x6, 0x0, 22, N, N, {{kCamEnd, Go(46)}, {kCamEnd, Camera(7)}, {kEnd, Go(45)}}),
    Cell(0x5, 0x0, N, N, N, {{kCamEnd, Go(46)}, {kCamEnd, Camera(7)}}),
    Cell(0x6, 0x0, 23, 6, N, {{Cam(150), Go(47)}}),
    Cell(0x5, 0x0, 15, N, N, {{Cam(210), Go(48)}, {Cam(210), Cancel(0.05f, 0.35f)}}),
    Cell(0x2, 0x4, 21, 7, 433, {{Cam(681), Go(49)}, {kCancelled, Go(49)}}),
    Cell(0x6, 0x0, 22, N, N, {{kCamEnd, Go(51)}, {kCamEnd, Camera(8)}, {kEnd, Go(50)}}),
    // 50
    Cell(0x5, 0x0, N, N, N, {{kCamEnd, Go(51)}, {kCamEnd, Camera(8)}}),
    Cell(0x5, 0x0, 35, 8, N, {{Cam(260), Go(52)}}),
    Cell(0x4, 0x0, 25, N, N, {{kEnd, Cancel(0.05f, 0.3f)}, {kEnd, Go(53)}, {Cam(450), kScroll}}),
    Cell(0x20, 0x1, 38, N, N, {{kEnd, Go(54)}, {kCancelled, Go(57)}}),
    Cell(0x0, 0x1, 37, N, N, {{kEnd, Go(55)}, {kCancelled, Go(57)}}),
    Cell(0x0, 0x9, 39, N, N, {{kEnd, Go(56)}, {kCancelled, Go(57)}}),
    Cell(0x0, 0x4, 26, N, 48, {{kEnd, Go(58)}, {kCancelled, Go(57)}}),
    Cell(0x0, 0x0, 31, N, N, {{kEnd, Camera(9)}, {kEnd, Go(59)}}),
    Cell(0x0, 0x0, 30, N, N, {{kEnd, Camera(9)}, {kEnd, Go(59)}}),
    Cell(0x4, 0x2, 35, N, N, {{Cam(100), Go(60)}, {kCamEnd, Go(60)}}),
    // 60
    Cell(0x5, 0x0, 35, 9, N, {{Cam(260), kSawOn}, {Cam(260), Go(61)}, {Cam(260), Cancel(0.05f, 0.25f)}}),
    Cell(0x20, 0x1, 36, N, N, {{kEnd, Go(62)}, {kCancelled, Go(63)}}),
    Cell(0x0, 0x4, 26, N, 48, {{kCancelled, Go(63)}, {kEnd, Go(64)}}),
    Cell(0x0, 0x0, 31, N, N, {{kCamEnd, Go(66)}, {kCamEnd, Camera(10)}, {kEnd, Go(65)}}),
    Cell(0x0, 0x0, 30, N, N, {{kCamEnd, Go(66)}, {kCamEnd, Camera(10)}}),
    Cell(0x4, 0x0, 35, N, N, {{kCamEnd, Go(66)}, {kCamEnd, Camera(10)}}),
    Cell(0x5, 0x0, 35, 10, N, {{Cam(130), kSawOn}, {Cam(150), Go(67)}, {Cam(150), CancelHp(200.0f)}}),
    Cell(0x20, 0x1, 36, N, N, {{kEnd, Go(68)}, {kCancelled, Go(77)}}),
    Cell(0x0, 0xc, 26, N, 48, {{kEnd, Go(73)}, {kCancelled, Go(77)}}),
    Cell(0x0, 0x2, 28, N, N, {{kEnd, Go(70)}, {kCancelled, Go(77)}}),
    // 70
    Cell(0x0, 0x2, 27, N, N, {{NearB(10.0f), Go(71)}, {kCancelled, Go(77)}}),
    Cell(0x0, 0xa, 29, N, N, {{kEnd, Go(75)}, {kCancelled, Go(77)}}),
    Cell(0x0, 0x0, 35, N, N, {{kAlways, CancelHp(200.0f)}, {kEnd, Go(74)}}),
    Cell(0x0, 0x0, 30, N, N, {{kEnd, Go(69)}, {kCancelled, Go(77)}}),
    Cell(0x0, 0x1, 38, N, N, {{kEnd, Go(75)}, {kCancelled, Go(77)}}),
    Cell(0x0, 0x1, 36, N, N, {{NearA(40.0f), Go(68)}, {kCancelled, Go(77)}}),
    Cell(0x0, 0x8, 39, N, N, {{kEnd, Go(68)}, {kCancelled, Go(77)}}),
    Cell(0x4, 0x0, 31, N, N, {{kEnd, CancelHp(200.0f)}, {kEnd, Go(69)}}),
    Cell(0x4, 0x0, 35, N, N, {{kEnd, Go(78)}}),
};

// Frames count in the motion's own time, and a row is found by its position, which must match
// kMotionNumbers.
const St3BossMotionRow CST3BOSSAI::m_UseMotionTable[ST3BOSS_MOTION_ROWS] = {
    MotionSounds(7, {}),
    MotionSounds(8, {}),
    MotionSounds(9, {{27, 0xA0002}, {77, 0xA0001}}),
    MotionSounds(10, {{9, 0xA0002}, {23, 0xA0001}}),
    MotionSounds(11, {{25, 0xA0002}, {44, 0xA0001}}),
    MotionSounds(12, {{0, 0xA0000}}),
    MotionSounds(13, {{0, 0xA0005}}),
    MotionSounds(15, {}),
    MotionSounds(16, {{32, 0xA0001}, {59, 0xA0002}}),
    MotionSounds(17, {{34, 0xA0001}, {60, 0xA0002}}),
    MotionSounds(18, {{26, 0xA0001}, {34, 0xA0002}}),
    MotionSounds(19, {}),
    MotionSounds(20, {}),
    MotionSounds(21, {}),
    MotionSounds(22, {}),
    MotionSounds(23, {}),
    MotionSounds(25, {{246, 0xA0002}, {246, 0xA0001}}),
    MotionSounds(26, {}),
    MotionSounds(27, {{35, 0xA0002}, {58, 0xA0001}}),
    MotionSounds(28, {{22, 0xA0002}, {54, 0xA0001}}),
    MotionSounds(29, {{33, 0xA0002}, {54, 0xA0001}}),
    MotionSounds(30, {{0, 0xA0000}}),
    MotionSounds(31, {{0, 0xA0005}}),
    MotionSounds(32, {}),
    MotionSounds(35, {}),
    MotionSounds(36, {{32, 0xA0001}, {70, 0xA0002}, {110, 0xA0001}, {145, 0xA0002}}),
    MotionSounds(37, {{15, 0xA0002}, {35, 0xA0001}}),
    MotionSounds(38, {{39, 0xA0001}}),
    MotionSounds(39, {{13, 0xA0002}, {35, 0xA0001}, {38, 0xA0002}}),
};

// Some rows serve two purposes: a cell's placement and a reference point in Regions. Row 8, for
// instance, places the boss on entering cell 51 and is point b for cells 52 to 60, so moving it
// also shifts how the boss turns there.
const St3BossTrsRow CST3BOSSAI::m_TrsTable[ST3BOSS_TRS_ROWS] = {
    Trs(0, 0, 0),
    Trs(0, 0, -142),
    Trs(0, 0, 31),
    Trs(0, 0, 265),
    Trs(3.3582f, 0, 480.438f),
    Trs(25.6281f, 0, 657.859f, 0, 180, 0),
    Trs(-12, 0, 549.411f, 0, 180, 0),
    Trs(-25.6281f, 0, 554.136f),
    Trs(0, 0, 715),
    Trs(0, 0, 962),
    Trs(0, 0, 1044),
    Trs(0, 0, 81),
    Trs(0, 0, 165),
    Trs(0, 0, 315),
    Trs(0, 0, 400),
    Trs(0, 0, 1054),
    Trs(0, 0, 1124),
};

// Read only while the boss is in the throw cell. Pick-up and release frames belong to that cell's
// motion, and the target is a point in the camera's space, so the objects fly toward the view
// wherever the camera stands.
const ST3BOSS_THROWTABLE St3BossThrowTable[ST3BOSS_THROW_NUM] = {
    {64, 72, 0, 44, {8.1f, -21, 1}, {604, 1572, 14199}, 0, {3, 0, 0}, 1.0f, 16},
    {64, 73, 0, 44, {5.7f, -13, 1}, {604, 1572, 14199}, 0, {-3, 0, 0}, 0.8f, 12},
    {122, 132, 1, 29, {6.9f, -15, -1.6f}, {-27852, 6189, -8192}, 0, {-3, 0, 0}, 1.0f, -8},
};

// By phase, then difficulty 0 to 15, one player then two at each difficulty.
const float CST3BOSSAI::DifficultyTableForWeakPoint[256] = {
    // phase 0
    16.5f, 11, 16, 10.5f, 15.5f, 10, 15, 9.5f, 14.5f, 9.5f, 14, 9, 13.5f, 8.5f, 13, 8.5f,
    12.5f, 8, 12, 7.5f, 11.5f, 7.5f, 11, 7, 10.5f, 6.5f, 10, 6.5f, 9.5f, 6, 9, 5.5f,
    // phase 1
    16, 10.5f, 15.5f, 10, 15, 9.5f, 14.5f, 9, 14, 9, 13.5f, 8.5f, 13, 8, 12.5f, 8,
    12, 7.5f, 11.5f, 7, 11, 7, 10.5f, 6.5f, 10, 6, 9, 6, 8.5f, 5.5f, 8, 5,
    // phase 2
    1.9f, 1.15f, 1.85f, 1.1f, 1.8f, 1.05f, 1.75f, 1, 1.7f, 1, 1.65f, 0.95f, 1.6f, 0.95f, 1.55f, 0.9f,
    1.5f, 0.9f, 1.45f, 0.85f, 1.3f, 0.85f, 1.35f, 0.8f, 1.3f, 0.8f, 1.25f, 0.75f, 1.2f, 0.75f, 1.15f, 0.7f,
    // phase 3
    2.75f, 1.6f, 2.7f, 1.55f, 2.65f, 1.5f, 2.6f, 1.45f, 2.55f, 1.45f, 2.5f, 1.4f, 2.45f, 1.4f, 2.4f, 1.35f,
    2.35f, 1.35f, 2.3f, 1.3f, 2.25f, 1.3f, 2.2f, 1.25f, 2.15f, 1.25f, 2.1f, 1.2f, 2.05f, 1.2f, 2, 1.15f,
    // phase 4
    1.5f, 1.05f, 1.45f, 1, 1.45f, 1, 1.4f, 0.95f, 1.4f, 0.95f, 1.35f, 0.9f, 1.35f, 0.9f, 1.35f, 0.9f,
    1.3f, 0.85f, 1.3f, 0.85f, 1.3f, 0.85f, 1.25f, 0.8f, 1.25f, 0.8f, 1.25f, 0.8f, 1.2f, 0.75f, 1.2f, 0.75f,
    // phase 5
    2.9f, 1.75f, 2.85f, 1.7f, 2.8f, 1.65f, 2.75f, 1.6f, 2.7f, 1.6f, 2.65f, 1.55f, 2.6f, 1.5f, 2.55f, 1.5f,
    2.5f, 1.45f, 2.45f, 1.4f, 2.4f, 1.4f, 2.35f, 1.35f, 2.3f, 1.3f, 2.25f, 1.3f, 2.2f, 1.25f, 2.1f, 1.2f,
    // phase 6
    3.6f, 2.05f, 3.5f, 2, 3.45f, 1.95f, 3.4f, 1.9f, 3.35f, 1.9f, 3.3f, 1.85f, 3.25f, 1.8f, 3.2f, 1.8f,
    3.15f, 1.75f, 3.1f, 1.7f, 3.05f, 1.7f, 3, 1.65f, 2.95f, 1.6f, 2.9f, 1.6f, 2.85f, 1.55f, 2.8f, 1.5f,
    // phase 7
    17.5f, 10.5f, 17, 10, 16.5f, 9.5f, 16, 9, 15.5f, 9, 15, 8.5f, 14.5f, 8.5f, 14, 8,
    13.5f, 8, 13, 7.5f, 12.5f, 7.5f, 12, 7, 11.5f, 7, 11, 6.5f, 10.5f, 6.5f, 10, 6,
};

// Blast damage by phase, with no change for difficulty or number of players.
const float CST3BOSSAI::DifficultyTableForSubweapon[8] = {125, 125, 25, 25, 25, 25, 25, 125};

namespace {

using C = CST3BOSSAI;

constexpr SEnemyStateRow<CST3BOSSAI> kSt3BossStates[] = {
    {ST3BOSS_BOSS01, {&C::ST3BOSS_BOSS01_Init, &C::ST3BOSS_BOSS01_Exec, &C::Nothing}},
    {ST3BOSS_ZAKOWAIT, {&C::Nothing, &C::Nothing, &C::Nothing}},
    {ST3BOSS_DEAD, {&C::ST3BOSS_DEAD_Init, &C::ST3BOSS_DEAD_Exec, &C::ST3BOSS_DEAD_Exit}},
};
// The handler set below is described by its first state and its length alone, so the rows have to
// span the states from ST3BOSS_BOSS01 to ST3BOSS_DEAD.
static_assert(EnemyStateRows_Span(kSt3BossStates, ST3BOSS_BOSS01, ST3BOSS_DEAD));
const auto kSt3BossTable = EnemyStateHandlers_Of(kSt3BossStates);
const SEnemyStateSet kSt3BossSet = {ST3BOSS_BOSS01, int32_t(kSt3BossTable.size()), kSt3BossTable.data()};

// One number serves as the part code of a hit, the node of the marker and an end of the capsule.
constexpr int kWeakPart = 35;
constexpr int kSawParts[4] = {28, 29, 43, 44};
constexpr int kRecoilNodeA = 35;
constexpr int kRecoilNodeB = 20;
constexpr int kGameEnv = 5;
// The nearest a throw's target is taken to be: the arc's factors divide by it.
constexpr float kMinThrowDistance = 1.0f;
// Damage at or below this counts as none, which also absorbs the rounding left when the gauge's
// floor cuts a hit down to almost nothing.
constexpr float kNoDamage = 0.001f;
constexpr int kSawHitSe = 0xA000A;
constexpr int kAttackSe = 0xA0004;
constexpr int kDeathSe = 0xA0006;
constexpr int kSawCue[3] = {0xA0009, 0xA0008, 0xA000E};
constexpr int kTrunkWeak = 0;
constexpr int kTrunkBody = 1;
constexpr int kTrunkSaw = 2;
constexpr int kRouteByPlayer0 = 291;
constexpr int kRouteByPlayer1 = 292;
constexpr int kCancelNotice = 2;
constexpr int kWaitFlagVar = 2;
constexpr int kArticleCart = 196;
constexpr int kMsgCatchEnd = 11;
constexpr int kDeathMotion = 33;
constexpr int kDeadMotion = 34;
constexpr int kAttackMotion = 26;
constexpr int kThrowCell = 26;
constexpr int kOpeningAttackCell = 3;
constexpr float kTurnRate = 720.0f;
constexpr int kHalfTurn = 0x8000;
// 65536 units make a full turn, so one degree is 65536 / 360 = 182.04 units and kHalfTurn is 180
// degrees.
constexpr float kUnitsPerDegree = 182.04445f;
// Nodes the saw replaces while the saw object is drawn.
constexpr int kSawNodes[3] = {28, 29, 44};

bool InCells(int cell, std::initializer_list<int> cells)
{
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

KfVectorNNGL RowPoint(int row)
{
    const St3BossTrsRow& r = CST3BOSSAI::m_TrsTable[row];
    return KfPoint(r.t[0], r.t[1], r.t[2]);
}

float Distance(const KfVectorNNGL& a, const KfVectorNNGL& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Restarts the layout animation from frame 0 and evaluates it once, so that the new bank's pose is
// in place before the next regular step.
void PlayBank(CCsPlayer& s, int bank, bool loop = false)
{
    s.SetAnimBankNo(bank);
    s.SetFrame(0.0f);
    s.SetLoop(loop);
    s.CalcScene(false);
}

void SetWaitVar(int32_t value)
{
    if (pEvtMgr)
        pEvtMgr->SetVar(kWaitFlagVar, value);
}

} // namespace

// Returns null when the allocation fails.
CBossBase* St3Boss_Create(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
{
    return new (std::nothrow) CST3BOSSAI(parent, param, slot);
}

// Maps a cell to the phase that indexes both damage tables, so the results must stay within 0 to
// 7. The single cells 43 and 48 are tested before the range that contains them: 42 gives 2, 43
// gives 3, 44 gives 2 again. Placed after the range test, they would never be reached.
int CST3BOSSAI::Phase(int cell)
{
    if (cell <= 24)
        return 0;
    if (cell <= 38)
        return 1;
    if (cell == 43)
        return 3;
    if (cell == 48)
        return 4;
    if (cell <= 51)
        return 2;
    if (cell <= 60)
        return 5;
    if (cell <= 66)
        return 6;
    return 7;
}

// ---- Creation ----

CST3BOSSAI::CST3BOSSAI(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
    : CBossBase(parent, param, slot), m_bHolding(1), m_Cell(0), m_PrevCell(-1), m_LastFrame(0.0f),
      m_BlendSlot(-1), m_DamageOff(0), m_CancelFloor(0.0f),
      m_EntryPos(KfPoint(param->m_Pos[0], param->m_Pos[1], param->m_Pos[2])), m_bAttackArmed(0),
      m_bHoldersCreated(0), m_bCancelNotified(0), m_RecoilCooldown(-1), m_bCancelled(0), m_bSawHit(0),
      m_pHitEffect{}, m_SawSoundHandle(-1), m_SawSoundKind(-1), m_bSawSoundPlaying(0), m_bWeakPointHit(0),
      m_bScratchActive(0), m_ScratchTimer(0), m_pEyeHolder(nullptr), m_pSawHolderL(nullptr),
      m_pSawHolderR(nullptr), m_CancelLineLife(0.0f), m_bMarkerShown(0), m_HighestWaitFlag(-1),
      m_RecoilAmount{}, m_RecoilAngle{}, m_DeathPos(KfPoint(0.0f, 0.0f, 0.0f)), m_pMatMotion{}, m_MatFrame(0.0f),
      m_pModel{}, m_pSawObject(nullptr), m_bPassChanged(0), m_bPassFirst(0)
{
    BuildModels();
    for (KfMatrixNNGL& m : m_HitEffectMatrix)
        KfUnitMatrix(&m);
    for (Held& h : m_Held) {
        h.entry = nullptr;
        h.node = 0;
        h.offset = KfPoint(0.0f, 0.0f, 0.0f);
        h.rot[0] = h.rot[1] = h.rot[2] = 0;
    }
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamMotion(ST3BOSS_CAMERA_BANK, 2, 0, 0.0f, nullptr, 0);
    // The fight opens with the player caught. m_bHolding starts at 1 to match, and ReleaseCatchMsg
    // clears it.
    m_bNoCatch = 1;
    m_bCatching = 1;
    if (pPlayerMgr)
        pPlayerMgr->CatchPlayer(2, 8, 15, 1.0f, 165.0f, -1, -1, -1, -1.0f);
    m_CamWeight = 0.001f;
    // With the line at full life, ColliHitMsg cuts a hit to m_HP - m_MaxHP, which is not above 0,
    // so no life is lost until NewCancelGauge sets a lower line.
    m_CancelLineLife = m_MaxHP;
    m_SawSoundHandle = SoundMgr_SeGetPlyHandle();
    Switch_Init();
    g_St3BossSubState = 0;
    // Cell 0 is entered without EntryEffects, which runs only on a change of cell inside
    // ExecSubState. m_PrevCell is still -1, so the first pass counts as the cell's first.
    GoToCell(0);
    m_BlendSlot = -1;
    m_RecoilCooldown = -1;
    m_CancelDispFlag = 0;
    m_HighestWaitFlag = -1;
}

CST3BOSSAI::~CST3BOSSAI()
{
    Switch_Exit();
    // The holders are children, deleted after this: they must not write into this then.
    if (m_pEyeHolder)
        m_pEyeHolder->m_ppSlot = nullptr;
    if (m_pSawHolderL)
        m_pSawHolderL->m_ppSlot = nullptr;
    if (m_pSawHolderR)
        m_pSawHolderR->m_ppSlot = nullptr;
    // The sound is stopped while the handle is still owned; the handle is given back only after
    // that.
    if (m_SawSoundHandle >= 0) {
        if (m_bSawSoundPlaying)
            SoundMgr_SeStop(m_SawSoundHandle);
        SoundMgr_SeFreePlyHandle(m_SawSoundHandle);
    }
    // May already have been done by Kill; the slots are nulled there, so a second call does
    // nothing.
    DeleteHitEffects();
    KillHeld();
    if (m_pSawObject)
        m_pSawObject->Destroy();
    m_pSawObject = nullptr;
    for (HyModel*& model : m_pModel) {
        if (model)
            model->Destroy();
        model = nullptr;
    }
}

// Model A animates its own materials and becomes the drawn object in place of the one
// the enemy base made without them; model B is the saw. A bank lacking an object or a
// material motion leaves that part as the base made it (the saw then is not drawn).
void CST3BOSSAI::BuildModels()
{
    // Item k feeds model k: 0 is the figure and 1 the saw. Draw passes the same motions on again
    // to animate the materials.
    for (int k = 0; k < 2; ++k)
        m_pMatMotion[k] = DataMgr_GetMaterialMotion(ST3BOSS_BANK, ST3BOSS_MATERIAL_ITEM[k]);
    // The object the base made is destroyed only once its replacement exists, so a failure here
    // still leaves something to draw. The pose target must then be set to the new figure, as the
    // old object is gone.
    if (HyObject3D* figure =
            Enemy_NewMaterialObject(DataMgr_GetObject3D(ST3BOSS_BANK, 0), m_pMatMotion[0], &m_pModel[0])) {
        if (m_pDispObj[0])
            m_pDispObj[0]->Destroy();
        m_pDispObj[0] = figure;
        SetUpPoseTarget(figure);
    }
    m_pSawObject = Enemy_NewMaterialObject(DataMgr_GetObject3D(ST3BOSS_BANK, 1), m_pMatMotion[1], &m_pModel[1]);
    // Both models run on this one frame counter, which EnemyMain wraps by the range of the first
    // motion.
    if (m_pMatMotion[0])
        m_MatFrame = m_pMatMotion[0]->GetStartMotionFrame();
}

// The boss's own states come first; any other number falls through to the base's set.
const SEnemyStateHandler* CST3BOSSAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kSt3BossSet, state))
        return h;
    return CBossBase::GetStateHandler(state);
}

// ---- Operations ----

void CST3BOSSAI::WeakPointDisp(unsigned show)
{
    // Acts only when the wanted state differs from m_bMarkerShown. BossScratchEffectCheck calls
    // this on pass after pass, and without the latch the appear animation would restart each time
    // and never finish.
    if (show && !m_bMarkerShown) {
        m_PointMarkerFlag = 1;
        m_pPointMarker = &m_PointMarkerB;
        m_PointMarkerNode = kWeakPart;
        m_PointMarkerOffset = KfPoint(0.0f, 0.0f, 0.0f);
        PlayBank(m_PointMarkerB, BossGauge_Banks(BOSSGAUGE_MARKER_B).appear);
        m_bMarkerShown = 1;
    } else if (!show && m_bMarkerShown) {
        m_pPointMarker = &m_PointMarkerB;
        PlayBank(m_PointMarkerB, BossGauge_Banks(BOSSGAUGE_MARKER_B).vanish);
        m_bMarkerShown = 0;
    }
}

// Keeps a single loop on the one handle: asking for the kind already playing changes nothing, so
// the loop is not cut, and another kind stops the old sound first. A kind outside 0 to 2, or no
// handle, is ignored.
void CST3BOSSAI::SetChainsawLoopSound(unsigned, int kind)
{
    if (m_SawSoundHandle < 0 || kind < 0 || kind > 2)
        return;
    if (m_bSawSoundPlaying && m_SawSoundKind == kind)
        return;
    if (m_bSawSoundPlaying)
        SoundMgr_SeStop(m_SawSoundHandle);
    SoundMgr_SeStart(m_SawSoundHandle, kSawCue[kind], 1.0f);
    m_SawSoundKind = kind;
    m_bSawSoundPlaying = 1;
}

namespace {

// Null when the holder does not exist or has no trunk, so callers need just one test.
CTrunk* TrunkOf(CAcrCoordinate* holder) { return holder ? holder->m_trunk : nullptr; }

} // namespace

// Shows the boss again and wakes its effects. Each saw holder has a common branch (200 or 100) and
// a choice of two: 220 or 120 with the saw, 210 or 110 without.
void CST3BOSSAI::Visible(unsigned saw)
{
    SetChainsawLoopSound(0, InCells(m_Cell, {39, 43, 48, 52}) ? 1 : 0);
    m_bDisable = 0;
    if (CTrunk* t = TrunkOf(m_pEyeHolder))
        t->ResumeBranch(-1);
    if (CTrunk* t = TrunkOf(m_pSawHolderL)) {
        t->ResumeBranch(200);
        t->ResumeBranch(saw ? 220 : 210);
    }
    if (CTrunk* t = TrunkOf(m_pSawHolderR)) {
        t->ResumeBranch(100);
        t->ResumeBranch(saw ? 120 : 110);
    }
}

// The counterpart of Visible: the boss is disabled and the three effect trunks sleep but stay
// alive, so that Visible can resume them without creating anything.
void CST3BOSSAI::Invisible()
{
    SetChainsawLoopSound(0, 2);
    m_bDisable = 1;
    for (CTrunk* t : {TrunkOf(m_pEyeHolder), TrunkOf(m_pSawHolderL), TrunkOf(m_pSawHolderR)})
        if (t)
            t->SleepBranch(-1);
}

void CST3BOSSAI::SetBasePosTRS(int row)
{
    const St3BossTrsRow& r = m_TrsTable[row];
    KfVectorNNGL at = KfPoint(r.t[0], r.t[1], r.t[2]);
    SetBasePos(at);
    // 180 degrees becomes 180 * 32768 / 180 = 32768, half a turn in the engine's angle units.
    m_Rot.x = int(r.r[0] * 32768.0f / 180.0f);
    m_Rot.y = int(r.r[1] * 32768.0f / 180.0f);
    m_Rot.z = int(r.r[2] * 32768.0f / 180.0f);
}

// Clears the event variable once for each new highest cell. The mark only rises, so a group that
// asks for 0 on each pass clears it a single time, and a return to an earlier cell does not clear
// it again. The starting value of -1 lets 0 through.
void CST3BOSSAI::WaitFlagUp(int cell)
{
    if (m_HighestWaitFlag >= cell)
        return;
    SetWaitVar(0);
    m_HighestWaitFlag = cell;
}

// Starts a hit effect in the first free slot and returns the slot, or -1 when the effect data is
// not there, the trunk does not start or all slots are busy. EnemyMain steps the effect and frees
// the slot when it ends.
int CST3BOSSAI::CreateEffect(const KfVectorNNGL* position, const KfVectorNNGL* direction, int trunk)
{
    CAvpDiamante* set = BossMgr_GetDiamantePtr(0);
    if (!set || !set->m_dataInst)
        return -1;
    for (int i = 0; i < ST3BOSS_HIT_EFFECT_NUM; ++i) {
        if (m_pHitEffect[i])
            continue;
        CTrunk* t = Effect_StartTrunk(set, trunk, nullptr);
        if (!t)
            return -1;
        KfMatrixNNGL& m = m_HitEffectMatrix[i];
        KfUnitMatrix(&m);
        KfTranslateMatrix(&m, &m, position);
        // Yaw comes from the horizontal part of the direction and pitch from its height over that
        // part. A hit along (1, 0, 0) turns 90 degrees about Y with no pitch.
        const float dx = direction->x, dy = direction->y, dz = direction->z;
        KfRotateMatrixY(&m, &m, KfArcTan2(dx, dz));
        KfRotateMatrixX(&m, &m, -KfArcTan2(dy, std::sqrt(dx * dx + dz * dz)));
        m_pHitEffect[i] = t;
        return i;
    }
    return -1;
}

// Nulls each slot as it goes, so Kill and the destructor can both call it.
void CST3BOSSAI::DeleteHitEffects()
{
    for (CTrunk*& t : m_pHitEffect) {
        delete t;
        t = nullptr;
    }
}

void CST3BOSSAI::KillHeld()
{
    for (Held& h : m_Held) {
        h.missile.Kill();
        h.entry = nullptr;
    }
}

// Both bar calls set the same animation, so the bar is left on its appear bank.
void CST3BOSSAI::ShowCancelGauge()
{
    m_CancelDispFlag = 1;
    PlayBank(m_CancelGaugeFrame, BossGauge_Banks(BOSSGAUGE_CANCEL_FRAME).appear);
    PlayBank(m_CancelGaugeBar, BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).idle);
    PlayBank(m_CancelGaugeBar, BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).appear);
}

void CST3BOSSAI::HideCancelGauge()
{
    PlayBank(m_CancelGaugeFrame, BossGauge_Banks(BOSSGAUGE_CANCEL_FRAME).vanish);
    PlayBank(m_CancelGaugeBar, BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).vanish);
}

// A new cancel gauge of `gauge` damage (none when not above 0) with the cancel line
// life `line`.
void CST3BOSSAI::NewCancelGauge(float gauge, float line, bool notifyFirst)
{
    // A gauge of 0 or less leaves m_CancelHp and m_CancelSuccess as the caller set them and renews
    // just the line and the display. Otherwise success is cleared here, which ends the kCancelled
    // conditions of the previous gauge. Cancel(0.25, 0.75) with 1000 life gives a gauge of 250 and
    // a line at 750.
    if (gauge > 0.0f) {
        m_CancelHp = m_CancelHpMax = gauge;
        m_DispHpFloor = m_HP;
        m_CancelSuccess = 0;
    }
    m_CancelLineLife = line;
    if (notifyFirst)
        m_bCancelNotified = 0;
    // The line is shown as a fraction of full life; the test avoids dividing by zero.
    SetHpCancelLine(m_MaxHP > 0.0f ? m_CancelLineLife / m_MaxHP : 0.0f);
    if (!m_HpDispFlag)
        SetBossHpDisp(1, 0);
    ShowCancelGauge();
    m_bCancelNotified = 0;
    m_bCancelled = 0;
}

// ---- Hits ----

void CST3BOSSAI::ColliHitMsg(HitMsgParam* msg)
{
    // Only shots go further than the base's handling. A shot first gets its damage from the part
    // hit, then passes the gauge's floor, the gauge itself and the life line, in that order.
    CEnemyBase::ColliHitMsg(msg);
    if (msg->m_MsgKind != HITMSG_SHOT)
        return;
    const int phase = Phase(m_Cell);
    const int difficulty = std::clamp(GmMgr_GetGameDifficulty(), 0, 15);
    const int two = PlMgr_GetNowPlayer(0) == 2 ? 1 : 0;
    // Each phase holds 32 values: 16 difficulties, each with one player and then two. Phase 2,
    // difficulty 3 and two players give 2 * 32 + 3 * 2 + 1 = 71, which is 1.0; one player gives
    // index 70, which is 1.75. The clamp above keeps the index inside the phase.
    const float w = DifficultyTableForWeakPoint[phase * 32 + difficulty * 2 + two];
    const float e = DifficultyTableForSubweapon[phase];
    const int part = msg->m_PartCode;
    const bool blast = part == HIT_PART_BLAST;
    bool dealt = false;
    if (!m_DamageOff) {
        const KfVectorNNGL pos = KfPoint(msg->m_Pos[0], msg->m_Pos[1], msg->m_Pos[2]);
        const KfVectorNNGL dir = KfDirection(msg->m_Dir[0], msg->m_Dir[1], msg->m_Dir[2]);
        float damage = 0.0f;
        bool weak = false;
        if (blast) {
            // A blast takes the phase's flat value whatever it struck, and starts no hit effect.
            damage = e;
        } else if (InCells(part, {kSawParts[0], kSawParts[1], kSawParts[2], kSawParts[3]})) {
            // The saw parts take no damage: it stays 0, so the gauge and life are left alone and
            // the shooter gets the plain hit message at the end.
            SoundMgr_SePlay(kSawHitSe, 1.0f);
            CreateEffect(&pos, &dir, kTrunkSaw);
        } else if (part == kWeakPart) {
            m_bWeakPointHit = 1;
            weak = true;
            damage = w;
            CreateEffect(&pos, &dir, kTrunkWeak);
        } else {
            // Any other part counts for a tenth of the weak point.
            damage = w * 0.1f;
            CreateEffect(&pos, &dir, kTrunkBody);
        }
        // Keeps the gauge from falling under a fraction of its maximum; a floor of 0 turns this
        // off. With a floor of 0.2, a maximum of 100 and 25 left, a hit of 10 would leave 0.15, so
        // it is cut to 25 - 20 = 5.
        if (m_CancelFloor != 0.0f && m_CancelHpMax > 0.0f &&
            (m_CancelHp - damage) / m_CancelHpMax < m_CancelFloor)
            damage = m_CancelHp - m_CancelFloor * m_CancelHpMax;
        if (damage > kNoDamage) {
            if (m_bDamageEnable) {
                // The gauge takes the full damage before the life line trims it below, so the
                // gauge can still be emptied while life already stands at the line.
                if (damage >= m_CancelHp) {
                    m_CancelSuccess = 1;
                    m_CancelHp = 0.0f;
                    m_DispHpFloor = m_HP;
                    const int idle = BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).idle;
                    if (m_CancelDispFlag && m_CancelGaugeBar.GetAnimBankNo() == idle) {
                        m_CancelGaugeBar.SetFrame(float(std::max(m_CancelGaugeBar.GetEndFrame(), 0)));
                        m_CancelGaugeBar.CalcScene(false);
                    }
                } else {
                    m_CancelHp -= damage;
                }
                // Life stops at the line until the next gauge lowers it: with 760 life and a line
                // of 750, a hit of 16.5 is cut to 10, and the next one to 0, which deals nothing.
                // A line of 0 switches the limit off, and only then can the boss die.
                if (m_CancelLineLife > 0.0f && m_HP - damage < m_CancelLineLife)
                    damage = m_HP - m_CancelLineLife;
                if (damage > 0.0f) {
                    SetSpecialDamage(msg, damage, 0);
                    dealt = true;
                }
            }
            // Closes the gauge. m_bCancelled makes AttackFrame withhold its damage, while
            // m_CancelSuccess stays set until a new gauge, so the kCancelled group of the cell can
            // see it on the next pass. m_DamageOff lasts only until ExecSubState sets it again
            // from the cell's flag.
            if (m_CancelSuccess) {
                m_DispHpFloor = m_HP;
                m_DamageOff = 1;
                m_bCancelled = 1;
                HideCancelGauge();
                if (!m_bCancelNotified) {
                    GmMgr_NotifyMessage(kCancelNotice);
                    m_bCancelNotified = 1;
                }
            }
        }
        if (weak) {
            // In cells 38 to 50 the recoil is a motion blended over the main one, and none is
            // added while one is still running. Elsewhere two nodes are turned directly through
            // St3BossCallback.
            if (m_Cell >= 38 && m_Cell <= 50) {
                if (m_BlendSlot < 0)
                    StartRecoilBlend();
            } else {
                // EnemyMain lowers this counter on each step, so after being set to 0 it is
                // negative again one step later: several hits between two steps start a single
                // recoil.
                if (m_RecoilCooldown < 0) {
                    const float r1 = ZellRandomF();
                    (void)ZellRandomF();
                    const float r3 = ZellRandomF();
                    m_RecoilAmount[0] = m_RecoilAmount[1] = 1.0f;
                    // For r from 0 to 1 this gives 60 to 120 degrees, as 10922 units are 60
                    // degrees. The second node gets 5 to 20 degrees, 910 units being 5.
                    m_RecoilAngle[0] = int(r1 * 60.0f * kUnitsPerDegree) + 10922;
                    m_RecoilAngle[1] = int(r3 * 15.0f * kUnitsPerDegree) + 910;
                    m_RecoilCooldown = 0;
                }
            }
        }
        // The owner of the shot that leaves no life picks the route. Later shots cannot change it
        // once the dead state has switched damage off.
        if (m_HP <= 0.0f && pEvtMgr)
            pEvtMgr->SetVar(EVTMGR_VAR_ROUTE, msg->m_Owner == 0 ? kRouteByPlayer0 : kRouteByPlayer1);
    }
    // Lets the shooter know of a hit that dealt no damage, such as one on the saw or one stopped
    // by the life line. Blasts are left out.
    if (!blast && !dealt)
        PlMgr_SendMessage(msg->m_Owner, PLMSG_HIT, 0, 0);
}

// The recoil blend in the first free blend slot: none when the bank is too short for it
// or every slot is busy.
void CST3BOSSAI::StartRecoilBlend()
{
    // A bank without the item ends here, before the motion is fetched.
    if (DataMgr_GetDataNum(m_nDefaultBank) <= ST3BOSS_RECOIL_BLEND_ITEM)
        return;
    HyMotion* recoil = DataMgr_GetMotion(m_nDefaultBank, ST3BOSS_RECOIL_BLEND_ITEM);
    if (!MotionUnion_AddBlend(m_Main, recoil))
        return;
    // MotionUnion_AddBlend does not say which slot it used, so the slot is found by its motion.
    // EnemyMain needs the index to clear the slot when the recoil ends.
    for (int i = 0; i < 5; ++i)
        if (m_Main.m_Blend[i].m_pMotion == recoil)
            m_BlendSlot = i;
}

// The messages go out once, as m_bHolding is cleared afterwards. That also makes the kNotHolding
// conditions true, which move the opening cells on.
void CST3BOSSAI::ReleaseCatchMsg()
{
    if (m_bHolding) {
        PlMgr_SendMessage(2, kMsgCatchEnd, 0, 0);
        BossMgr_SetBossStageParam(BOSSST3_PARAM_CLOSE, nullptr);
        ArticleMgr_MessageArticleFromID(kArticleCart, 1, 1);
    }
    m_bHolding = 0;
}

int CST3BOSSAI::OnEnemyMessage(int kind, int, int)
{
    if (kind == 1) {
        SetBossHpDisp(1, 0);
    } else if (kind == 2) {
        SetBossHpDisp(0, 0);
        HideCancelGauge();
    }
    return 1;
}

// ---- The cell interpreter ----

void CST3BOSSAI::Regions(KfVectorNNGL* a, KfVectorNNGL* b)
{
    // Gives the two points the current cell steers by: a is the camera or a fixed point ahead, b a
    // point from the placement table.
    KfVectorNNGL camera = KfPoint(0.0f, 0.0f, 0.0f);
    CamCtrlMgr_GetCamPosition(&camera);
    camera.w = 1.0f;
    const int c = m_Cell;
    struct Region {
        int last, a, b; // a -1: the camera
    };
    static constexpr Region kRegions[] = {{9, -1, 1},   {24, 12, 11},  {38, 14, 13}, {51, -1, 4},
                                          {60, -1, 8},  {66, -1, 9},   {78, 16, 15}};
    // The first row whose last cell is not below the current one applies, so the rows must stay in
    // rising order. Cell 15 skips the row ending at 9 and takes the one ending at 24: a is row 12
    // at z 165 and b is row 11 at z 81.
    for (const Region& r : kRegions) {
        if (c > r.last)
            continue;
        *a = r.a < 0 ? camera : RowPoint(r.a);
        *b = RowPoint(c == 0 ? 0 : r.b);
        return;
    }
    *a = camera;
    *b = RowPoint(0);
}

bool CST3BOSSAI::Condition(const St3BossGroup& g, const KfVectorNNGL& a, const KfVectorNNGL& b)
{
    switch (g.condKind) {
    case ST3COND_ALWAYS: return true;
    case ST3COND_MOTION_END: return MotionEnd();
    // Without a camera manager the camera never counts as ended, so such a cell waits.
    case ST3COND_CAMERA_END:
        return pCamCtrlMgr && CamCtrlMgr_GetCamMotionFrame() >= CamCtrlMgr_GetMaxCamMotionFrame();
    case ST3COND_CAMERA_FRAME: return CamCtrlMgr_GetCamMotionFrame() >= float(g.condInt);
    case ST3COND_CANCELLED:
        if (!m_CancelSuccess)
            return false;
        // Testing the condition also moves the displayed life floor to the present life.
        m_DispHpFloor = m_HP;
        return true;
    case ST3COND_NEAR: {
        KfVectorNNGL p;
        GetPos(p);
        if (g.condInt == -1)
            return Distance(p, a) < g.condFloat;
        // Passing b in z counts as arriving, so a long step backward that jumps over the 10-unit
        // circle still ends the cell.
        if (g.condInt == 0)
            return Distance(p, b) < g.condFloat || p.z < b.z;
        return false;
    }
    case ST3COND_NOT_HOLDING: return m_bHolding == 0;
    default: return false;
    }
}

// Places the boss and starts the cell's motion. Rows of -1 keep the present position or motion, so
// a cell can go on with what the one before it left running. Flags are not applied here but in
// EntryEffects.
void CST3BOSSAI::GoToCell(int cell)
{
    g_St3BossSubState = m_Cell = cell;
    const St3BossCell& c = Boss3AICell[cell];
    if (c.trsRow >= 0)
        SetBasePosTRS(c.trsRow);
    if (c.motionRow >= 0) {
        const int motion = m_UseMotionTable[c.motionRow].motion;
        ChangeMotion(motion, (c.flagB & ST3CELL_B_LINKED) ? 1 : 0, 0.0f, 1.0f, -1, 0);
        // The attack's effect is made with the boss as its parent and no pointer is kept. A linked
        // start does not create one.
        if (motion == kAttackMotion && !(c.flagB & ST3CELL_B_LINKED))
            new (std::nothrow) CST3BOSSACR_ATTACK(this, &m_DrawMatrix, m_pTarget);
        // The recoil belonged to the motion just replaced; forgetting its slot lets a new recoil
        // start and keeps EnemyMain from clearing a slot on its account.
        m_BlendSlot = -1;
        m_LastFrame = 0.0f;
    }
}

void CST3BOSSAI::Action(const St3BossGroup& g, const KfVectorNNGL& b)
{
    switch (g.actKind) {
    case ST3ACT_GO: {
        int target = g.actInt;
        if (g.actInt2 >= 0) {
            // The remainder gives 100 steps of 0.01, from 0.00 to 0.99, so p = 1 can never pick
            // the second cell.
            const uint32_t r = ZellRandomStep(&_zell_random_seed_int);
            const float v = float(r % 100u) / 100.0f;
            if (g.actFloat1 <= v)
                target = g.actInt2;
        }
        // After the cancel motion of cell 77, the boss normally backs off through cell 69. If it
        // already stands behind b (z 1054 in these cells), say at z 1040, it goes to cell 75
        // instead, which lasts until it is near a.
        if (m_Cell == 77 && g.condKind == ST3COND_MOTION_END && target == 69) {
            KfVectorNNGL p;
            GetPos(p);
            if (b.z > p.z)
                target = 75;
        }
        GoToCell(target);
        break;
    }
    case ST3ACT_CANCEL_FRACTION: {
        const float p = g.actFloat1, q = g.actFloat2;
        // For p of 0 or less, all the life left becomes the gauge. The call below then passes a
        // gauge of 0 to keep these values, and a line of 0, which lets life run out.
        if (p <= 0.0f) {
            if (m_HP > 0.0f) {
                m_CancelHpMax = m_CancelHp = m_HP;
                m_DispHpFloor = m_HP;
                m_CancelSuccess = 0;
            }
            NewCancelGauge(0.0f, 0.0f, false);
        } else {
            NewCancelGauge(p * m_MaxHP, q * m_MaxHP, false);
        }
        break;
    }
    case ST3ACT_CANCEL_AMOUNT: {
        const float n = g.actFloat1;
        if (n < m_HP)
            NewCancelGauge(n, std::max(m_HP - n, 0.0f), true);
        else
            NewCancelGauge(m_HP, 0.0f, true);
        break;
    }
    case ST3ACT_SHOW_CANCEL:
        // Brings the gauge back on screen in its idle look without refilling it: m_CancelHp and
        // the line are untouched.
        if (!m_HpDispFlag)
            SetBossHpDisp(1, 0);
        m_CancelDispFlag = 1;
        PlayBank(m_CancelGaugeFrame, BossGauge_Banks(BOSSGAUGE_CANCEL_FRAME).idle, true);
        PlayBank(m_CancelGaugeBar, BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).idle);
        break;
    case ST3ACT_CAMERA:
        if (pCamCtrlMgr)
            pCamCtrlMgr->SetCamMotion(ST3BOSS_CAMERA_BANK, g.actInt, 0, 0.0f, nullptr, 0);
        break;
    case ST3ACT_CAMERA_BLENDED:
        if (pCamCtrlMgr)
            pCamCtrlMgr->SetCamMotion(ST3BOSS_CAMERA_BANK, g.actInt, 1, 10.0f, nullptr, 0);
        break;
    case ST3ACT_WAIT_FLAG: WaitFlagUp(g.actInt); break;
    case ST3ACT_SCROLL: BossMgr_SetBossStageParam(BOSSST3_PARAM_SCROLL, nullptr); break;
    case ST3ACT_SAW_ON: Visible(Boss3AICell[m_Cell].flagA & ST3CELL_A_SAW); break;
    case ST3ACT_SAW_OFF: Invisible(); break;
    default: break;
    }
}

// Carries out the attack's hit, once for each arming in ExecSubState. The kind of damage depends
// on the cell.
void CST3BOSSAI::AttackFrame()
{
    // The opening attack only hurts players who are still held and ignores a cancel. It returns
    // before the attack sound.
    if (m_Cell == kOpeningAttackCell) {
        if (m_bHolding) {
            if (pEnemyMgr)
                pEnemyMgr->SetPlayerDamage(2, 27, nullptr);
            ArticleMgr_MessageArticleFromID(kArticleCart, 1, 0);
        }
        BossMgr_SetBossStageParam(BOSSST3_PARAM_CLOSE, nullptr);
        return;
    }
    SoundMgr_SePlay(kAttackSe, 1.0f);
    // After a cancel the swing is still heard but does no damage.
    if (m_bCancelled)
        return;
    auto damage = [](int kind) {
        if (pEnemyMgr)
            pEnemyMgr->SetPlayerDamage(2, kind, nullptr);
    };
    if (m_Cell == 39) {
        damage(29);
        // Remembered until cell 46, where BossScratchEffectCheck then picks a different pair of
        // effect branches.
        m_bSawHit = 1;
    } else if (m_Cell == 43 || m_Cell == 48) {
        damage(30);
    } else if (InCells(m_Cell, {56, 62, 68})) {
        damage(31);
    } else {
        damage(27);
        damage(28);
    }
}

// Applies the flags of the cell the boss has ended up in. It runs after all groups, so a cell that
// was entered and left again within one pass has no effect here.
void CST3BOSSAI::EntryEffects()
{
    const int cell = m_Cell;
    const int a = Boss3AICell[cell].flagA;
    if ((a & ST3CELL_A_CAMERA_MODE9) && pCamCtrlMgr) {
        pCamCtrlMgr->SetCamCtrlMode(9, 0, 10.0f);
        // The rail camera follows the tunnel: the boss, always in view, is no enemy for
        // it to steer toward, nor for a lock taken from it later.
        CamCtrlMgr_SetLookBoss(0);
    }
    if ((a & ST3CELL_A_CAMERA_MODE10) && pCamCtrlMgr)
        pCamCtrlMgr->SetCamCtrlMode(10, 0, 10.0f);
    if (!(a & ST3CELL_A_DAMAGE_OFF))
        WeakPointDisp(1);
    // Stands after the marker's show above, so a hidden cell ends with the marker off whatever its
    // damage flag says.
    if (a & ST3CELL_A_HIDDEN) {
        WeakPointDisp(0);
        Invisible();
    } else {
        Visible(a & ST3CELL_A_SAW);
    }
    if (m_pTarget)
        for (int node : kSawNodes)
            m_pTarget->SetNodeHide(node, (a & ST3CELL_A_SAW) ? 1 : 0);
    // Must follow Visible, which has just resumed the left holder's branches; done earlier, they
    // would wake again.
    if (a & ST3CELL_A_SAW)
        if (CTrunk* t = TrunkOf(m_pSawHolderL))
            t->SleepBranch(-1);
    if (InCells(cell, {41, 42, 45, 46, 47, 50})) {
        HideCancelGauge();
        SetBossHpDisp(0, 0);
    }
    if (cell == 3)
        ReleaseCatch();
    // Covers the paths that reach cell 9 without a WaitFlag(0) action, so that the variable is
    // cleared on each route.
    if (cell == 9 && m_HighestWaitFlag < 0) {
        SetWaitVar(0);
        m_HighestWaitFlag = 0;
    }
    // These cells are met in rising order, so each one raises the mark and clears the variable
    // again.
    if (InCells(cell, {23, 38, 42, 47, 51, 59, 66}))
        WaitFlagUp(cell);
    if (InCells(cell, {22, 36, 49, 56, 57, 62, 63}))
        BossMgr_SetBossStageParam(BOSSST3_PARAM_CLOSE, nullptr);
}

// Picks up and releases objects whose frame lies in [last, now). As now becomes the next pass's
// last, a frame falls in just one pass: 64 is met by 63.5 to 64.5 and not by 64.5 to 65.5.
void CST3BOSSAI::Throws(float last, float now)
{
    for (const ST3BOSS_THROWTABLE& e : St3BossThrowTable) {
        if (e.pickUpFrame < last || e.pickUpFrame >= now)
            continue;
        for (Held& h : m_Held) {
            // A slot counts as free once it holds no missile. With all slots taken, or when the
            // allocation fails, the pick-up is dropped, since its frame does not come round again
            // in this motion.
            if (h.missile.Get())
                continue;
            CMissileSt3Boss* m = nullptr;
            if (e.kind == 0)
                m = new (std::nothrow) CMissileSt3Boss_extinguisher(GetParent(), e.node);
            else
                m = new (std::nothrow) CMissileSt3Boss_debris_large(GetParent(), e.node);
            if (!m)
                break;
            h.missile.Hold(m);
            h.entry = &e;
            h.node = e.node;
            h.offset = KfPoint(e.offset[0], e.offset[1], e.offset[2]);
            for (int k = 0; k < 3; ++k)
                h.rot[k] = e.rot[k];
            break;
        }
    }
    // Runs after the pick-ups, so an object taken and released within one long step is still
    // thrown.
    for (Held& h : m_Held)
        if (h.missile.Live() && h.entry && h.entry->releaseFrame >= last && h.entry->releaseFrame < now)
            ThrowMissile(&h.missile, h.entry);
}

// One pass of the current cell. The reference taken here stays on the starting cell, so its groups
// run to the end even when one of them changes m_Cell.
void CST3BOSSAI::ExecSubState()
{
    const St3BossCell& cell = Boss3AICell[m_Cell];
    const int startCell = m_Cell;
    const bool firstPass = m_Cell != m_PrevCell;
    const float frame = GetFrameNo();
    // Set anew on each pass, which overwrites what ColliHitMsg or the attack below left in it.
    m_DamageOff = cell.flagA & ST3CELL_A_DAMAGE_OFF;

    if (cell.flagB & ST3CELL_B_ATTACK) {
        if (firstPass)
            m_bAttackArmed = 1;
        // From the attack frame on, the boss takes no more damage in this cell; in cell 39 that is
        // from frame 457. The armed flag limits AttackFrame to the first such pass, as the frame
        // test goes on holding.
        if (cell.attackFrame >= 0 && frame >= float(cell.attackFrame)) {
            m_DamageOff = 4;
            if (m_bAttackArmed)
                AttackFrame();
            m_bAttackArmed = 0;
        }
    }

    KfVectorNNGL a, b, p;
    Regions(&a, &b);
    GetPos(p);
    if (cell.flagB & ST3CELL_B_FACE_FORWARD) {
        // Mirrors b through a to get a point beyond a: with a at z 165 and b at z 81, the target
        // is z 249. The boss therefore does not turn round when it reaches a.
        KfVectorNNGL t = KfPoint(2.0f * a.x - b.x, 2.0f * a.y - b.y, 2.0f * a.z - b.z);
        TurnToTarget(&t, int(kTurnRate), 0);
    }
    if (cell.flagB & ST3CELL_B_BACK_ALONG) {
        // t tells how far the boss is along the line from a to b, 0 at a and 1 at b; it stays 0
        // when the two coincide. With a at z 165 and b at z 81, a boss at z 90 gives 75 / 84 =
        // 0.89. The half turn passed to TurnToTarget turns its back to the target, since it walks
        // backward here.
        const float bx = b.x - a.x, by = b.y - a.y, bz = b.z - a.z;
        const float len = std::sqrt(bx * bx + by * by + bz * bz);
        float t = 0.0f;
        if (len > 0.0f)
            t = ((p.x - a.x) * bx + (p.y - a.y) * by + (p.z - a.z) * bz) / len / len;
        KfVectorNNGL x = KfPoint(a.x + 3.0f * bx, a.y + 3.0f * by, a.z + 3.0f * bz);
        KfVectorNNGL y = KfPoint(b.x + 3.0f * (b.x - p.x), b.y + 3.0f * (b.y - p.y), b.z + 3.0f * (b.z - p.z));
        TurnToTarget(t > 0.8f ? &x : &y, int(kTurnRate), kHalfTurn);
        TurnToTarget(&y, int(kTurnRate), kHalfTurn);
    }

    // Stored before the groups run: a jump below then makes m_Cell differ from it, and the next
    // pass counts as the first of the new cell.
    m_PrevCell = m_Cell;
    // Every group of the cell runs, even after one of them has jumped.
    for (const St3BossGroup& g : cell.group)
        if (g.condKind >= 0 && Condition(g, a, b))
            Action(g, b);

    const bool changed = m_Cell != startCell;
    if (changed)
        EntryEffects();
    // After a change the old motion's frame means nothing, so the next window starts at 0 and a
    // cue at frame 0 is still heard.
    const float now = changed ? 0.0f : GetFrameNo();
    if (m_Cell == kThrowCell && !changed)
        Throws(m_LastFrame, now);
    // BossScratchEffectCheck reads both flags, so they have to be set before the call.
    m_bPassChanged = changed;
    m_bPassFirst = firstPass;
    BossScratchEffectCheck();
    const int row = Boss3AICell[m_Cell].motionRow;
    // The same half-open window as in Throws, so a cue sounds once even when the motion's step is
    // not a whole frame.
    if (row >= 0 && !changed)
        for (const auto& s : m_UseMotionTable[row].sound)
            if (s.frame >= 0.0f && s.frame >= m_LastFrame && s.frame < now)
                SoundMgr_SePlay(s.se, 1.0f);
    m_LastFrame = now;
    if (m_bScratchActive)
        --m_ScratchTimer;
}

void CST3BOSSAI::ThrowMissile(CMissileHold* slot, const ST3BOSS_THROWTABLE* entry)
{
    // The missile may be gone by its release frame; the slot is then just emptied for the next
    // pick-up.
    auto* m = static_cast<CMissileSt3Boss*>(slot->Live());
    if (!m) {
        slot->Release();
        return;
    }
    KfVectorNNGL target = KfPoint(entry->target[0], entry->target[1], entry->target[2]);
    KfMatrixNNGL camera, inverse;
    KfUnitMatrix(&camera);
    CamCtrlMgr_GetCamMatrix(&camera);
    // A camera matrix that cannot be inverted is replaced by identity, which takes the target as a
    // world position.
    if (!nnInvertMatrix(&inverse, &camera))
        KfUnitMatrix(&inverse);
    KfVectorNNGL world;
    nnTransformVectorFast(&world, &inverse, &target);
    KfVectorNNGL pos;
    KfQuaternionNNGL rot;
    m->GetPosRot(&pos, &rot);
    KfVectorNNGL v = KfDirection(world.x - pos.x, world.y - pos.y, world.z - pos.z);
    // A target on top of the hand would make the arc's factors infinite.
    const float d = std::max(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), kMinThrowDistance);
    v.x = v.x / d * entry->speed;
    v.y = v.y / d * entry->speed;
    v.z = v.z / d * entry->speed;
    // EnemyMain moves only missiles in the held state, so from here on this one no longer follows
    // the hand.
    if (m->m_State == MISSILE_HELD) {
        m->m_State = MISSILE_FLYING;
        m->m_bHeld = 0;
    }
    m->m_StartPos = pos;
    m->m_StartPos.w = 1.0f;
    m->m_StartRot = rot;
    m->m_Elapsed = 0.0f;
    m->m_Velocity = v;
    const float arc = (m->m_bDebris || entry->spin <= 0.0f) ? 4.0f : 12.0f;
    // Taken as the factors of s and s squared, these give a curve that is 0 at s = 0 and s = d and
    // arc / 4 halfway. For arc 12 and d 40 they are 0.3 and -0.0075, and at s = 20 the result is 6
    // - 3 = 3.
    m->m_ArcFactor1 = arc / d;
    m->m_ArcFactor2 = -m->m_ArcFactor1 / d;
    // The spin axis lies across the flight: v x (0, 1, 0).
    KfVectorNNGL axis = KfDirection(-v.z, 0.0f, v.x);
    const float al = std::sqrt(axis.x * axis.x + axis.z * axis.z);
    // A throw straight up or down has no level axis across it; the vertical one avoids a division
    // by zero.
    m->m_SpinAxis = al > 0.0f ? KfDirection(axis.x / al, 0.0f, axis.z / al) : KfDirection(0.0f, 1.0f, 0.0f);
    m->m_SpinRate = entry->spin;
    const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Twice the time needed to cover d, so the object flies on past its target: d 40 at speed 1
    // gives about 80. The small term guards against a speed of 0.
    m->m_FlightTimeLeft = 2.0f * d / (speed + 0.00001f);
    slot->Release();
}

// Steers the stage's effect branches and the weak point's marker in cells 38 to 52. It changes
// nothing on the boss but the marker and its own timer; the rest goes out as stage parameters.
void CST3BOSSAI::BossScratchEffectCheck()
{
    const int cell = m_Cell;
    if (cell < 38 || cell > 52)
        return;
    struct Row {
        int cell, second, start, hit, pull;
    };
    static constexpr Row kRows[] = {{39, 40, 1000, 1100, 1},
                                    {43, 44, 2000, 2100, 2},
                                    {46, -1, 4000, 4100, -1},
                                    {48, 49, 3000, 3100, 3},
                                    {52, -1, 6000, -1, -1}};
    // -1 stands for no branch, and each send below is skipped for it.
    int s = -1, h = -1, p = -1;
    for (const Row& r : kRows)
        if (r.cell == cell || r.second == cell) {
            s = r.start;
            h = r.hit;
            p = r.pull;
        }
    if (cell == 46 && m_bSawHit) {
        s = 5000;
        h = 5100;
    }
    // The parameter gets the address of the lambda's own copy, which is valid only during the
    // call.
    auto send = [](int id, int value) { BossMgr_SetBossStageParam(id, &value); };
    if (!m_bPassChanged) {
        if (m_bWeakPointHit) {
            // A hit on the weak point puts the hit branch to sleep. ExecSubState lowers the timer
            // at the end of each pass, so the branch resumes on the eleventh pass after the last
            // hit, and a further hit starts the count again.
            m_ScratchTimer = 10;
            m_bScratchActive = 1;
            if (h != -1)
                send(BOSSST3_PARAM_SLEEP_BRANCH, h);
        } else if (m_bScratchActive && m_ScratchTimer < 0) {
            m_bScratchActive = 0;
            if (h != -1)
                send(BOSSST3_PARAM_RESUME_BRANCH, h);
        }
        const float cam = CamCtrlMgr_GetCamMotionFrame();
        // Both bounds are exclusive. In cell 43 the marker is off between camera frames 270 and
        // 325, between 400 and 415, and after 445.
        auto in = [cam](float lo, float hi) { return cam > lo && cam < hi; };
        if (cell == 39)
            WeakPointDisp(cam <= 535.0f);
        else if (cell == 43)
            WeakPointDisp(!(in(270, 325) || in(400, 415) || cam > 445.0f));
        else if (cell == 48)
            WeakPointDisp(!(in(420, 465) || in(525, 555) || cam > 585.0f));
    }
    if (m_bPassFirst && InCells(cell, {39, 43, 46, 48, 52})) {
        if (s != -1)
            send(BOSSST3_PARAM_START_BRANCH, s);
        if (h != -1)
            send(BOSSST3_PARAM_START_BRANCH, h);
    }
    // The cells after a saw attack shut its branches down: new creation stops and the hit branch
    // sleeps. The messages repeat on each pass spent in the cell.
    if (InCells(cell, {40, 44, 49})) {
        if (p != -1)
            send(BOSSST3_PARAM_STOP_FLAG, p);
        if (s != -1)
            send(BOSSST3_PARAM_STOP_CREATION, s);
        if (h != -1)
            send(BOSSST3_PARAM_SLEEP_BRANCH, h);
    }
}

// ---- States ----

void CST3BOSSAI::ST3BOSS_BOSS01_Init() { m_bHoldersCreated = 0; }

void CST3BOSSAI::ST3BOSS_BOSS01_Exec()
{
    // The holders are created on the first run of the state. Each gets the address of the member
    // that points to it, which the destructor cuts before the children are deleted.
    if (!m_bHoldersCreated) {
        m_bHoldersCreated = 1;
        m_pEyeHolder = new (std::nothrow) CST3BOSSACR_EYEBLUR(this, &m_DrawMatrix, m_pTarget, &m_pEyeHolder);
        m_pSawHolderL = new (std::nothrow) CST3BOSSACR_SAWSMOKE_L(this, &m_DrawMatrix, m_pTarget, &m_pSawHolderL);
        m_pSawHolderR = new (std::nothrow) CST3BOSSACR_SAWSMOKE_R(this, &m_DrawMatrix, m_pTarget, &m_pSawHolderR);
        if (CTrunk* t = TrunkOf(m_pSawHolderL)) {
            // All three branches are started at once and the one for the saw put to sleep, because
            // Visible later only resumes branches and does not start them.
            for (int b : {200, 210, 220})
                t->StartBranch(b, 1);
            t->SleepBranch(220);
        }
        if (CTrunk* t = TrunkOf(m_pSawHolderR)) {
            for (int b : {100, 110, 120})
                t->StartBranch(b, 1);
            t->SleepBranch(120);
        }
    }
    ExecSubState();
}

void CST3BOSSAI::ST3BOSS_DEAD_Init()
{
    // Lasts for the rest of the boss's life, since ExecSubState, which would set it again, no
    // longer runs in this state.
    m_DamageOff = 1;
    ChangeMotion(kDeathMotion, 0, 0.0f, 1.0f, -1, 0);
    GetPos(m_DeathPos);
    m_BlendSlot = -1;
    SoundMgr_SePlay(kDeathSe, 1.0f);
    SetBossHpDisp(0, 0);
}

void CST3BOSSAI::ST3BOSS_DEAD_Exec()
{
    // When the death motion ends, the boss is put back at the place noted in ST3BOSS_DEAD_Init and
    // takes the lying motion.
    if (m_nMotionNo == kDeathMotion && MotionEnd()) {
        ChangeMotion(kDeadMotion, 0, 0.0f, 1.0f, -1, 0);
        SetBasePos(m_DeathPos);
    }
}

void CST3BOSSAI::ST3BOSS_DEAD_Exit()
{
    KillHeld();
    SetWaitVar(0);
}

// ---- Task steps ----

void CST3BOSSAI::EnemyPre()
{
    CBossBase::EnemyPre();
    // Ends the stage while the death motion is still the current one; once ST3BOSS_DEAD_Exec has
    // changed to kDeadMotion, this test fails, so the order of the two matters.
    if (m_State == ST3BOSS_DEAD && m_nMotionNo == kDeathMotion && MotionEnd())
        BossMgr_BossStageEnd();
}

void CST3BOSSAI::EnemyMain()
{
    if (Effect_Paused())
        return;
    if (HyMotion* a = m_pMatMotion[0]) {
        m_MatFrame += Effect_FrameStep();
        if (m_MatFrame >= a->GetMaxMotionFrame())
            m_MatFrame = a->GetStartMotionFrame();
    }
    // The recoil fades by a tenth each step and is cut to 0 below 0.01, which from 1.0 takes 44
    // steps. The cut lets St3BossCallback skip the node altogether.
    for (float& r : m_RecoilAmount) {
        r *= 0.9f;
        if (r < 0.01f)
            r = 0.0f;
    }
    CBossBase::EnemyMain();
    for (int i = 0; i < ST3BOSS_HIT_EFFECT_NUM; ++i) {
        CTrunk* t = m_pHitEffect[i];
        if (!t)
            continue;
        // The root is set before the step, so new particles start from the hit's place.
        Effect_SetRoot(t, m_HitEffectMatrix[i]);
        t->ServerExec(Effect_FrameStep());
        if (t->IsEnd()) {
            delete t;
            m_pHitEffect[i] = nullptr;
        }
    }
    for (Held& h : m_Held) {
        CMissile* m = h.missile.Live();
        // Objects already thrown move by themselves; writing the hand's matrix to them would pull
        // them back.
        if (!m || m->m_State != MISSILE_HELD)
            continue;
        KfMatrixNNGL node, at;
        GetNodeMatrix(node, h.node);
        at = node;
        KfTranslateMatrix(&at, &at, &h.offset);
        KfRotateMatrixXYZ(&at, &at, h.rot[0], h.rot[1], h.rot[2]);
        m->m_Matrix = at;
        m->m_MatrixMode = MISSILE_MATRIX_OWN;
    }
    // Cleared after the base's step has run the state, so a hit is seen by one pass only.
    m_bWeakPointHit = 0;
    // A finished recoil leaves its slot to the next one.
    if (m_BlendSlot >= 0 && IsBlendMotionEnded(m_BlendSlot)) {
        m_Main.m_Blend[m_BlendSlot].Init();
        m_BlendSlot = -1;
    }
    --m_RecoilCooldown;
}

void CST3BOSSAI::Draw()
{
    for (int k = 0; k < 2; ++k)
        if (m_pModel[k])
            m_pModel[k]->ExecMaterialMotion(m_pMatMotion[k], m_MatFrame);
    const int a = Boss3AICell[m_Cell].flagA;
    // The layer is shared by whatever is drawn afterwards, so it is put back at the end of this
    // method.
    St3Boss_SetDrawLayer(m_Cell >= 38 && m_Cell <= 50 ? ST3BOSS_LAYER_SAW_CELLS : ST3BOSS_LAYER);
    if (a & ST3CELL_A_HIDDEN) {
        WeakPointDisp(0);
        m_bHidden = 1;
    } else {
        m_bHidden = 0;
    }
    CBossBase::Draw();
    if ((a & ST3CELL_A_SAW) && m_pSawObject && m_pTarget && DrawCheck()) {
        KfMatrixNNGL node, at;
        // The saw is a separate object, placed at the target's node and then moved by the boss's
        // draw matrix. EntryEffects hides the figure's own nodes during these cells, so the two
        // are not drawn on top of each other.
        m_pTarget->GetNodeMatrix(&node, ST3BOSS_SAW_NODE);
        nnMultiplyMatrix(&at, &m_DrawMatrix, &node);
        // The object draws at the environment's current matrix, which the figure's draw
        // left at the boss's own.
        if (HyEnv* env = EnvMgr_SetEnv(kGameEnv)) {
            env->SetCurrentMatrix(&at);
            m_pSawObject->Draw();
        }
    }
    if (Effect_SetEnvUnit(kGameEnv))
        for (CTrunk* t : m_pHitEffect)
            if (t)
                Effect_Queue(t);
    St3Boss_SetDrawLayer(ST3BOSS_LAYER);
}

void CST3BOSSAI::Post()
{
    if (Effect_Paused())
        return;
    for (CTrunk* t : m_pHitEffect)
        if (t)
            t->ServerPostExec();
}

void CST3BOSSAI::Kill()
{
    DeleteHitEffects();
    KillFamily();
    CBossBase::Kill();
}

// ---- Enemy-base overrides ----

void CST3BOSSAI::GetCenterPos(KfVectorNNGL& out)
{
    GetNodePos(out, 1);
    out.y += 5.0f;
}

// Spans from the weak point's node to node 3, with a radius of 20 around the line.
void CST3BOSSAI::SetCapsule()
{
    GetNodePos(m_Capsule.p0, kWeakPart);
    GetNodePos(m_Capsule.p1, 3);
    m_Capsule.p0.w = m_Capsule.p1.w = 1.0f;
    m_Capsule.radius = 20.0f;
}

int CST3BOSSAI::Change_DeadMode() { return SetState(ST3BOSS_DEAD, STATELV_DEAD); }

void CST3BOSSAI::SetUserCallBack() { InstallNodeCallback(St3BossCallback, {kRecoilNodeA, kRecoilNodeB}); }

// Turns the two recoil nodes about Z by the angle scaled with the fading amount: 10922 units at
// amount 1.0 are 60 degrees, and one step later, at 0.9, 54. Other nodes are left as the motion
// posed them.
void St3BossCallback(unsigned node, KfMatrixNNGL* matrix, unsigned user)
{
    const CST3BOSSAI* b = reinterpret_cast<const CST3BOSSAI*>(uintptr_t(user));
    if (!b)
        return;
    const int i = int(node) == kRecoilNodeA ? 0 : int(node) == kRecoilNodeB ? 1 : -1;
    if (i >= 0 && b->m_RecoilAmount[i] > 0.0f)
        KfRotateMatrixZ(matrix, matrix, int(float(b->m_RecoilAngle[i]) * b->m_RecoilAmount[i]));
}
