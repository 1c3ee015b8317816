#include "hsl/MlTextBlock.h"

#include <cstring>

namespace {

constexpr int ML_TEXT_COUNT_OFFSET = 16;
constexpr int ML_TEXT_TABLE_OFFSET = 20;

// The blocks come from data files and need not be aligned.
uint32_t MlTextReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool MlTextIsBlock(const void* block) { return block && memcmp(block, "MBUN", 4) == 0; }

// With a length: the count word, the offset table and every offset lie inside it.
bool MlTextFits(const uint8_t* bytes, size_t length)
{
    if (length == ML_TEXT_LENGTH_UNKNOWN)
        return true;
    if (length < ML_TEXT_TABLE_OFFSET)
        return false;
    const uint64_t count = MlTextReadU32(bytes + ML_TEXT_COUNT_OFFSET);
    const uint64_t text_start = ML_TEXT_TABLE_OFFSET + 4 * count;
    if (text_start > length)
        return false;
    for (uint64_t i = 0; i < count; ++i)
        if (text_start + MlTextReadU32(bytes + ML_TEXT_TABLE_OFFSET + 4 * i) + 2 > length)
            return false;
    return true;
}

} // namespace

int MlTextGetMaxLine(const void* block, size_t length)
{
    if (length < 4 || !MlTextIsBlock(block))
        return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    if (!MlTextFits(bytes, length))
        return 0;
    return int(MlTextReadU32(bytes + ML_TEXT_COUNT_OFFSET));
}

const uint16_t* MlTextGetTextPtr(const void* block, int line, size_t length)
{
    if (length < 4 || !MlTextIsBlock(block))
        return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    if (!MlTextFits(bytes, length))
        return nullptr;
    const uint32_t count = MlTextReadU32(bytes + ML_TEXT_COUNT_OFFSET);
    // An index beyond the table would read an offset from the text itself.
    if (line < 0 || uint32_t(line) >= count)
        return nullptr;
    const size_t text_start = ML_TEXT_TABLE_OFFSET + 4 * size_t(count);
    const size_t at = text_start + MlTextReadU32(bytes + ML_TEXT_TABLE_OFFSET + 4 * uint32_t(line));
    if (length != ML_TEXT_LENGTH_UNKNOWN) {
        // The line's end unit must be inside the block too.
        size_t end = at;
        while (end + 2 <= length && (bytes[end] | bytes[end + 1]))
            end += 2;
        if (end + 2 > length)
            return nullptr;
    }
    return reinterpret_cast<const uint16_t*>(bytes + at);
}
