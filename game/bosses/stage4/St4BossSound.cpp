// The stage-4 boss's per-motion sequencer: sounds, effects and camera shakes at
// frames of each motion, one entry a frame in row order.
#include "game/bosses/stage4/St4Boss.h"

#include <new>

#include "game/bosses/stage4/St4BossAcr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "kf_varn/KfMath.h"

namespace {

// One motion's entries. The rows are found by their motion number, so their order in the table
// does not matter, while the order of entries inside a row does.
struct SSoundRow {
    int32_t motion;
    SSt4BossSoundEntry entry[ST4BOSS_SOUND_ENTRIES];
};

// Packs the package above the cue: 11 << 16 | 4001 is 724897.
constexpr int32_t Se(int cue) { return ST4BOSS_SE_PACKAGE << 16 | cue; }
constexpr int32_t kNone = -1;
// A row's end: a negative frame.
constexpr SSt4BossSoundEntry kEnd = {kNone, -1.0f, 0, 0};

// Entries play in the order listed, at most one per call of SndProc. The two frame-0 entries of
// motion 7 therefore go out on two successive calls, and an entry without sound, effect or shake
// still uses up one call.
constexpr SSoundRow St4BossSoundTable[ST4BOSS_SOUND_ROWS] = {
    {6, {{Se(4001), 58, 0, 0}, {Se(4001), 142, 0, 0}, kEnd}},
    {8, {{Se(4001), 5, 0, 0}, {Se(4001), 70, 0, 0}, kEnd}},
    {7,
     {{Se(4016), 0, 8, 0},
      {Se(4002), 0, 10, 2},
      {Se(4003), 55, 9, 2},
      {Se(4001), 58, 0, 0},
      {Se(4016), 71, 7, 0},
      {Se(4001), 120, 0, 0},
      kEnd}},
    {9, {{Se(4016), 0, 8, 0}, {Se(4002), 0, 10, 2}, {Se(4003), 55, 9, 2}, kEnd}},
    {2,
     {{kNone, 0, 5, 0}, {Se(4016), 56, 7, 0}, {kNone, 56, 8, 0}, {Se(4005), 85, 0, 0}, {Se(4014), 88, 1, 0}, kEnd}},
    {5,
     {{Se(4010), 0, 4, 3},
      {Se(4016), 45, 0, 2},
      {Se(4016), 61, 0, 2},
      {Se(4001), 175, 0, 0},
      {Se(4001), 340, 0, 0},
      kEnd}},
    {3, {{Se(4006), 22, 0, 0}, {Se(4001), 46, 0, 0}, {Se(4001), 94, 0, 0}, kEnd}},
    {11, {{kNone, 0, 5, 0}, {Se(4004), 7, 0, 0}, kEnd}},
    {10, {{kNone, 20, 2, 0}, {kNone, 40, 0, 5}, {Se(4001), 85, 0, 0}, kEnd}},
    {12, {{kNone, 0, 0, 4}, kEnd}},
    {13, {{kNone, 20, 3, 0}, {kNone, 40, 0, 5}, kEnd}},
    {16,
     {{Se(4002), 76, 0, 2},
      {Se(4002), 138, 0, 2},
      {Se(4002), 201, 0, 2},
      {Se(4016), 205, 7, 0},
      {Se(4002), 273, 0, 2},
      kEnd}},
    {14, {{Se(4007), 0, 0, 3}, kEnd}},
    {15, {{Se(4010), 30, 4, 3}, {kNone, 30, 0, 0}, {kNone, 30, 0, 0}, kEnd}},
    {17, {{kNone, 50, 5, 0}, {Se(4005), 55, 0, 0}, {Se(4011), 95, 0, 0}, {Se(4001), 145, 0, 0}, kEnd}},
    {18, {{Se(4007), 2, 0, 0}, {Se(4010), 35, 0, 3}, kEnd}},
    {19, {{Se(4001), 40, 0, 0}, kEnd}},
    {23,
     {{Se(4001), 10, 0, 0},
      {Se(4004), 62, 0, 0},
      {Se(4002), 43, 0, 1},
      {Se(4003), 80, 0, 1},
      {Se(4013), 110, 0, 0},
      kEnd}},
    {22, {{Se(4001), 82, 0, 0}, kEnd}},
    {20, {{kNone, 0, 6, 0}, {Se(4012), 22, 0, 0}, {Se(4004), 165, 0, 0}, kEnd}},
    {21, {{Se(4002), 40, 0, 1}, {Se(4003), 63, 0, 1}, kEnd}},
};

// The entries after a row's end are zero (frame 0) and never reached: the cursor stops
// at the end marker. Every row must have one.
constexpr bool RowsEnd()
{
    for (const SSoundRow& r : St4BossSoundTable) {
        bool ended = false;
        for (const SSt4BossSoundEntry& e : r.entry)
            ended = ended || e.frame < 0.0f;
        if (!ended)
            return false;
    }
    return true;
}
// Evaluated while compiling, so a row that fills all 15 entries and leaves no room for the marker
// stops the build.
static_assert(RowsEnd());

struct SShake {
    float y, z;
    int speed, type;
};
// Indexed by the shake code itself. Entry 0 only fills the place of code 0, which SoundShake turns
// away before it reads the table.
const SShake kShake[6] = {
    {0, 0, 0, 0}, {0.3f, 0.1f, 256, 2}, {1.0f, 0.5f, 256, 2}, {3.0f, 0.5f, 256, 2}, {1.0f, 0.0f, 128, 0},
    {1.0f, 0.0f, 128, 1},
};
// Codes 7 to 10: a trunk at a node's point.
struct SNodeEffect {
    int trunk, node;
    float offset;
};
// Indexed by code minus 7: code 7 plays trunk 5 at node 32, moved 10 along the node's x axis. A
// new entry also needs the range test in SoundEffect widened.
constexpr SNodeEffect kNodeEffect[4] = {{5, 32, 10.0f}, {4, 72, 10.0f}, {15, 8, 0.0f}, {14, 13, 0.0f}};

constexpr float kShakeFrames = 30.0f;
constexpr float kShortShakeFrames = 20.0f;

} // namespace

