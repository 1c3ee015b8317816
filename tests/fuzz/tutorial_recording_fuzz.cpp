// fuzz-libs: game_code
// A bank item of any length as the tutorial's recording: the tutorial's check points
// the gun manager's replay row at it only when it holds every frame, and the gun
// manager then replays all 16384 frames (and one more, which stays on the last) into
// player 1's record and the four random states. The item ends where a static block
// ends, so that a read past it meets the block's redzone (a fresh block of this size
// each run would take the sanitizer's large allocator, which fails under qemu-i386).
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
    GunMgr_SetHost(&s_host);
    s_tasks = new MlTaskSystem;
    new_GunMgr(new MlTask(s_tasks));
    return pGunMgr != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    if (!started || size > sizeof s_block)
        return 0;
    uint8_t* item = s_block + sizeof s_block - size;
    if (size)
        std::memcpy(item, data, size);
    GunDemoRecord& row = demorecbuf[TUTORIAL_DEMO_ROW];
    const int bound = Tutorial_BindRecording(item, uint32_t(size), &row);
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
