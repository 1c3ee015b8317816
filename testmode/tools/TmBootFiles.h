// Writers of the test program's board files, shared by tm_fontgen (the files the
// program reads at start-up) and the fuzz seeds (small ones): TGA images of white
// pixels with a coverage as alpha, uncompressed (type 2) or run-length encoded (type
// 10), and the glyph-metrics file. Header-only, with no library behind it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

struct TmAlphaImage {
    int w = 0, h = 0;
    std::vector<uint8_t> alpha; // coverage, rows top to bottom
};

inline void TmPut16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

// 18-byte header: no image ID, no colour map, origin (0, 0), 32 bits, top-left origin
// with 8 alpha bits in the descriptor (the test program ignores the descriptor and
// takes rows in file order; other viewers then agree with it).
inline std::vector<uint8_t> TmTgaHeader(int type, int w, int h)
{
    std::vector<uint8_t> out(12, 0);
    out[2] = static_cast<uint8_t>(type);
    TmPut16(out, unsigned(w));
    TmPut16(out, unsigned(h));
    out.push_back(32);
    out.push_back(0x28);
    return out;
}

inline void TmTgaPutPixel(std::vector<uint8_t>& out, uint8_t a)
{
    out.push_back(255);
    out.push_back(255);
    out.push_back(255);
    out.push_back(a);
}

inline std::vector<uint8_t> TmTgaUncompressed(const TmAlphaImage& img)
{
    std::vector<uint8_t> out = TmTgaHeader(2, img.w, img.h);
    for (uint8_t a : img.alpha)
        TmTgaPutPixel(out, a);
    return out;
}

// Run packets for repeats of two or more, raw packets for the rest; packets never
// cross a row, as the format recommends.
inline std::vector<uint8_t> TmTgaRunLength(const TmAlphaImage& img)
{
    std::vector<uint8_t> out = TmTgaHeader(10, img.w, img.h);
    for (int y = 0; y < img.h; ++y) {
        const uint8_t* row = &img.alpha[static_cast<size_t>(y) * size_t(img.w)];
        int x = 0;
        while (x < img.w) {
            int run = 1;
            while (x + run < img.w && run < 128 && row[x + run] == row[x])
                ++run;
            if (run >= 2) {
                out.push_back(static_cast<uint8_t>(127 + run));
                TmTgaPutPixel(out, row[x]);
                x += run;
                continue;
            }
            int raw = 1;
            while (x + raw < img.w && raw < 128 && !(x + raw + 1 < img.w && row[x + raw] == row[x + raw + 1]))
                ++raw;
            out.push_back(static_cast<uint8_t>(raw - 1));
            for (int i = 0; i < raw; ++i)
                TmTgaPutPixel(out, row[x + i]);
            x += raw;
        }
    }
    return out;
}

// The glyph-metrics file: a 28-byte header naming it, then one record a glyph (code 32
// first): its rectangle in the font image (u0, v0, u1, v1), then the spacings a, b, c
// and two unused bytes.
inline std::vector<uint8_t> TmAbcHeader()
{
    std::vector<uint8_t> abc(28, 0);
    memcpy(abc.data(), "VARN glyph metrics", 18);
    return abc;
}

inline void TmAbcPutGlyph(std::vector<uint8_t>& abc, const float (&rect)[4], int a, int b, int c)
{
    for (float v : rect) {
        uint8_t bytes[4];
        memcpy(bytes, &v, 4); // the build host is little-endian, as the file is
        abc.insert(abc.end(), bytes, bytes + 4);
    }
    TmPut16(abc, unsigned(a) & 0xFFFF);
    TmPut16(abc, unsigned(b) & 0xFFFF);
    TmPut16(abc, unsigned(c) & 0xFFFF);
    TmPut16(abc, 0);
}
