// Bitmap fonts: an ASCII set laid out on one page image, and two-byte sets (Shift-JIS
// with gaiji, or Unicode) rendered on demand into a 128-cell glyph cache image.
// Every loader takes the byte length of its block: nothing outside a block is read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system/IzBase.h"

class HyTextureSurface;

struct HyFontCacheSlot {
    uint16_t cell;
    uint16_t code;
    uint16_t kind; // 0 Shift-JIS, 1 Unicode
    uint16_t spare;
    HyFontCacheSlot* next;
};

struct HyFontBucket {
    HyFontCacheSlot* head; // most recently used first
    HyFontCacheSlot* gen1;
    HyFontCacheSlot* gen2;
};

// The glyph cache bookkeeping: 128 cells in 32 buckets by code, with two generation
// marks per bucket so that a glyph is only replaced after two refreshes unused.
class HyFontRegister : public IzBase {
public:
    HyFontRegister();
    virtual ~HyFontRegister() = default;
    HyFontRegister(const HyFontRegister&) = delete;
    HyFontRegister& operator=(const HyFontRegister&) = delete;

    // Renders the glyph of (code, kind) into the cell; 0 when it cannot.
    virtual int SetFontCg(int cell, unsigned short code, unsigned short kind) = 0;

    void InitFont();
    // The cell of the code, rendering it into a free cell when new; -1 when no cell
    // could be had.
    int SetFont(unsigned short code, unsigned short kind);
    int GetFont(unsigned short code, unsigned short kind) const;
    void RefreshFontHash();
    int GetFreeCount() const;

    HyFontCacheSlot m_slots[128];
    HyFontBucket m_buckets[32];
    int32_t m_cacheChanged;

private:
    void Unlink(HyFontBucket& bucket, HyFontCacheSlot* slot);
};

// The 16 colours a font draws with.
extern const uint32_t _v_col_tbl[16];
// Each 8-bit channel of c multiplied with the same channel of t (255 counting as 256).
uint32_t HyFontColorProduct(uint32_t c, uint32_t t);
// One pixel of a glyph image as a 16-bit texel (alpha high byte, luminance low byte).
uint16_t HyFontConvertPixel(uint32_t encoding, uint32_t value);
// Bits per pixel of a glyph encoding; 0 for an unknown one.
int HyFontBitsPerPixel(uint32_t encoding);

class HyFont : public HyFontRegister {
public:
    // Any block may be null (with length 0).
    HyFont(const void* ascii, size_t asciiLength, const void* sjis, size_t sjisLength, const void* gaijiImage,
           size_t gaijiImageLength, const void* gaijiIndex, size_t gaijiIndexLength, const void* widths,
           size_t widthsLength);
    ~HyFont() override;

    int SetFontCg(int cell, unsigned short code, unsigned short kind) override;

    int LoadAscii(const void* data, size_t length);
    int LoadPropotional(const void* data, size_t length);
    int LoadSjis(const void* data, size_t length);
    int LoadGaiji(const void* image, size_t imageLength, const void* index, size_t indexLength);
    int LoadUnicode(const void* glyphs, size_t glyphsLength, const void* directory, size_t directoryLength);

    // The ASCII page image and the glyph cache image (each a DDS header then texels).
    int MakeAsciiImage();
    int MakeSjisImage();
    // The ASCII page surface (its image is freed once uploaded) and the glyph cache
    // surface over the cache image (kept for later re-uploads); 0 when not made.
    int MakeAsciiTexture();
    int MakeSjisTexture();
    // The page when an ASCII set is loaded, the cache when a two-byte set is.
    void MakeTexture();
    // Re-uploads the cache image into its surface's texture when glyphs were added
    // since the last refresh; 1 when it did.
    int ReLoadFontTexture();

    // Character quads go into primitive entries of the current render environment,
    // one entry per run of characters from the same texture.
    void StartDraw();
    void EndDraw();
    void AsciiSetTextureVertexS(unsigned char code, float x, float y, float z, uint32_t color, float sx, float sy);
    // Draws `width` pixels of the cached glyph from `offset` within its cell; a code
    // not registered in the cache draws nothing.
    void SjisSetTextureVertexS(unsigned short code, unsigned short offset, unsigned short width, float x, float y,
                               float z, uint32_t color, float sx, float sy);
    void UcodeSetTextureVertexS(unsigned short code, unsigned short offset, unsigned short width, float x, float y,
                                float z, uint32_t color, float sx, float sy);

    // Kept for callers of the wider interface: they draw nothing.
    void DrawCharS(unsigned char, float, float, float, uint32_t, float, float) {}
    void DrawWCharRawS(unsigned short, float, float, float, uint32_t, float, float) {}
    void DrawUCharRawS(unsigned short, float, float, float, uint32_t, float, float) {}
    void InitPalette() {}
    void SjisRegDraw(unsigned short, float, float, float, uint32_t) {}
    void SjisRegDrawL(unsigned short, float, float, float, uint32_t) {}
    void SjisRegDrawR(unsigned short, float, float, float, uint32_t) {}
    void SjisRegDrawS(unsigned short, float, float, float, uint32_t, float, float) {}
    void SjisRegDrawLS(unsigned short, float, float, float, uint32_t, float, float) {}
    void SjisRegDrawRS(unsigned short, float, float, float, uint32_t, float, float) {}
    void UnicodeRegDraw(unsigned short, float, float, float, uint32_t) {}
    void UnicodeRegDrawL(unsigned short, float, float, float, uint32_t) {}
    void UnicodeRegDrawR(unsigned short, float, float, float, uint32_t) {}
    void UnicodeRegDrawS(unsigned short, float, float, float, uint32_t, float, float) {}
    void UnicodeRegDrawLS(unsigned short, float, float, float, uint32_t, float, float) {}
    void UnicodeRegDrawRS(unsigned short, float, float, float, uint32_t, float, float) {}
    void RegDrawS(unsigned short, float, float, float, uint32_t, float, float) {}

