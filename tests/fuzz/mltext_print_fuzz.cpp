// fuzz-libs: text
// Text blocks printed from untrusted bytes: the input as an 8-bit string and as a
// 16-bit string (after its mark) into blocks of several sizes, over fonts with and
// without an ASCII set, proportional widths and a Unicode set; every block is
// measured, aligned, registered and drawn into a render environment over the quiet
// GL table. Each string sits in a block of exactly its size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/HyEnv.h"
#include "graphics/HyFont.h"
#include "graphics/HySystem.h"
#include "nnlib/System/nnSystem.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tests/fixtures/NnQuietGl.h"
#include "text/MlText.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v)
{
    Put16(b, at, v);
    Put16(b, at + 2, v >> 16);
}

// 8 x 8 one-bit glyphs (encoding 2): 96 or 224 of them.
Bytes AsciiSet(bool extended)
{
    const int glyphs = extended ? 224 : 96;
    Bytes b(32 + size_t(glyphs) * 8, 0x5A);
    Put16(b, 14, extended ? 2 : 0);
    Put16(b, 16, 8);
    Put16(b, 18, 8);
    Put32(b, 28, 2);
    return b;
}

Bytes Widths(bool extended)
{
    const int n = extended ? 224 : 96;
    Bytes b(16 + size_t(n), 0);
    memcpy(b.data(), "HFPR", 4);
    for (int i = 0; i < n; ++i)
        b[16 + size_t(i)] = uint8_t(1 + i % 8);
    return b;
}

// A Unicode set of 16 x 16 one-bit glyphs for a few codes, one bucket.
void UnicodeSet(Bytes* glyphs, Bytes* directory)
{
    const uint16_t codes[] = {0x3042, 0x3044, 'A', 0x20, 0xFFFF};
    constexpr size_t kGlyph = 16 * 16 / 8;
    *glyphs = Bytes(32 + std::size(codes) * (kGlyph + 16), 0xA5);
    Put16(*glyphs, 16, 16);
    Put16(*glyphs, 18, 16);
    Put32(*glyphs, 28, 2);
    const size_t tables = 32, entries = (std::size(codes) + 1) * 8;
    *directory = Bytes(tables + 4 + entries, 0);
    Put32(*directory, 8, uint32_t(tables));
    Put32(*directory, 16, 1);
    Put32(*directory, 20, uint32_t(entries));
    Put32(*directory, tables, 0);
    for (size_t i = 0; i < std::size(codes); ++i) {
        Put32(*directory, tables + 4 + 8 * i, codes[i]);
        Put32(*directory, tables + 8 + 8 * i, uint32_t(16 + i * kGlyph));
    }
}

struct Fonts {
    HyFont* font[4];
};

Fonts& Start()
{
    static Fonts fonts = [] {
        nnSetGlTable(&NnQuietGlTable());
        static HySystemConfigure config = HyGameConfigure(640, 480);
        void* block = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config)), 64, 0);
        HySystemInit(nullptr, 0, nullptr, &config, block);
        _hy_env_current = new HyEnv(256, 4);
        static const Bytes ascii = AsciiSet(false), asciiX = AsciiSet(true), widths = Widths(false),
                           widthsX = Widths(true);
        static Bytes glyphs, directory;
        UnicodeSet(&glyphs, &directory);
        Fonts f;
        // Fixed ASCII; proportional; extended proportional; Unicode only.
        f.font[0] = new HyFont(ascii.data(), ascii.size(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
        f.font[1] = new HyFont(ascii.data(), ascii.size(), nullptr, 0, nullptr, 0, nullptr, 0, widths.data(),
                               widths.size());
        f.font[2] = new HyFont(asciiX.data(), asciiX.size(), nullptr, 0, nullptr, 0, nullptr, 0, widthsX.data(),
                               widthsX.size());
        f.font[3] = new HyFont(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
        for (HyFont* each : {f.font[0], f.font[3]}) {
            each->LoadUnicode(glyphs.data(), glyphs.size(), directory.data(), directory.size());
            each->MakeSjisTexture();
        }
        return f;
    }();
    return fonts;
}

void Exercise(MlText& t)
{
    t.Centering(640, 0);
    t.AlignAll(MLTEXT_ALIGN(t.m_cursorX % 4), 320);
    t.AlignLine(MLTEXT_ALIGN_RIGHT, 200);
    t.Registration();
    t.Draw();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    Fonts& fonts = Start();
    const int sizes[][2] = {{0, 3}, {1, 1}, {1, 4}, {2, 2}, {3, 6}, {50, 6}, {7, 1}, {100, 6}};
    const uint8_t pick = data[0];
    const int* dims = sizes[pick & 7];
    HyFont* font = fonts.font[(pick >> 3) & 3];
    ++data;
    --size;

    std::unique_ptr<char[]> narrow(new char[size + 1]);
    memcpy(narrow.get(), data, size);
    narrow[size] = 0;
    const size_t units = size / 2;
    std::unique_ptr<unsigned short[]> wide(new unsigned short[units + 2]);
    wide[0] = 0xFEFF;
    for (size_t i = 0; i < units; ++i)
        wide[1 + i] = uint16_t(data[2 * i] | data[2 * i + 1] << 8);
    wide[1 + units] = 0;

    HySystemBeginFrame();
    {
        MlText t(dims[0], dims[1], font);
        int w = 0, h = 0;
        t.GetWidthHeight(narrow.get(), &w, &h);
        t.Print(narrow.get());
        Exercise(t);
        t.GetWidthHeight(wide.get(), &w, &h);
        t.Print(wide.get());
        Exercise(t);
        for (int i = 0; i < 8 && i < int(size); ++i)
            t.PrintC(char(data[i]));
        t.VertexColor(pick % 8, 0, 3, 1, 0x80808080);
    }
    _hy_env_current->_cleanupEntry();
    HySystemEndFrame();
    return 0;
}
