// bench-libs: platform test_fixtures
//
// Picture against sound over a 30-second movie with sound, played on a manual clock in
// 1/60-second game frames while the mixer stalls three times (150 ms each, the mixer
// taking nothing, then going on at its pace as a device that ran dry does). Counters:
// the picture's offset from the sound at the end and the largest seen, in ms (positive:
// the picture ahead).
#include <benchmark/benchmark.h>

#include "platform/PlSfd.h"
#include "platform/PlSound.h"
#include "platform/PlSystem.h"
#include "tests/fixtures/AdxStream.h"
#include "tests/fixtures/MovieFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kSeconds = 30;
constexpr int kFps = 30;
constexpr int kTick = PL_SOUND_RATE / 60;

const std::string& Movie()
{
    static const std::string ps = [] {
        MovieSpec s;
        s.frames = kSeconds * kFps;
        s.gop = 30;
        return SfdPackProgramStream(SfdEncodeMovieEs(s), SfdEncodeAdx(SfdToneFrames(440, 32000, kSeconds * 32000, 2), 2, 32000));
    }();
    return ps;
}

void BM_SfdOffsetThroughStalls(benchmark::State& state)
{
    const std::string& ps = Movie();
    double endMs = 0, maxMs = 0;
    for (auto _ : state) {
        PlManualClock clock;
        PlSetClock(&clock);
        PlSoundUseThread(0);
        PlSfdUseThread(0);
        mwPlyInitSfdFx(nullptr);
        MwsfdCrePrm p{};
        p.max_width = 64;
        p.max_height = 48;
        p.nfrm_pool_wk = 3;
        p.buf_fmt = MWSFD_BUFFMT_PLANE_YCC420;
        std::vector<uint8_t> work(size_t(mwPlyCalcWorkCprmSfd(&p)));
        p.buf = work.data();
        p.wksize = int(work.size());
        MWPLY ply = mwPlyCreateSofdec(&p);
        mwPlyStartMem(ply, ps.data(), int(ps.size()));
        std::vector<int16_t> period(2 * kTick);
        int64_t mixed = 0;
        int shown = 0;
        maxMs = 0;
        for (int tick = 0; tick < (kSeconds + 2) * 60; ++tick) {
            MwsfdFrmObj f{};
            mwPlyGetCurFrm(ply, &f);
            if (f.bufadr) {
                shown = f.fno;
                mwPlyRelCurFrm(ply);
            }
            if (mwPlyGetStat(ply) == MWSFD_STAT_PLAYEND || mixed >= int64_t(kSeconds - 1) * PL_SOUND_RATE)
                break;
            endMs = shown * 1000.0 / kFps - mixed * 1000.0 / PL_SOUND_RATE;
            maxMs = std::abs(endMs) > std::abs(maxMs) ? endMs : maxMs;
            clock.AdvanceMicro(16667);
            const int second = tick / 60, inSecond = tick % 60;
            const bool stalled = (second == 5 || second == 15 || second == 25) && inSecond < 9;
            if (!stalled) {
                PlSoundMix(period.data(), kTick);
                mixed += kTick;
            }
        }
        mwPlyDestroy(ply);
        PlSetClock(nullptr);
    }
    state.counters["offset_end_ms"] = endMs;
    state.counters["offset_max_ms"] = maxMs;
}
BENCHMARK(BM_SfdOffsetThroughStalls)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
