// fuzz-libs: testmode_files
// The glyph-metrics reader over any file: the table stays within its 128 records.
#include "testmode/tm_tgaloader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f)
        return 0;
    // A guard record behind the table shows a write past its end.
    TmGlyph table[TM_GLYPH_MAX + 1];
    memset(&table[TM_GLYPH_MAX], 0xA5, sizeof(TmGlyph));
    TmReadGlyphTableFrom(f, table);
    fclose(f);
    const uint8_t* guard = reinterpret_cast<const uint8_t*>(&table[TM_GLYPH_MAX]);
    for (size_t i = 0; i < sizeof(TmGlyph); ++i)
        if (guard[i] != 0xA5)
            __builtin_trap();
    return 0;
}