    int RegWChar(unsigned short code);
    int RegUChar(unsigned short code);

    const uint8_t* GetFntAddr(unsigned short code) const;
    const uint8_t* GetUFntAddr(unsigned short code) const;

    int GetAsciiPropotionalWidth(unsigned char code) const;
    int IsAsciiPropotional() const { return m_widths != nullptr; }
    int IsAsciiExtend() const { return (m_asciiFlags & 2) != 0; }
    int IsAsciiFontData() const { return m_ascii != nullptr; }
    int AsciiGlyphCount() const { return IsAsciiExtend() ? 224 : 96; }

    // Selects a colour of the table; any other value selects 0.
    void Color(int index) { m_color = uint8_t(index >= 0 && index < 16 ? index : 0); }
    uint32_t VertexColor(uint32_t color) const { return HyFontColorProduct(color, _v_col_tbl[m_color]); }

    // Cache cell t's column and row in the cache image.
    static int CacheColumn(int cell);
    static int CacheRow(int cell);

    const uint8_t* m_ascii = nullptr;
    const uint8_t* m_sjis = nullptr;
    const uint8_t* m_gaijiImage = nullptr;
    const uint8_t* m_unicode = nullptr;
    size_t m_asciiLength = 0, m_sjisLength = 0, m_gaijiImageLength = 0, m_unicodeLength = 0;
    uint32_t* m_gaijiTable = nullptr; // code, offset pairs
    uint8_t* m_unicodeDirectory = nullptr;
    uint32_t* m_unicodeBuckets = nullptr;
    uint32_t m_level1 = 0, m_level2 = 0;
    uint32_t m_gaijiCount = 0, m_unicodeEntries = 0, m_unicodeBucketCount = 0;
    uint32_t m_asciiEncoding = 0, m_wideEncoding = 0;
    uint16_t m_asciiWidth = 0, m_asciiHeight = 0, m_wideWidth = 0, m_wideHeight = 0;
    uint32_t m_pageWidth = 0, m_cacheCell = 0, m_cacheWidth = 0, m_cacheHeight = 0;
    int32_t m_ready = 0; // a page or cache surface was made
    int32_t m_drawKind = -1; // texture of the open entry: -1 none, 0 ASCII page, 1 glyph cache
    uint8_t* m_cacheImage = nullptr; // DDS header then 16-bit texels
    HyTextureSurface* m_asciiSurface = nullptr;
    HyTextureSurface* m_cacheSurface = nullptr;
    uint8_t* m_asciiImage = nullptr;
    uint8_t* m_widths = nullptr;
    float* m_rects = nullptr; // ua, va, ub, vb per glyph
    uint32_t m_pageHeight = 0;
    uint16_t m_asciiFlags = 0;
    float m_pageWidthInv = 0, m_pageHeightInv = 0;
    uint8_t m_color = 0;

private:
    void FreeUnicode();
    void ReadWideHeader(const uint8_t* set);
    void SetCacheCell(uint32_t k);
    void DropCacheSurface();
    void FreeWidths();
    uint16_t* CacheTexels() const;
    size_t CacheImageBytes() const;
    // Queues one quad from the texture of `kind`, opening a new entry when the kind
    // changes.
    void Submit(int kind, float x, float y, float x1, float y1, float z, const float uv[4], uint32_t color);
    void WideSetTextureVertexS(unsigned short kind, unsigned short code, unsigned short offset, unsigned short width,
                               float x, float y, float z, uint32_t color, float sx, float sy);
};

// The program's one shared font. Start creates it once from the given blocks (any
// null) and publishes it when it is complete; Get answers the published font or null.
// The others answer 0 when no font is published.
int HyStartFontService(const void* ascii, size_t asciiLength, const void* sjis, size_t sjisLength,
                       const void* gaijiImage, size_t gaijiImageLength, const void* gaijiIndex,
                       size_t gaijiIndexLength, const void* widths, size_t widthsLength);
HyFont* HyGetFontService();
// Deletes the font.
int HyStopFontService();
// Forgets the font without deleting it.
void HyResetFontService();
int HyFontServiceReloadTexture();
int HyFontServiceRefreshFont();
// Loads a Unicode set into the font and makes its glyph cache.
int HyFontServiceLoadUnicode(const void* glyphs, size_t glyphsLength, const void* directory,
                             size_t directoryLength);

// The next power of two not below v (a power of two stays unchanged; 0 gives 1).
uint32_t _align2n(uint32_t v);
