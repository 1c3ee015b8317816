// fuzz-libs: game_code
// A bank item of any length as the tutorial's recording: the tutorial's check points
// the gun manager's replay row at it only when it holds every frame, and the gun
// manager then replays all 16384 frames (and one more, which stays on the last) into
// player 1's record and the four random states. The item ends where a static block
// ends, so that a read past it meets the block's redzone.
//
// Input: the item's length (a little-endian word, modulo the block's size plus one),
// then bytes that fill the item from its start, repeated as often as it takes. Inputs
// stay small: under qemu-i386 the sanitizer's allocator fails on blocks of the
// recording's size, which libFuzzer would make for every input that long.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/player/GunMgr.h"
#include "game/player/GunMgrHost.h"
#include "game/screen/Tutorial.h"
#include "game/screen/TutorialRecording.h"
#include "task/MlTask.h"

namespace {

class TutorialHost : public CGunMgrHost {
public:
    int GetMainMode() override { return 5; } // the tutorial's mode
    void SetGameRandomSeeds(uint64_t a, uint64_t b) override { sink ^= a ^ b; }
    uint64_t sink = 0;
};

TutorialHost s_host;
uint8_t s_block[TUTREC_MIN_SIZE + 4096];
MlTaskSystem* s_tasks = nullptr;

bool Start()
{
    GunMgrHost_Install(&s_host);
    s_tasks = new MlTaskSystem;
    new_GunMgr(new MlTask(s_tasks));
    return pGunMgr != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    if (!started || size < 4)
        return 0;
    uint32_t word;
    std::memcpy(&word, data, 4);
    const size_t length = word % (sizeof s_block + 1);
    const uint8_t* fill = data + 4;
    const size_t fillSize = size - 4;
    uint8_t* item = s_block + sizeof s_block - length;
    for (size_t at = 0; fillSize && at < length; at += fillSize)
        std::memcpy(item + at, fill, length - at < fillSize ? length - at : fillSize);
    if (!fillSize)
        std::memset(item, 0, length);
    GunDemoRecord& row = demorecbuf[TUTORIAL_DEMO_ROW];
    const int bound = Tutorial_BindRecording(item, uint32_t(length), &row);
    if (!bound) {
        if (row.target || row.button || row.kfRandom || row.zellRandom || row.unused || row.swingRate)
            __builtin_trap(); // a refused item must leave the row empty
        return 0;
    }
    pGunMgr->m_InputMode = GUNMGR_INPUT_REPLAY;
    pGunMgr->m_ReplayFrame = 0;
    for (int f = 0; f <= TUTREC_FRAMES; ++f)
        pGunMgr->Main();
    if (pGunMgr->m_ReplayFrame != TUTREC_FRAMES - 1)
        __builtin_trap();
    row = GunDemoRecord{};
    return 0;
}
