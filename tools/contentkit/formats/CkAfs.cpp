/*
 * Packs byte strings into one AFS archive, filling each table slot as its entry is appended.
 */
#include "tools/contentkit/formats/CkAfs.h"

#include <cstring>

namespace {

void PutU32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}

size_t AlignUp(size_t n, uint32_t align) { return (n + align - 1) / align * align; }

} // namespace

std::string CkMakeAfsArchive(const std::vector<std::string>& entries, uint32_t align)
{
    size_t table = 8 + 8 * entries.size();
    std::string out(table, '\0');
    memcpy(out.data(), "AFS\0", 4);
    PutU32(out, 4, static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        // Padding comes before the offset is stored, so the slot names the aligned start: with one
        // 5-byte entry and 2048 alignment, the 16-byte table grows to 2048 and the archive ends at
        // 4096.
        out.resize(AlignUp(out.size(), align), '\0');
        PutU32(out, 8 + 8 * i, static_cast<uint32_t>(out.size()));
        PutU32(out, 12 + 8 * i, static_cast<uint32_t>(entries[i].size()));
        out += entries[i];
    }
    out.resize(AlignUp(out.size(), align), '\0');
    return out;
}
