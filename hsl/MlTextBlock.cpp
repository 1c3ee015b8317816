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

} // namespace

int MlTextGetMaxLine(const void* block)
{
    if (!MlTextIsBlock(block))
        return 0;
    return int(MlTextReadU32(static_cast<const uint8_t*>(block) + ML_TEXT_COUNT_OFFSET));
}

const uint16_t* MlTextGetTextPtr(const void* block, int line)
{
    if (!MlTextIsBlock(block))
        return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    const uint32_t count = MlTextReadU32(bytes + ML_TEXT_COUNT_OFFSET);
    // An index beyond the table would read an offset from the text itself.
    if (line < 0 || uint32_t(line) >= count)
        return nullptr;
    const uint8_t* text_start = bytes + ML_TEXT_TABLE_OFFSET + 4 * count;
    const uint32_t offset = MlTextReadU32(bytes + ML_TEXT_TABLE_OFFSET + 4 * uint32_t(line));
    return reinterpret_cast<const uint16_t*>(text_start + offset);
}
