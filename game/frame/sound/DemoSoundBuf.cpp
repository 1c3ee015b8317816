#include "game/frame/sound/DemoSoundBuf.h"

namespace {

constexpr int32_t Se(int package, int cue) { return package << 16 | cue; }

// The common package's cues, each at a pitch of its own in the generated package, so
// that what sounds tells which entry started it. The demo movies last 120 frames: the
// entries at 30, 60 and 90 are what is heard of them in the attract modes, where only
// the resident packages are loaded.
constexpr int32_t kCommonA = Se(1, 10001);
constexpr int32_t kCommonB = Se(1, 11018);

constexpr DemoSoundEntry kEnd = {DEMO_SOUND_END, -1, 0, 0.0f};

} // namespace

const DemoSoundEntry demosoundbuf0[] = {
    {30, -1, kCommonA, 1.0f}, {60, -1, kCommonB, 1.0f}, {76, -1, Se(2, 31001), 1.0f},
    {90, -1, kCommonA, 1.0f}, {123, -1, Se(1, 10001), 1.0f}, {123, -1, Se(22, 1), 1.0f},
    kEnd,
};

// The table opens with its row on player handle 19, so the common cues follow it,
// apart by more than a cue's 0.15 s.
const DemoSoundEntry demosoundbuf1[] = {
    {104, 19, Se(1, 11018), 1.0f}, {106, -1, kCommonA, 1.0f}, {116, -1, kCommonB, 1.0f},
    kEnd,
};

// Its last two rows come after frame 1417 and so are never reached.
const DemoSoundEntry demosoundbuf2[] = {
    {30, -1, kCommonA, 1.0f}, {60, -1, kCommonB, 1.0f},  {90, -1, kCommonA, 1.0f},
    {1417, -1, kCommonB, 1.0f}, {220, -1, kCommonA, 1.0f}, {272, -1, kCommonB, 1.0f},
    kEnd,
};

const DemoSoundEntry demosoundbuf3[] = {kEnd};

const DemoSoundEntry* const demosoundbuf[DEMO_SOUND_TABLES] = {demosoundbuf0, demosoundbuf1, demosoundbuf2,
                                                               demosoundbuf3};
