#include "tools/contentkit/content/CkTutorialRecording.h"

#include "game/frame/app/ZellRandom.h"
#include "game/screen/TutorialRecording.h"

#include <cmath>
#include <cstring>

namespace {

// Copies the bytes in the host's order and needs no alignment; the caller keeps `at` plus the
// value's size inside the string.
template <class T> void Put(std::string& out, uint32_t at, T value) { std::memcpy(&out[at], &value, sizeof value); }

template <class T> T Get(const void* data, uint32_t at)
{
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(data) + at, sizeof value);
    return value;
}

} // namespace

uint8_t CkTutorialGunX(int frame) { return uint8_t(frame & 0xFF); }

uint8_t CkTutorialGunY(int frame)
{
    // A triangle wave of 512 frames: frame 0 gives row 64, frame 255 gives 64 + 255 * 3 / 8 = 159,
    // frame 256 mirrors to 255 and stays at 159, and frame 511 is back at 64.
    const int t = frame & 0x1FF;
    return uint8_t(CK_TUTREC_BAND_TOP + (t < 256 ? t : 511 - t) * 3 / 8);
}

uint8_t CkTutorialButtons(int frame)
{
    // Tested before the trigger, so frame 248, a multiple of 8 with the gun at column 248, reloads
    // and does not fire.
    if (CkTutorialGunX(frame) >= CK_TUTREC_OFF_SCREEN_X)
        return CK_TUTREC_RELOAD_BIT;
    return frame % CK_TUTREC_TRIGGER_EVERY == 0 ? 1 : 0;
}

uint64_t CkTutorialRandom(int column, int frame)
{
    uint64_t state = CK_TUTREC_SEED;
    // Counted from the seed each time, so the cost grows with the frame: column 3 at frame 10
    // takes 40 steps.
    const long steps = long(frame) * (column + 1);
    for (long i = 0; i < steps; ++i)
        ZellRandomStep(&state);
    return state;
}

std::string CkWriteTutorialRecording()
{
    // Filled with zeros, so the sixth section and whatever is not written below need no code of
    // their own.
    std::string out(TUTREC_MIN_SIZE + CK_TUTREC_SIXTH_SIZE, '\0');
    std::memcpy(&out[0], "tutorial recording, bank 181 item 5", 35);
    uint64_t state[4] = {CK_TUTREC_SEED, CK_TUTREC_SEED, CK_TUTREC_SEED, CK_TUTREC_SEED};
    for (int f = 0; f < TUTREC_FRAMES; ++f) {
        const uint32_t i = uint32_t(f);
        out[TUTREC_TARGET + 2 * i] = char(CkTutorialGunX(f));
        out[TUTREC_TARGET + 2 * i + 1] = char(CkTutorialGunY(f));
        out[TUTREC_BUTTON + i] = char(CkTutorialButtons(f));
        Put(out, TUTREC_SHAKE + 4 * i, 0.0f);
        for (int c = 0; c < 4; ++c) {
            // Each table holds two 8-byte states a frame: column 3 at frame 1 lies at
            // TUTREC_GAME_RANDOM + 16 + 8. The state is stored before it is stepped, so frame 0
            // holds the seed.
            const uint32_t at = (c < 2 ? TUTREC_KF_RANDOM : TUTREC_GAME_RANDOM) + 16 * i + 8 * uint32_t(c % 2);
            // Low word first, then the high word.
            Put(out, at, uint32_t(state[c]));
            Put(out, at + 4, uint32_t(state[c] >> 32));
            for (int s = 0; s <= c; ++s)
                ZellRandomStep(&state[c]);
        }
    }
    return out;
}

CkItem CkTutorialRecordingItem() { return CkItem("HSND", CkWriteTutorialRecording()); }

void CkCheckTutorialRecording(const void* data, uint32_t size, const char* path, std::vector<std::string>* problems)
{
    if (!data || !TutorialRecording_Fits(size)) {
        problems->push_back(CkLine("%s: tutorial recording of %u bytes, shorter than the %u the replay reads", path,
                                   unsigned(size), unsigned(TUTREC_MIN_SIZE)));
        return;
    }
    // The sixth section's address is handed to the gun manager with the others.
    if (size <= TUTREC_SIXTH)
        problems->push_back(CkLine("%s: tutorial recording of %u bytes ends where its sixth section starts", path,
                                   unsigned(size)));
    // The size test above keeps these reads inside the data. The first bad frame ends the check,
    // so that a wrong file gives one line and not one for every frame.
    for (uint32_t i = 0; i < uint32_t(TUTREC_FRAMES); ++i) {
        const uint8_t buttons = Get<uint8_t>(data, TUTREC_BUTTON + i);
        if (buttons & ~TUTREC_BUTTON_BITS) {
            problems->push_back(CkLine("%s: tutorial recording frame %u: button bits 0x%02X outside 0-3", path,
                                       unsigned(i), unsigned(buttons)));
            return;
        }
        if (!std::isfinite(Get<float>(data, TUTREC_SHAKE + 4 * i))) {
            problems->push_back(CkLine("%s: tutorial recording frame %u: shake is not a finite number", path,
                                       unsigned(i)));
            return;
        }
    }
}
