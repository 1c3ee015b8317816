// bench-libs: game_code
//
// The named sub-state machine's Run beside a plain switch over an enum that calls the
// same member functions: one frame per iteration, a chain of three steps that hand
// over every few frames (Exit, Init, then the Exec), as a zako's strike does. Compare
// the pair's ns/op in one run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/enemy/StateUtil.h"

namespace {

// Each step's Exec counts; every `kHold` frames it asks for the next step.
constexpr int kHold = 4;

class Owner {
public:
    using SU = StateUtil<Owner>;
    enum Step : int32_t { NONE, A, B, C };

    void A_Init() { work += 1; }
    void A_Exec() { Tick(B); }
    void A_Exit() { work += 2; }
    void B_Init() { work += 3; }
    void B_Exec() { Tick(C); }
    void B_Exit() { work += 4; }
    void C_Init() { work += 5; }
    void C_Exec() { Tick(A); }
    void C_Exit() { work += 6; }

    static constexpr SU::State kA = SU::Step("Owner::A", &Owner::A_Init, &Owner::A_Exec, &Owner::A_Exit);
    static constexpr SU::State kB = SU::Step("Owner::B", &Owner::B_Init, &Owner::B_Exec, &Owner::B_Exit);
    static constexpr SU::State kC = SU::Step("Owner::C", &Owner::C_Init, &Owner::C_Exec, &Owner::C_Exit);

    // The switch's own machine: the current and the requested step.
    void SwitchRun()
    {
        if (pending != NONE) {
            switch (cur) {
            case A: A_Exit(); break;
            case B: B_Exit(); break;
            case C: C_Exit(); break;
            default: break;
            }
            switch (pending) {
            case A: A_Init(); break;
            case B: B_Init(); break;
            case C: C_Init(); break;
            default: break;
            }
            cur = pending;
            pending = NONE;
        }
        switch (cur) {
        case A: A_Exec(); break;
        case B: B_Exec(); break;
        case C: C_Exec(); break;
        default: break;
        }
    }

    bool useSwitch = false;
    Step cur = NONE;
    Step pending = NONE;
    int frames = 0;
    uint64_t work = 0;
    SU machine{this};

private:
    void Tick(Step next)
    {
        ++work;
        if (++frames % kHold)
            return;
        if (useSwitch) {
            pending = next;
            return;
        }
        machine.Request(next == A ? kA : next == B ? kB : kC);
    }
};

void BM_StateUtilRun(benchmark::State& state)
{
    Owner o;
    o.machine.Start(Owner::kA);
    for (auto _ : state) {
        o.machine.Run();
        benchmark::DoNotOptimize(o.work);
    }
}
BENCHMARK(BM_StateUtilRun);

void BM_EnumSwitchRun(benchmark::State& state)
{
    Owner o;
    o.useSwitch = true;
    o.pending = Owner::A;
    for (auto _ : state) {
        o.SwitchRun();
        benchmark::DoNotOptimize(o.work);
    }
}
BENCHMARK(BM_EnumSwitchRun);

} // namespace

BENCHMARK_MAIN();
