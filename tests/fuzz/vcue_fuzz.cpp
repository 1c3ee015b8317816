// fuzz-libs: platform
// Cue packages from untrusted bytes: a sheet loads them (or refuses them), every cue
// in the table, an unknown cue (the default) and the loop cues are played and pulled
// through the mixer, then the sheet is destroyed and the package freed.
#include "platform/PlAdx.h"
#include "platform/PlCriAu.h"
#include "platform/PlSound.h"
#include "platform/PlVcue.h"

#include "platform/PlAv.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kPlayers = 4;

void Quiet(void*, const char*) {}

_criauply_obj** Players()
{
    static _criauply_obj* players[kPlayers];
    static bool ready = [] {
        if (const PlAvApi* av = PlAv())
            av->av_log_set_level(AV_LOG_QUIET);
        PlSoundUseThread(0);
        ADXM_SetCbErr(Quiet, nullptr);
        criAu_Initialize();
        for (_criauply_obj*& p : players)
            p = criAuPly_Create();
        return true;
    }();
    (void)ready;
    return players;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    _criauply_obj** players = Players();
    // An exact-size copy: a read past the package is an overflow.
    auto* copy = new uint8_t[size ? size : 1];
    memcpy(copy, data, size);
    _criaucuesheet_obj* sheet = criAuCueSheet_Create();
    criAuCueSheet_StartLoadMemory(sheet, copy, int(size));
    PlVcue package;
    const bool sound = PlVcueOpen(copy, size, &package, nullptr) == 1;
    if (sound != (criAuCueSheet_GetStatus(sheet) == CRIAUCUESHEET_STATUS_LOADED))
        __builtin_trap(); // the sheet and the reader must agree
    static int16_t period[2 * 256];
    const uint32_t cues = sound ? package.count : 0;
    // The cues in turn, four voices at a time, and one cue no table holds.
    for (uint32_t i = 0; i <= cues && i < 64; ++i) {
        const int cue = i < cues ? PlVcueGetEntry(package, i).cue : 0x10000;
        criAuPly_SetVolume(players[i % kPlayers], float(i % 5) / 4.0f);
        criAuPly_PlayCue(players[i % kPlayers], sheet, cue);
        for (int k = 0; k < 3; ++k)
            PlSoundMix(period, 256);
        criAu_ExecuteMain();
    }
    criAuCueSheet_Destroy(sheet);
    for (int k = 0; k < kPlayers; ++k)
        if (criAuPly_GetStatus(players[k]) != CRIAUPLY_STATUS_STOP)
            __builtin_trap(); // a destroyed sheet leaves no voice
    memset(copy, 0xFF, size);
    delete[] copy;
    PlSoundMix(period, 256);
    return 0;
}