const SSt4BossSoundEntry* St4BossSoundRow(int motion)
{
    for (const SSoundRow& r : St4BossSoundTable)
        if (r.motion == motion)
            return r.entry;
    return nullptr;
}

// Compares the motion's frame with the entry under the cursor and plays that entry once its frame
// is reached. In motion 6 the first sound waits for frame 58 and the second for 142, after which
// the cursor rests on the end marker.
void CST4BOSSAI::SndProc()
{
    // A motion that has just looped starts its row again; without this, a looping motion would
    // sound only on its first pass.
    if (m_Main.m_nLooped != 0)
        m_SndCursor = 0;
    const SSt4BossSoundEntry* row = St4BossSoundRow(m_nMotionNo);
    if (!row || m_SndCursor < 0 || m_SndCursor >= ST4BOSS_SOUND_ENTRIES)
        return;
    const SSt4BossSoundEntry& e = row[m_SndCursor];
    // Returning before the cursor moves keeps it on the end marker, so the zero entries behind the
    // marker are not played.
    if (e.frame < 0.0f || GetFrameNo() < e.frame)
        return;
    if (e.se != -1)
        SoundMgr_SePlay(e.se, 1.0f);
    SoundEffect(e.effect);
    SoundShake(e.shake);
    ++m_SndCursor;
}

// The holders are created as children of the boss and no pointer is kept, since each ends with its
// trunk. If memory runs out the nothrow new gives null and the effect is simply left out.
void CST4BOSSAI::SoundEffect(int code)
{
    KfMatrixNNGL m;
    switch (code) {
    case 1: new (std::nothrow) CST4BOSSACR_ATK01J(this, &m_DrawMatrix, m_pTarget); break;
    case 2: new (std::nothrow) CST4BOSSACR_ATK02F(this, &m_DrawMatrix, m_pTarget); break;
    case 3: new (std::nothrow) CST4BOSSACR_ATK02B(this, &m_DrawMatrix, m_pTarget); break;
    case 4: new (std::nothrow) CST4BOSSACR_DMG01(this, &m_DrawMatrix, m_pTarget); break;
    case 5: new (std::nothrow) CST4BOSSACR_EYE(this, &m_DrawMatrix, m_pTarget); break;
    case 6:
        new (std::nothrow) CST4BOSSACR_EYE(this, &m_DrawMatrix, m_pTarget);
        new (std::nothrow) CST4BOSSACR_SLAVER(this, &m_DrawMatrix, m_pTarget);
        KfUnitMatrix(&m);
        StartSlotEffect(13, m, 15);
        break;
    default:
        if (code >= 7 && code <= 10) {
            const SNodeEffect& n = kNodeEffect[code - 7];
            NodePointMatrix(&m, n.node, KfDirection(n.offset, 0.0f, 0.0f));
            StartSlotEffect(n.trunk, m, 5);
        }
        break;
    }
}

// Sends the table's y and z amplitude to the camera, with no sideways part. Code 1 lasts 20 frames
// and the others 30; without a camera manager nothing happens.
void CST4BOSSAI::SoundShake(int code)
{
    if (code < 1 || code > 5 || !pCamCtrlMgr)
        return;
    const SShake& s = kShake[code];
    KfVectorNNGL amplitude;
    amplitude.Set(0.0f, s.y, s.z);
    amplitude.w = 1.0f;
    pCamCtrlMgr->SetShake(&amplitude, code == 1 ? kShortShakeFrames : kShakeFrames, s.speed, s.type, 0.0f);
}
