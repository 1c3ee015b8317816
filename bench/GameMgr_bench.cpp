// bench-libs: game_shared test_fixtures z
//
// The shared managers' steady work on the simulated board: a configuration server
// pass that writes the bookkeeping record (both copies, CRC and all), the record
// CRC of the platform library beside zlib's crc32 over the same 188 bytes (compare
// BM_RecordCrc with BM_ZlibCrc32 of the same run), and the game's gun step for two
// JVS players.
#include <benchmark/benchmark.h>

#include "board/am_misc.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/player/GunMgr.h"
#include "platform/PlSimBoard.h"
#include "tests/fixtures/GameMgrBoard.h"
#include "tests/fixtures/GameMgrHost.h"

#include <zlib.h>

#include <cstring>

namespace {

void BM_ConfigServerWithBookWrite(benchmark::State& state)
{
    GameMgrBoard board;
    board.PowerOnAndStart(0);
    for (auto _ : state) {
        board.AdvanceMilli(2001); // the periodic write is due every pass
        pConfigMgr->m_pBook->plays++;
        ConfigMgr_ExecServer();
    }
    benchmark::DoNotOptimize(pConfigMgr->m_pBook->totalTime);
}
BENCHMARK(BM_ConfigServerWithBookWrite);

const UserBackupData& SampleBook()
{
    static UserBackupData b = [] {
        UserBackupData d = UserBackupData_DefaultTbl_JPN;
        for (int i = 0; i < CONFIGMGR_PLAY_CLASSES; ++i)
            d.playClass[i] = 7u * i + 3u;
        d.totalTime = 123456789;
        return d;
    }();
    return b;
}

void BM_RecordCrc(benchmark::State& state)
{
    uint32_t table[256];
    amCrc32RCreateTable(table);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&SampleBook()) + 4;
    for (auto _ : state)
        benchmark::DoNotOptimize(amCrc32RGet(table, sizeof(UserBackupData) - 4, bytes, 0xFFFFFFFFu));
    state.SetBytesProcessed(int64_t(state.iterations()) * (sizeof(UserBackupData) - 4));
}
BENCHMARK(BM_RecordCrc);

void BM_ZlibCrc32(benchmark::State& state)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&SampleBook()) + 4;
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, bytes, sizeof(UserBackupData) - 4));
    state.SetBytesProcessed(int64_t(state.iterations()) * (sizeof(UserBackupData) - 4));
}
BENCHMARK(BM_ZlibCrc32);

void BM_GunMainTwoJvsPlayers(benchmark::State& state)
{
    GameMgrBoard board;
    board.PowerOnAndStart(0);
    MlTaskSystem tasks;
    MlTask root(&tasks);
    new_GunMgr(&root);
    PlSimJvsSetPlayerSwitches(0, 0, 0x02, 0x80);
    PlSimJvsSetPlayerSwitches(0, 1, 0x82, 0x00);
    const uint16_t channels[8] = {0x6000, 0xA000, 0xC000, 0x4000, 0xF500, 0x8000, 0x8000, 0xB800};
    for (int ch = 0; ch < 8; ++ch)
        PlSimJvsSetAnalog(0, ch, channels[ch]);
    IzArcadeServerIdleExecute();
    IzArcadeServerExecute();
    IzArcadeServerIdleExecute();
    for (auto _ : state) {
        pGunMgr->Main();
        benchmark::DoNotOptimize(pGunMgr->m_Input[1].targetX);
    }
    delete pGunMgr;
}
BENCHMARK(BM_GunMainTwoJvsPlayers);

} // namespace
