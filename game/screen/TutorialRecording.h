// The tutorial's recording (bank 181 item 5): a 52-byte header the game does not read,
// then per-frame sections of 16384 frames each, indexed by the replay frame: player 1's
// gun x and y screen bytes, the button bits, the shake strength, the two math-library
// random states and the two game random states (each 64-bit state as low word, high
// word); a sixth section follows whose address is handed over but never read. The
// content kit writes it (tools/contentkit/content/CkTutorialRecording) and its check holds
// these rules.
#pragma once

#include <cstdint>

constexpr int TUTREC_FRAMES = 16384;
constexpr uint32_t TUTREC_HEADER = 52;
// Section offsets from the item's start.
constexpr uint32_t TUTREC_TARGET = TUTREC_HEADER;                     // 2 bytes a frame
constexpr uint32_t TUTREC_BUTTON = TUTREC_TARGET + 2 * TUTREC_FRAMES; // 1 byte a frame
constexpr uint32_t TUTREC_SHAKE = TUTREC_BUTTON + TUTREC_FRAMES;      // a float a frame
constexpr uint32_t TUTREC_KF_RANDOM = TUTREC_SHAKE + 4 * TUTREC_FRAMES;      // 2 x 64 bits a frame
constexpr uint32_t TUTREC_GAME_RANDOM = TUTREC_KF_RANDOM + 16 * TUTREC_FRAMES; // 2 x 64 bits a frame
constexpr uint32_t TUTREC_SIXTH = TUTREC_GAME_RANDOM + 16 * TUTREC_FRAMES;
// The least an item must hold for the replay to read all its frames.
constexpr uint32_t TUTREC_MIN_SIZE = TUTREC_SIXTH;
static_assert(TUTREC_BUTTON == 32820 && TUTREC_SHAKE == 49204 && TUTREC_KF_RANDOM == 114740 &&
              TUTREC_GAME_RANDOM == 376884 && TUTREC_MIN_SIZE == 639028);

// Button bits: 0 trigger, 1 second axis, 2 weapon button, 3 shake; the others unused.
constexpr uint8_t TUTREC_BUTTON_BITS = 0x0F;

// Whether an item of `size` bytes can be replayed whole.
inline bool TutorialRecording_Fits(uint32_t size) { return size >= TUTREC_MIN_SIZE; }
