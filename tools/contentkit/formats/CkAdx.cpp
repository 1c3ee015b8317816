/*
 * Rewrites an ADX stream's header to a fixed 64 bytes with loop fields filled in, then appends the
 * old audio data unchanged.
 */
#include "tools/contentkit/formats/CkAdx.h"

#include <cstring>

namespace {

uint16_t Be16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) << 8 | uint8_t(s[at + 1])); }

} // namespace

void CkPutBe(std::string& s, size_t at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s[at + i] = char(value >> (8 * (bytes - 1 - i)));
}

std::string CkAdxWithLoopPoints(const std::string& adx, uint32_t start, uint32_t end)
{
    if (adx.size() < 0x12)
        return std::string();
    // The field at 2 counts from byte 4, hence the 4 added here and taken off when the new one is
    // stored.
    const size_t oldData = Be16(adx, 2) + 4u;
    if (oldData > adx.size())
        return std::string();
    const size_t newData = 64;
    const int channels = uint8_t(adx[7]);
    std::string h(newData, '\0');
    memcpy(&h[0], adx.data(), 0x12);
    CkPutBe(h, 2, uint16_t(newData - 4), 2);
    h[0x12] = 3; // version
    h[0x13] = 0;
    CkPutBe(h, 0x16, 1, 2);
    CkPutBe(h, 0x18, 1, 4);
    // Loop points in samples and the byte offsets of the blocks that hold them
    // (32 samples in 18 bytes per channel).
    CkPutBe(h, 0x1C, start, 4);
    // The start rounds down to a block and the end rounds up: in stereo, sample 100 gives 64 + 3 *
    // 36 = 172 as start, but 64 + 4 * 36 = 208 as end.
    CkPutBe(h, 0x20, uint32_t(newData + start / 32 * 18 * channels), 4);
    CkPutBe(h, 0x24, end, 4);
    CkPutBe(h, 0x28, uint32_t(newData + (end + 31) / 32 * 18 * channels), 4);
    memcpy(&h[newData - 6], "(c)CRI", 6);
    return h + adx.substr(oldData);
}
