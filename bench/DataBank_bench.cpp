// bench-libs: game_code test_fixtures contentkit
//
// A generated 20 MB bank (models, motions, texture archives with their tables)
// loading one data-job step a frame, as the game loads a stage's banks while it
// draws: the time of each step call, median and worst (the worst is the frame hitch
// a load causes), against a plain read of the same file in the same run (the
// ratio). Models and textures are made over a table of quiet GL entries; the server
// pass runs between steps, untimed, as the frame runs it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/app/MyApp.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HySystem.h"
#include "graphics/HyTextureSystem.h"
#include "nnlib/Shader/nnShader.h"
#include "system/IzFileServer.h"
#include "tools/contentkit/formats/CkDds.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnQuietGl.h"
#include "tests/fixtures/NnWhiteCube.h"
#include "tests/fixtures/TempDir.h"
#include "tools/contentkit/formats/CkTexContainers.h"
#include "tools/contentkit/writers/CkIzca.h"

namespace {

constexpr int kBank = 110;

template <class T> std::string Bytes(const std::vector<T>& v)
{
    return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

// Lists of 4 texture archives of 256 x 256 RGBA images (1 MB), a table per model,
// 40 models and 40 motions; 20 lists.
std::string TwentyMegabyteBank()
{
    NnImageBuilder motion;
    NnWriteMotion(motion, "NLMO", NnShortNodeMotion());
    const std::string cube = Bytes(NnWhiteCubeFile());
    const std::string move = Bytes(motion.Build());
    std::vector<std::vector<CkItem>> lists;
    for (int l = 0; l < 20; ++l) {
        std::vector<CkItem> items;
        std::vector<texc::Bytes> images;
        for (int i = 0; i < 4; ++i)
            images.push_back(dds::Image(256, 256, 1, dds::MaskFormats()[7], uint32_t(l * 4 + i)));
        items.emplace_back("HTEX", Bytes(texc::Ddm(images)));
        for (int m = 0; m < 40; ++m) {
            items.emplace_back("HMDL", cube);
            const texc::Bytes table = texc::Httb({uint32_t(m % 4)});
            items.emplace_back("HTTB", std::string(reinterpret_cast<const char*>(table.data()) + 16, table.size() - 16));
            items.emplace_back("HMOT", move);
        }
        lists.push_back(std::move(items));
    }
    return CkWriteBank(lists);
}

bool StartFramework()
{
    NnQuietGlProjection();
    _hySystemInstallLowerServices();
    _hyObjectManagerOpenLibrary();
    _hyObjectManagerInit(nullptr);
    static std::vector<char> manager(size_t(nnCalcShaderManageBufferSizeGL(256)));
    NNS_SHADER_CONFIG config;
    nnSetUpShaderConfigBasicGL(&config);
    nnConfigureShaderGL(&config, manager.data(), 256);
    _hyTextureSystemOpenLibrary();
    return _hyTextureSystemInitNNGL(nullptr, 0) == 1;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_DataBankLoadSteps(benchmark::State& state)
{
    static const bool started = StartFramework();
    if (!started) {
        state.SkipWithError("framework did not start");
        return;
    }
    TempDir dir;
    const std::string bank = TwentyMegabyteBank();
    const std::string name = std::string(DataBankTypeTable[kBank].name) + ".bnk";
    dir.Write(name, bank);
    IzFileServerInitLibrary();
    IzFileServerInit();
    IzFileServerAssign("data+", IZFS_DEVICE_HOST, (dir.path() + "/").c_str(), IZFS_ACCESS_STDIO);
    JobMgr_Init();
    DataMgr_Init();

    using Clock = std::chrono::steady_clock;
    std::vector<double> steps, reads;
    double worst = 0.0;
    for (auto _ : state) {
        // The plain read of the same file.
        // The read alone, into a buffer made beforehand.
        std::string copy(bank.size(), '\0');
        const auto r0 = Clock::now();
        FILE* f = fopen((dir / name).c_str(), "rb");
        const size_t got = f ? fread(copy.data(), 1, copy.size(), f) : 0;
        if (f)
            fclose(f);
        reads.push_back(std::chrono::duration<double, std::micro>(Clock::now() - r0).count());
        benchmark::DoNotOptimize(copy.data());
        if (got != bank.size()) {
            state.SkipWithError("plain read failed");
            break;
        }

        g_pJobMgr->ReqEntryDataBank(kBank, 0, 1);
        int guard = 0;
        for (;;) {
            const auto t0 = Clock::now();
            const int code = g_pJobMgr->DoAJob();
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            steps.push_back(us);
            worst = std::max(worst, us);
            if (code == 0 || ++guard > 100000)
                break;
            AppServerExec();
        }
        if (!DataMgr_IsLoadDataBank(kBank)) {
            state.SkipWithError("the bank did not load");
            break;
        }
        state.PauseTiming();
        g_pJobMgr->ReqFreeDataBank(kBank, 1);
        g_pJobMgr->Flush();
        while (HyObjectManagerGetDestroyedContainerCount() > 0)
            _hyObjectManagerServer();
        state.ResumeTiming();
    }
    DataMgr_Finish();
    JobMgr_Finish();
    IzFileServerUnassign("data+");
    IzFileServerFinish();

    const double read = Median(reads);
    state.counters["bank_MB"] = double(bank.size()) / 1e6;
    state.counters["step_calls"] = double(steps.size()) / double(std::max<size_t>(1, reads.size()));
    state.counters["step_median_us"] = Median(steps);
    state.counters["step_worst_us"] = worst;
    state.counters["plain_read_us"] = read;
    state.counters["worst_over_read"] = read > 0 ? worst / read : 0.0;
}
BENCHMARK(BM_DataBankLoadSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
