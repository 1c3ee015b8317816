// fuzz-libs: platform
// The movie player started from untrusted memory and stepped a few frames on a
// manual clock: demultiplexing, picture splitting, decoding into the frame pool and
// the RGBA conversion must stay inside their bytes and end in a state the player
// reports.
#include "platform/PlAv.h"
#include "platform/PlSfd.h"
#include "platform/PlSound.h"
#include "platform/PlSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 128;

struct Player {
    PlManualClock clock;
    std::vector<uint8_t> work;
    std::vector<uint8_t> rgba = std::vector<uint8_t>(size_t(kWidth) * kHeight * 4);
    MWPLY ply = nullptr;
    Player()
    {
        PlSetClock(&clock);
        PlSoundUseThread(0);
        PlSfdUseThread(0);
        mwPlyInitSfdFx(nullptr);
        MwsfdCrePrm p{};
        p.max_width = kWidth;
        p.max_height = kHeight;
        p.nfrm_pool_wk = 3;
        p.buf_fmt = MWSFD_BUFFMT_PLANE_YCC420;
        work.resize(size_t(mwPlyCalcWorkCprmSfd(&p)));
        p.buf = work.data();
        p.wksize = static_cast<int>(work.size());
        ply = mwPlyCreateSofdec(&p);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Player player;
    MWPLY ply = player.ply;
    if (!ply)
        __builtin_trap();
    auto* copy = new uint8_t[size ? size : 1];
    memcpy(copy, data, size);
    mwPlyStartMem(ply, copy, static_cast<int>(size));
    for (int i = 0; i < 6; ++i) {
        const int stat = mwPlyGetStat(ply);
        if (stat < MWSFD_STAT_STOP || stat > MWSFD_STAT_ERROR)
            __builtin_trap();
        if (stat != MWSFD_STAT_PREP && stat != MWSFD_STAT_PLAYING)
            break;
        MwsfdFrmObj f{};
        mwPlyGetCurFrm(ply, &f);
        if (f.bufadr) {
            if (f.width <= 0 || f.width > kWidth || f.height <= 0 || f.height > kHeight)
                __builtin_trap();
            mwPlyFxCnvFrmRgba8888(ply, &f, player.rgba.data());
            mwPlyRelCurFrm(ply);
        }
        int16_t period[2 * 256];
        PlSoundMix(period, 256);
        player.clock.AdvanceMicro(40000);
    }
    mwPlyStop(ply);
    delete[] copy;
    return 0;
}
