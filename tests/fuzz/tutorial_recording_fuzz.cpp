// fuzz-libs: game_code
// A bank item of any length as the tutorial's recording: the tutorial's check points
// the gun manager's replay row at it only when it holds every frame, and the gun
// manager then replays all 16384 frames (and one more, which stays on the last) into
// player 1's record and the four random states. The item sits in a heap block of its
// own size, so that a read past it is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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
    if (!started || size > TUTREC_MIN_SIZE + 4096)
        return 0;
    std::vector<uint8_t> item(data, data + size);
    GunDemoRecord& row = demorecbuf[TUTORIAL_DEMO_ROW];
    const int bound = Tutorial_BindRecording(item.data(), uint32_t(item.size()), &row);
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
