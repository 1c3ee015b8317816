// fuzz-libs: system kf_varn platform
// Texts as they could come out of a file, in both widths: whatever the units, the
// line-break conversion writes exactly the size it announced, escapes never write
// more than they read, and the number readers and the byte-order check stay inside
// the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "system/IzString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int style = data[0] % 4;
    const int limit = data[1];
    data += 2;
    size -= 2;

    std::vector<char> text8(data, data + size);
    text8.push_back(0);
    std::vector<IzChar16> text16(size / 2 + 1, 0);
    memcpy(text16.data(), data, size / 2 * 2);
    const int len8 = int(size), len16 = int(size / 2);

    IzStringSkipBOM(data, int(size));
    IzStringCheckSJIS_UTF(data, int(size));

    IzStringNewLineCount counts;
    IzStringCnvNewLineCount(&counts, text8.data(), len8);
    IzStringCnvNewLineCount(&counts, text16.data(), len16);
    if (int bytes = IzStringCnvNewLineGetSize(style, text8.data(), len8)) {
        std::vector<char> out(static_cast<size_t>(bytes));
        if (IzStringCnvNewLineConvert(out.data(), style, text8.data(), len8) != bytes)
            abort();
    }
    if (int bytes = IzStringCnvNewLineGetSize(style, text16.data(), len16)) {
        std::vector<IzChar16> out(static_cast<size_t>(bytes) / 2);
        if (IzStringCnvNewLineConvert(out.data(), style, text16.data(), len16) != bytes)
            abort();
    }

    std::vector<IzChar16> esc(text16.size());
    const IzChar16* error = nullptr;
    int n = IzStringCnvEscSeq(esc.data(), text16.data(), &error);
    if (n > len16 || (error && (error < text16.data() || error >= text16.data() + len16)))
        abort();
    IzStringCnvEscSeq(esc.data(), text16.data(), limit, nullptr);

    IzStringCnvAtoi(text16.data(), 2 + limit % 35);
    IzStringCnvAtoiN(text16.data(), limit, 10);
    IzStringCnvAtof(text16.data());
    IzStringCnvAtofN(text16.data(), limit);

    float value;
    if (size >= 4) {
        memcpy(&value, data, 4);
        IzChar16 buffer[64];
        IzChar16* t = IzStringCnvFtoa(value, 1 + limit % 64, buffer);
        if (t && IzStringLen(t) > limit % 64)
            abort();
    }
    return 0;
}
