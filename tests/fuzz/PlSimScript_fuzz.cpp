// fuzz-libs: platform
// The simulated board's input-script parser over any text: it either refuses with a
// line number inside the text or returns entries within their ranges.
#include "platform/PlSimBoard.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<PlSimScriptEntry> out;
    int bad = 0;
    int ok = PlSimScriptParse(reinterpret_cast<const char*>(data), size, &out, &bad);
    if (!ok) {
        if (bad < 1 || !out.empty())
            abort();
        return 0;
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const PlSimScriptEntry& e = out[i];
        if (e.board >= PL_SIM_JVS_MAX_CHAIN || (i > 0 && out[i - 1].update > e.update))
            abort();
        if ((e.kind == PlSimScriptEntry::PLAYER || e.kind == PlSimScriptEntry::COIN) && (e.unit < 1 || e.unit > 2))
            abort();
        if (e.kind == PlSimScriptEntry::ANALOG && e.unit > 7)
            abort();
    }
    return 0;
}
