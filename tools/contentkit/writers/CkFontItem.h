// Subtitle font items: a nested "IZCA" container whose list 0 holds the Unicode glyph
// set of exactly the characters its text table uses, the set's directory and the
// "MBUN" text table. The glyph set and directory heads are chunk heads as well: their
// fields after the first 16 bytes (cell size and encoding; directory table offset,
// bucket count and entry bytes) stand in the chunk's header area, whose size (32)
// is the directory's table offset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/contentkit/formats/CkFreeTypeFont.h"
#include "tools/contentkit/formats/CkManifest.h"

constexpr uint32_t CK_FONT_ENCODING = 17;  // 8-bit coverage, white
constexpr int CK_FONT_PIXELS = 36;
constexpr int CK_FONT_CELL = 40;
constexpr uint32_t CK_FONT_BUCKETS = 31;

// The texts of a subtitle table: `count` lines "line n", each starting with the
// byte-order mark; line 1 holds one line feed ("line 1", LF, "line 1b"); a line that
// stands in for a player's talk line names it ("line 20: P1 SW shot 1",
// game/player/PlayerTalk.h). Language 0 adds kana ("せりふ") to every line.
std::vector<std::vector<uint16_t>> CkSubtitleLines(int language, int count);

// The characters the lines draw (the mark and line feeds are not drawn), ascending.
std::vector<uint16_t> CkDrawnCodes(const std::vector<std::vector<uint16_t>>& lines);

// The item's payload (the nested container); empty when a face cannot be loaded.
std::string CkFontContainer(const std::vector<std::vector<uint16_t>>& lines);
// The same in a font of the caller's, with its glyph directory in `buckets` buckets;
// only the first `chunks` of the three chunks are written (tests of short items).
std::string CkFontContainer(const FreeTypeFont& font, const std::vector<std::vector<uint16_t>>& lines,
                            uint32_t buckets, int chunks = 3);

// The tree's record of the font files its glyphs and labels were drawn from, one line
// a file: FNV-1a 64-bit hash in hex, size in bytes, the file's name. Another version
// of a font draws other glyphs, and this line shows why a tree then differs.
std::string CkFontRecord();
