// fuzz-libs: platform
// ADX streams from untrusted bytes: the header and loop reader and the decoding of
// whatever follows, started from memory and pulled through the mixer period by
// period, must stay inside the bytes and end in a state the player reports.
#include "platform/PlAdx.h"
#include "platform/PlSound.h"

#include "platform/PlAv.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

ADXT Handle()
{
    static ADXT handle = [] {
        if (const PlAvApi* av = PlAv())
            av->av_log_set_level(AV_LOG_QUIET);
        PlSoundUseThread(0);
        return ADXT_Create(2, nullptr, 0);
    }();
    return handle;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ADXT h = Handle();
    // An exact-size copy: a read past the stream's bytes is an overflow.
    auto* copy = new uint8_t[size ? size : 1];
    memcpy(copy, data, size);
    PlAdxHeader header;
    PlAdxParseHeader(copy, size, &header, nullptr);
    ADXT_SetLpFlg(h, size % 2 == 0);
    ADXT_SetOutPan(h, 0, size % 3 == 0 ? ADXT_PAN_AUTO : int(size % 31) - 15);
    PlAdxStartMemSized(h, copy, size);
    static int16_t period[2 * 1024];
    for (int i = 0; i < 24; ++i) {
        int stat = ADXT_GetStat(h);
        if (stat != ADXT_STAT_PREP && stat != ADXT_STAT_PLAYING)
            break;
        PlSoundMix(period, 1024);
    }
    int stat = ADXT_GetStat(h);
    if (stat == ADXT_STAT_ERROR && ADXT_GetErrCode(h) != ADXT_ERR_DATA)
        __builtin_trap(); // memory bytes can only be bad data
    ADXT_Stop(h);
    delete[] copy;
    return 0;
}
