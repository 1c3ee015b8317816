// The demo mode's sound tables: sound effects laid on the demo movies by movie frame.
// Table n belongs to demo n (0 to 2); table 3 holds only its terminator. A scan of a
// table stops at the first entry of a later frame, so entries stand in ascending
// frame order and whatever follows a larger frame is never reached.
#pragma once

#include <cstddef>
#include <cstdint>

struct DemoSoundEntry {
    int16_t frame; // movie frame at which the sound starts; DEMO_SOUND_END ends the table
    int8_t handle; // sound-effect player handle; -1: any player
    int32_t id;    // sound-effect id, (package << 16) | cue
    float value;   // handed to SoundMgr_SeStart with the id
};
static_assert(sizeof(DemoSoundEntry) == 12);
static_assert(offsetof(DemoSoundEntry, handle) == 2);
static_assert(offsetof(DemoSoundEntry, id) == 4);
static_assert(offsetof(DemoSoundEntry, value) == 8);

constexpr int16_t DEMO_SOUND_END = -1;
constexpr int DEMO_SOUND_TABLES = 4;

extern const DemoSoundEntry demosoundbuf0[];
extern const DemoSoundEntry demosoundbuf1[];
extern const DemoSoundEntry demosoundbuf2[];
extern const DemoSoundEntry demosoundbuf3[];
extern const DemoSoundEntry* const demosoundbuf[DEMO_SOUND_TABLES];
