#include "tools/contentkit/writers/CkFontItem.h"

#include "game/player/PlayerTalk.h"

#include "tools/contentkit/formats/CkFreeTypeFont.h"
#include "tools/contentkit/formats/CkMbun.h"
#include "tools/contentkit/writers/CkIzca.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <cstdio>
#include <set>

namespace {

constexpr uint16_t kMark = 0xFEFF;

// The first 16 bytes of a block are the chunk head: the rest splits into the head
// bytes after them (up to `headerSize`) and the payload.
CkItem BlockItem(const char (&tag)[5], const FtBytes& block, size_t headerSize)
{
    // The block's own first 16 bytes are dropped, since CkChunkBytes writes a new head. With
    // headerSize 32, bytes 16 to 31 become the item's head and the payload starts at byte 32. A
    // block shorter than headerSize makes substr throw.
    const std::string bytes(block.begin(), block.end());
    return CkItem(tag, bytes.substr(headerSize), bytes.substr(16, headerSize - 16));
}

} // namespace

namespace {

// The players' talk line that text `n` stands in for ("P1 SW shot 1"), or nothing.
std::string TalkLabel(int n)
{
    for (const PlayerTalkTable& t : PlayerTalkTables)
        for (int i = 0; i < 2 * t.lines; ++i)
            if (t.text[i] == n)
                return "P" + std::to_string(i / t.lines + 1) + " " + t.label + " " + std::to_string(i % t.lines + 1);
    return std::string();
}

} // namespace

std::vector<std::vector<uint16_t>> CkSubtitleLines(int language, int count)
{
    std::vector<std::vector<uint16_t>> lines;
    for (int n = 0; n < count; ++n) {
        std::string text = "line " + std::to_string(n);
        if (n == 1)
            text += "\nline 1b";
        const std::string talk = TalkLabel(n);
        if (!talk.empty())
            text += ": " + talk;
        if (language == 0)
            text += " せりふ";
        std::vector<uint16_t> line = CkMbunLine(text);
        line.insert(line.begin(), kMark);
        lines.push_back(line);
    }
    return lines;
}

std::vector<uint16_t> CkDrawnCodes(const std::vector<std::vector<uint16_t>>& lines)
{
    // The set drops repeats and yields the codes in ascending order.
    std::set<uint16_t> codes;
    for (const auto& line : lines)
        for (uint16_t c : line)
            if (c != 0 && c != kMark && c != '\n')
                codes.insert(c);
    return std::vector<uint16_t>(codes.begin(), codes.end());
}

std::string CkFontContainer(const std::vector<std::vector<uint16_t>>& lines)
{
    // Latin from DejaVu Sans, kana from IPA Gothic.
    const FreeTypeFont font(kFtDejaVuSans, CK_FONT_PIXELS, CK_FONT_CELL, CK_FONT_CELL, kFtIpaGothic);
    if (!font.ok())
        return std::string();
    return CkFontContainer(font, lines, CK_FONT_BUCKETS);
}

std::string CkFontContainer(const FreeTypeFont& font, const std::vector<std::vector<uint16_t>>& lines,
                            uint32_t buckets, int chunks)
{
    FtBytes glyphs, directory;
    font.Unicode(CK_FONT_ENCODING, CkDrawnCodes(lines), buckets, &glyphs, &directory);
    const std::vector<uint8_t> table = CkMbunBlock(lines);
    // The block brings a 16-byte head of its own, left out here because the bank writer puts one
    // before each chunk.
    const std::string text(table.begin() + 16, table.end());
    std::vector<CkItem> items = {BlockItem("UNIG", glyphs, 32), BlockItem("UNID", directory, 32),
                                 CkItem("MBUN", text)};
    // The clamp keeps the iterator in range: 1 leaves only the glyphs, 7 counts as 3, a negative
    // number as 0.
    items.erase(items.begin() + std::clamp(chunks, 0, 3), items.end());
    return CkWriteBank({items});
}

std::string CkFontRecord()
{
    std::string out;
    for (const char* path : {kFtDejaVuSans, kFtIpaGothic}) {
        // A file that cannot be opened still gets its line, with this starting hash and size 0.
        uint64_t hash = 0xcbf29ce484222325ull;
        uint64_t size = 0;
        if (FILE* f = fopen(path, "rb")) {
            unsigned char buf[65536];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
                for (size_t i = 0; i < n; ++i)
                    hash = (hash ^ buf[i]) * 0x100000001b3ull;
                size += n;
            }
            fclose(f);
        }
        const char* name = strrchr(path, '/');
        char line[160];
        snprintf(line, sizeof line, "%016" PRIx64 " %" PRIu64 " %s\n", hash, size, name ? name + 1 : path);
        out += line;
    }
    return out;
}
