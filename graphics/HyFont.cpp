/*
 * Turns packed glyph data into luminance-alpha DDS images and draws characters as textured quads.
 * One-byte characters are laid out once on a fixed page; two-byte characters are rendered when
 * registered into a 128-cell cache image that is uploaded again after it changes. The register
 * base class decides which cell a code gets and calls back into HyFont to render it. The working
 * order is load, make the textures, register codes, reload the texture, draw, then refresh,
 * because drawing only looks cells up and refreshing clears the changed mark that reloading tests.
 * The glyph blocks stay the caller's and must outlive the font.
 */
#include "graphics/HyFont.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

#include "graphics/HyPrimitive.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"

namespace {

// Images larger than this count as an allocation failure: no page or cache is made.
// (2048 x 1024: the cache of 128-pixel cells.)
constexpr uint64_t kMaxTexels = 1u << 21;
// The four magic bytes plus the 124-byte DDS header; texels start at this offset in both the page
// and the cache image.
constexpr size_t kDdsHeader = 128;
// Font textures are 16-bit luminance-alpha DDS images.
constexpr unsigned int kFontTextureFormat = 0x2002;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Reads little-endian bytes one at a time, so p needs no alignment. The top byte is widened before
// its shift because shifting an int by 24 could reach the sign bit.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Two-bit and three-bit pixel values mapped to 4-bit levels. Multiplying by 0x11 then spreads a
// level over 8 bits: 5 becomes 85 and 15 becomes 255.
const uint8_t kLevels4[4] = {0, 5, 9, 15};
const uint8_t kLevels8[8] = {0, 3, 5, 7, 9, 11, 13, 15};

// The header of every font texture: a 16-bit luminance-alpha DDS image whose
// width and height each texture writes into its copy.
constexpr std::array<uint8_t, kDdsHeader> fontDDSheader = [] {
    std::array<uint8_t, kDdsHeader> h{};
    auto put = [&h](size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i)
            h[at + i] = uint8_t(v >> (8 * i));
    };
    h[0] = 'D';
    h[1] = 'D';
    h[2] = 'S';
    h[3] = ' ';
    put(4, 124);
    put(8, 0x1007);
    put(76, 32);      // pixel format size
    put(80, 0x20001); // luminance with alpha
    put(88, 16);
    put(92, 0xFF);
    put(104, 0xFF00);
    put(108, 0x1002);
    return h;
}();

void WriteFontDdsHeader(uint8_t* h, uint32_t w, uint32_t height)
{
    std::memcpy(h, fontDDSheader.data(), kDdsHeader);
    Put32(h + 12, height);
    Put32(h + 16, w);
}

// Allocates header and texels in one malloc block that the caller frees. The product is taken in
// 64 bits so that it cannot wrap below the limit, and a zero side is refused, which also catches
// the 0 that _align2n gives for a size it cannot round up.
uint8_t* NewImage(uint32_t w, uint32_t h, uint16_t fill)
{
    if (uint64_t(w) * h > kMaxTexels || w == 0 || h == 0)
        return nullptr;
    auto* image = static_cast<uint8_t*>(std::malloc(kDdsHeader + size_t(w) * h * 2));
    if (!image)
        return nullptr;
    WriteFontDdsHeader(image, w, h);
    auto* t = reinterpret_cast<uint16_t*>(image + kDdsHeader);
    for (size_t i = 0; i < size_t(w) * h; ++i)
        t[i] = fill;
    return image;
}

// Pixel i of a glyph image packed most significant bits first.
uint32_t PixelAt(const uint8_t* glyph, int bits, size_t i)
{
    // Works because the bit widths in use, 1, 2, 4 and 8, divide a byte, so a pixel does not
    // straddle two. Pixel 5 at 2 bits starts at bit 10: byte 1, shift 8 - 2 - 2 = 4.
    size_t bit = i * size_t(bits);
    uint8_t byte = glyph[bit / 8];
    int shift = 8 - bits - int(bit % 8);
    return (byte >> shift) & ((1u << bits) - 1);
}

// Bytes the ASCII page steps per glyph (encoding 16 steps one byte per pixel).
size_t AsciiGlyphStep(uint32_t encoding, uint32_t w, uint32_t h)
{
    // The factor counts sixteenths of a byte per pixel, so encoding 2 gives an eighth of a byte
    // and encodings 5 and 8 half a byte. The division rounds down, so a 5 x 5 glyph in encoding 2
    // steps 50 / 16 = 3 bytes.
    uint32_t f = encoding == 5 ? 8 : encoding == 17 ? 16 : encoding;
    return size_t(w) * h * f / 16;
}

// A surface goes through the object manager when it is listed there (draw entries
// queued this frame may still use it), else at once.
void DropSurface(HyTextureSurface*& surface)
{
    // Takes the pointer by reference and clears it, so a second call on the same member does
    // nothing.
    if (!surface)
        return;
    if (surface->m_listState == HY_CONTAINER_UNLISTED)
        delete surface;
    else
        surface->Destroy();
    surface = nullptr;
}

// A font texture over `image` (a DDS header then w x h 16-bit texels); null when it
// could not be made.
HyTextureSurface* NewFontSurface(uint32_t w, uint32_t h, uint8_t* image)
{
    auto* s = new (std::nothrow)
        HyTextureSurface(int(w), int(h), kFontTextureFormat, image, nullptr, 0, kDdsHeader + size_t(w) * h * 2);
    if (s && (s->IsFailed() || !s->m_unit)) {
        DropSurface(s);
        return nullptr;
    }
    return s;
}

} // namespace

const uint32_t _v_col_tbl[16] = {0xFF000000, 0xFF0000FF, 0xFFFF0000, 0xFFFF00FF, 0xFF00FF00, 0xFF00FFFF,
                                 0xFFFFFF00, 0xFFFFFFFF, 0xFF000000, 0xFF000077, 0xFF770000, 0xFF770077,
                                 0xFF007700, 0xFF007777, 0xFF777700, 0xFF777777};

// Doubles from 1 until v is reached, so 320 gives 512. The bound stops the shift from running out
// of the word; above 0x80000000 no power of two fits and the result is 0.
uint32_t _align2n(uint32_t v)
{
    uint32_t n = 1;
    while (n < v && n < 0x80000000u)
        n <<= 1;
    return n < v ? 0 : n;
}

uint32_t HyFontColorProduct(uint32_t c, uint32_t t)
{
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        // Scaling 255 to 256 first lets full times full come back as exactly 255. Both divisions
        // round down, so 0xFF times 0x77 gives 0x76. The largest intermediate, 256 * 256 * 255,
        // fits in 32 bits.
        uint32_t a = 256 * ((c >> s) & 0xFF) / 255, b = 256 * ((t >> s) & 0xFF) / 255;
        out |= (a * b * 255 / 65536) << s;
    }
    return out;
}

int HyFontBitsPerPixel(uint32_t encoding)
{
    switch (encoding) {
    case 2:
        return 1;
    case 4:
        return 2;
    case 5:
    case 8:
    case 16:
        return 4;
    case 17:
        return 8;
    default:
        return 0;
    }
}

// Only encodings 5 and 17 carry their own luminance; the others stay white and put the pixel value
// into alpha. In encoding 5 the value 13 (binary 1101) has luminance level 15 and alpha level 5,
// which gives 0x55FF. An unknown encoding gives 0x00FF, transparent white.
uint16_t HyFontConvertPixel(uint32_t encoding, uint32_t v)
{
    uint32_t l = 0xFF, a = 0;
    switch (encoding) {
    case 2:
        a = v & 1 ? 0xFF : 0;
        break;
    case 4:
        a = kLevels4[v & 3] * 0x11u;
        break;
    case 5:
        l = kLevels4[(v >> 2) & 3] * 0x11u;
        a = kLevels4[v & 3] * 0x11u;
        break;
    case 8:
        a = kLevels8[v & 7] * 0x11u;
        break;
    case 16:
        a = (v & 0xF) * 0x11u;
        break;
    case 17:
        l = (v & 0xF) * 0x11u;
        a = ((v >> 4) & 0xF) * 0x11u;
        break;
    default:
        break;
    }
    return uint16_t(a << 8 | l);
}

// ---- the cache bookkeeping ----

HyFontRegister::HyFontRegister() { InitFont(); }

// Bucket b starts with slots 4b to 4b + 3 chained together, and both generation marks at the head,
// so all 128 cells can be taken at once. It also serves to forget the cached glyphs when the cache
// image is thrown away.
void HyFontRegister::InitFont()
{
    for (int i = 0; i < 128; ++i)
        m_slots[i] = {uint16_t(i), 0, 0, 0, (i & 3) == 3 ? nullptr : &m_slots[i + 1]};
    for (int b = 0; b < 32; ++b)
        m_buckets[b] = {&m_slots[4 * b], &m_slots[4 * b], &m_slots[4 * b]};
    m_cacheChanged = 1;
}

// The marks point into the same chain as head, so one that stands on the slot moves to the next
// older slot first. That has to happen before the slot's link is cleared, or the mark would lose
// the rest of the chain.
void HyFontRegister::Unlink(HyFontBucket& bucket, HyFontCacheSlot* slot)
{
    if (bucket.gen1 == slot)
        bucket.gen1 = slot->next;
    if (bucket.gen2 == slot)
        bucket.gen2 = slot->next;
    for (HyFontCacheSlot** p = &bucket.head; *p; p = &(*p)->next) {
        if (*p == slot) {
            *p = slot->next;
            break;
        }
    }
    slot->next = nullptr;
}

// Looks the code up in its home bucket and otherwise takes over the oldest replaceable cell, from
// the home bucket if it has one, else from the next bucket round that does. The slot then moves to
// the home bucket, so chains grow and shrink and a bucket may be empty or hold more than four.
int HyFontRegister::SetFont(unsigned short code, unsigned short kind)
{
    const int h = code & 0x1F;
    HyFontBucket& home = m_buckets[h];
    for (HyFontCacheSlot* s = home.head; s; s = s->next) {
        if (s->code == code && s->kind == kind) {
            // Moving the slot to the front puts it ahead of both marks, which protects it from
            // replacement. The first refresh brings it into the gen1 range and the second into the
            // gen2 range, unless it is registered again in between.
            Unlink(home, s);
            s->next = home.head;
            home.head = s;
            return s->cell;
        }
    }
    int v = h;
    // A null gen2 means that this bucket has nothing old enough to give up. Coming back to h means
    // that holds for all 32 buckets.
    while (!m_buckets[v].gen2) {
        v = (v + 1) & 0x1F;
        if (v == h)
            return -1;
    }
    HyFontBucket& from = m_buckets[v];
    // gen2 marks the start of the replaceable tail, and the last slot of the chain is the least
    // recently used.
    HyFontCacheSlot* victim = from.gen2;
    while (victim->next)
        victim = victim->next;
    // The glyph is rendered before the bookkeeping changes: if that fails, the victim keeps its
    // old code and its place in the chain.
    if (!SetFontCg(victim->cell, code, kind))
        return -1;
    victim->code = code;
    victim->kind = kind;
    m_cacheChanged = 1;
    // The victim may come from the home bucket itself, so home.head is read only after the
    // unlinking.
    Unlink(from, victim);
    victim->next = home.head;
    home.head = victim;
    return victim->cell;
}

// Looks up without moving the slot, so drawing a glyph does not keep it in the cache; only
// registering it through SetFont does.
int HyFontRegister::GetFont(unsigned short code, unsigned short kind) const
{
    for (const HyFontCacheSlot* s = m_buckets[code & 0x1F].head; s; s = s->next)
        if (s->code == code && s->kind == kind)
            return s->cell;
    return -1;
}

// Ages the cache by one step. gen2 must take the old gen1 before gen1 moves to the head, or both
// marks would land on the head and glyphs would be replaceable after one refresh. Clearing the
// changed mark means that new glyphs have to be uploaded before this call.
void HyFontRegister::RefreshFontHash()
{
    for (HyFontBucket& b : m_buckets) {
        b.gen2 = b.gen1;
        b.gen1 = b.head;
    }
    m_cacheChanged = 0;
}

// Counts the slots not registered since the last refresh, 128 right after InitFont. SetFont takes
// cells only from the gen2 range, so fewer may be available at the moment.
int HyFontRegister::GetFreeCount() const
{
    int n = 0;
    for (const HyFontBucket& b : m_buckets)
        for (const HyFontCacheSlot* s = b.gen1; s; s = s->next)
            ++n;
    return n;
}

// ---- the font ----

HyFont::HyFont(const void* ascii, size_t asciiLength, const void* sjis, size_t sjisLength, const void* gaijiImage,
               size_t gaijiImageLength, const void* gaijiIndex, size_t gaijiIndexLength, const void* widths,
               size_t widthsLength)
{
    // The ASCII set goes before the widths, because its flags decide whether 96 or 224 widths are
    // read. The textures come last, when the sizes are known. The results are not tested: the font
    // is marked done even if a block was refused.
    if (ascii)
        LoadAscii(ascii, asciiLength);
    if (widths)
        LoadPropotional(widths, widthsLength);
    if (sjis)
        LoadSjis(sjis, sjisLength);
    if (gaijiImage && gaijiIndex)
        LoadGaiji(gaijiImage, gaijiImageLength, gaijiIndex, gaijiIndexLength);
    MakeTexture();
    m_status |= IZ_STATUS_DONE;
}

HyFont::~HyFont()
{
    // The cache surface goes before the cache image is freed, since a pending upload still reads
    // that image. The glyph blocks passed to the loaders are not freed here.
    DropCacheSurface();
    DropSurface(m_asciiSurface);
    FreeUnicode();
    FreeWidths();
    std::free(m_gaijiTable);
    std::free(m_cacheImage);
    std::free(m_asciiImage);
}

void HyFont::FreeUnicode()
{
    std::free(m_unicodeDirectory);
    std::free(m_unicodeBuckets);
    m_unicodeDirectory = nullptr;
    m_unicodeBuckets = nullptr;
    m_unicodeEntries = m_unicodeBucketCount = 0;
    m_unicode = nullptr;
    m_unicodeLength = 0;
}

// Both arrays go together. With m_widths null the font falls back to fixed cells in layout,
// drawing and width queries.
void HyFont::FreeWidths()
{
    std::free(m_widths);
    std::free(m_rects);
    m_widths = nullptr;
    m_rects = nullptr;
}

// Checks the 32-byte header and that the block holds all its glyphs before changing a member, so a
// refused block leaves the earlier set in place. Dividing the length by the glyph count avoids a
// product that could overflow. The data is referenced, not copied.
int HyFont::LoadAscii(const void* data, size_t length)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p || length < 32)
        return 0;
    const uint16_t flags = U16(p + 14), h = U16(p + 16), w = U16(p + 18);
    const uint32_t enc = U32(p + 28);
    const size_t glyphs = flags & 2 ? 224 : 96;
    if (!HyFontBitsPerPixel(enc) || (length - 32) / glyphs < AsciiGlyphStep(enc, w, h))
        return 0;
    m_ascii = p;
    m_asciiLength = length;
    m_asciiFlags = flags;
    m_asciiHeight = h;
    m_asciiWidth = w;
    m_asciiEncoding = enc;
    // Sixteen cells side by side: a 12-pixel cell needs 192 texels and gets a 256-texel page.
    m_pageWidth = _align2n(16u * w);
    // Until a two-byte set is loaded the cache is sized for twice the ASCII cell.
    if (!m_sjis && !m_unicode)
        SetCacheCell(_align2n(2u * w));
    return 1;
}

// Copies one advance width per glyph. The offset is compared with the length before it is
// subtracted, so the subtraction cannot wrap. On failure the existing widths are dropped too and
// the font becomes fixed-width.
int HyFont::LoadPropotional(const void* data, size_t length)
{
    const auto* p = static_cast<const uint8_t*>(data);
    const size_t glyphs = size_t(AsciiGlyphCount());
    if (!p || length < 12 || std::memcmp(p, "HFPR", 4) != 0 || U32(p + 8) > length ||
        length - U32(p + 8) < glyphs) {
        FreeWidths();
        return 0;
    }
    if (!m_widths) {
        m_widths = static_cast<uint8_t*>(std::malloc(glyphs));
        m_rects = static_cast<float*>(std::calloc(glyphs * 4, sizeof(float)));
        if (!m_widths || !m_rects) {
            FreeWidths();
            return 0;
        }
    }
    const uint8_t* src = p + U32(p + 8);
    std::memcpy(m_widths, src, glyphs);
    // The rectangles stay zero until MakeAsciiImage places the glyphs and fills them.
    std::memset(m_rects, 0, glyphs * 4 * sizeof(float));
    return 1;
}

// The two-byte cell and encoding of a set header, and the cache cells sized for it.
void HyFont::ReadWideHeader(const uint8_t* p)
{
    // Shift-JIS and Unicode sets share these fields, so the set loaded last decides the size and
    // encoding used for two-byte glyphs. The cell is the larger side rounded up: a 24 x 20 glyph
    // gets a 32-texel cell and a 256 x 512 cache.
    m_wideHeight = U16(p + 16);
    m_wideWidth = U16(p + 18);
    m_wideEncoding = U32(p + 28);
    SetCacheCell(_align2n(m_wideWidth > m_wideHeight ? m_wideWidth : m_wideHeight));
}

// A cache made for cells of another size cannot hold the new ones: it goes, with
// every glyph placed in it, and the next MakeSjisTexture makes one that fits.
void HyFont::SetCacheCell(uint32_t k)
{
    if (m_cacheImage && k != m_cacheCell) {
        DropCacheSurface();
        std::free(m_cacheImage);
        m_cacheImage = nullptr;
        InitFont();
    }
    m_cacheCell = k;
    // Eight columns by sixteen rows make the 128 cells that the register hands out.
    m_cacheWidth = 8 * k;
    m_cacheHeight = 16 * k;
}

int HyFont::LoadSjis(const void* data, size_t length)
{
    const auto* p = static_cast<const uint8_t*>(data);
    // The two level offsets count from the start of the block and are only checked to lie within
    // it; GetFntAddr checks each glyph's own range.
    if (!p || length < 32 || !HyFontBitsPerPixel(U32(p + 28)) || U32(p + 20) > length || U32(p + 24) > length)
        return 0;
    m_sjis = p;
    m_sjisLength = length;
    m_level1 = U32(p + 20);
    m_level2 = U32(p + 24);
    ReadWideHeader(p);
    return 1;
}

int HyFont::LoadGaiji(const void* image, size_t imageLength, const void* index, size_t indexLength)
{
    const auto* ix = static_cast<const uint8_t*>(index);
    if (!image || !ix || indexLength < 16)
        return 0;
    // The index has a 16-byte header whose second word is the byte size of the pairs, 8 bytes
    // each. The count is checked against the real length before it sizes the copy.
    const uint32_t n = U32(ix + 4) / 8;
    if (n > (indexLength - 16) / 8)
        return 0;
    auto* table = static_cast<uint32_t*>(std::malloc(size_t(n) * 8 + 8));
    if (!table)
        return 0;
    for (uint32_t i = 0; i < 2 * n; ++i)
        table[i] = U32(ix + 16 + 4 * i);
    // The old table is freed only once the new one is filled, so a refused or failed load keeps
    // the earlier gaiji.
    std::free(m_gaijiTable);
    m_gaijiTable = table;
    m_gaijiCount = n;
    m_gaijiImage = static_cast<const uint8_t*>(image);
    m_gaijiImageLength = imageLength;
    return 1;
}

// The old set is dropped first, so a failed load leaves no Unicode set at all. The bucket table
// and directory are copied, while the glyph block is only referenced.
int HyFont::LoadUnicode(const void* glyphs, size_t glyphsLength, const void* directory, size_t directoryLength)
{
    FreeUnicode();
    const auto* g = static_cast<const uint8_t*>(glyphs);
    const auto* d = static_cast<const uint8_t*>(directory);
    if (!g || !d || glyphsLength < 32 || directoryLength < 24 || !HyFontBitsPerPixel(U32(g + 28)))
        return 0;
    const uint32_t tables = U32(d + 8), buckets = U32(d + 16), size = U32(d + 20);
    // Each test makes the next subtraction valid: the tables offset lies in the block, then the
    // buckets fit behind it, then the directory fits behind the buckets.
    if (tables > directoryLength || buckets > (directoryLength - tables) / 4 ||
        size > directoryLength - tables - 4 * size_t(buckets))
        return 0;
    m_unicodeBuckets = static_cast<uint32_t*>(std::malloc(size_t(buckets) * 4 + 4));
    m_unicodeDirectory = static_cast<uint8_t*>(std::malloc(size_t(size) + 1));
    if (!m_unicodeBuckets || !m_unicodeDirectory) {
        FreeUnicode();
        return 0;
    }
    for (uint32_t i = 0; i < buckets; ++i)
        m_unicodeBuckets[i] = U32(d + tables + 4 * i);
    std::memcpy(m_unicodeDirectory, d + tables + 4 * size_t(buckets), size);
    m_unicode = g;
    m_unicodeLength = glyphsLength;
    m_unicodeBucketCount = buckets;
    m_unicodeEntries = size / 8;
    ReadWideHeader(g);
    return 1;
}

// Lays the glyphs out twice: once to find the page height and once to draw them. Both passes must
// wrap by the same rule, or glyphs would land outside the measured page. Returns 0 when an image
// already exists, so 0 does not always mean failure.
int HyFont::MakeAsciiImage()
{
    if (!m_ascii || m_asciiImage)
        return 0;
    const int glyphs = AsciiGlyphCount();
    const uint32_t w = m_asciiWidth, h = m_asciiHeight;
    if (m_pageWidth == 0)
        return 0;
    uint32_t x = 0, y = 0;
    if (m_widths) {
        for (int g = 0; g < glyphs; ++g) {
            // A glyph that would cross the right edge starts a new row: at x = 250 a width of 10
            // wraps on a 256-texel page. One blank texel is left after each glyph and each row.
            if (x + m_widths[g] > m_pageWidth) {
                x = 0;
                y += h + 1;
            }
            x += m_widths[g] + 1u;
        }
        m_pageHeight = _align2n(y + h + 1);
    } else {
        // Fixed cells stand sixteen to a row, so 96 glyphs make 6 rows; at height 24 that is 144
        // texels, rounded up to 256.
        m_pageHeight = _align2n(uint32_t(glyphs / 16) * h);
    }
    if (m_pageHeight == 0)
        return 0;
    m_asciiImage = NewImage(m_pageWidth, m_pageHeight, 0x00FF);
    if (!m_asciiImage)
        return 0;
    m_pageWidthInv = 1.0f / float(m_pageWidth);
    m_pageHeightInv = 1.0f / float(m_pageHeight);
    auto* texels = reinterpret_cast<uint16_t*>(m_asciiImage + kDdsHeader);
    const int bits = HyFontBitsPerPixel(m_asciiEncoding);
    const size_t step = AsciiGlyphStep(m_asciiEncoding, w, h);
    const uint8_t* src = m_ascii + 32;
    x = y = 0;
    for (int g = 0; g < glyphs; ++g, src += step) {
        uint32_t ox, oy, drawn = w;
        if (m_widths) {
            drawn = m_widths[g];
            if (x + drawn > m_pageWidth) {
                x = 0;
                y += h + 1;
            }
            ox = x;
            oy = y;
            // Keeps the glyph's rectangle as texture coordinates, which the draw call copies as
            // they are. Its right edge uses the full advance, even where that is wider than the
            // cell.
            float* r = m_rects + 4 * g;
            r[0] = float(ox) / float(m_pageWidth);
            r[1] = float(oy) / float(m_pageHeight);
            r[2] = float(ox + drawn) / float(m_pageWidth);
            r[3] = float(oy + h) / float(m_pageHeight);
            x += drawn + 1;
        } else {
            ox = uint32_t(g % 16) * w;
            oy = uint32_t(g / 16) * h;
        }
        // A glyph's pixels are only as many as its step holds (encoding 16 holds more),
        // and its rows no wider than the cell: a wider advance stays blank on the right.
        const size_t available = step * 8 / size_t(bits);
        const uint32_t columns = drawn < w ? drawn : w;
        for (uint32_t row = 0; row < h; ++row)
            for (uint32_t col = 0; col < columns; ++col) {
                size_t i = size_t(row) * w + col;
                if (i >= available)
                    continue;
                // Only pixels with some alpha are written; the rest keep the transparent white
                // that the page was filled with.
                uint16_t t = HyFontConvertPixel(m_asciiEncoding, PixelAt(src, bits, i));
                if (t >> 8)
                    texels[size_t(oy + row) * m_pageWidth + ox + col] = t;
            }
    }
    return 1;
}

int HyFont::MakeSjisImage()
{
    if (m_cacheImage)
        return 0;
    m_cacheImage = NewImage(m_cacheWidth, m_cacheHeight, 0);
    return m_cacheImage ? 1 : 0;
}

void HyFont::DropCacheSurface()
{
    if (m_cacheSurface && m_cacheSurface->m_unit) {
        // A unit still waiting for the background loader would read the cache image
        // after the surface is gone: it is loaded now.
        HyTextureUnit* unit = m_cacheSurface->m_unit;
        if (unit->m_pending && !unit->m_pendingOwned)
            unit->ExecLoad();
    }
    DropSurface(m_cacheSurface);
}

// Does not test for a Unicode set: HyFontServiceLoadUnicode calls MakeSjisTexture itself after
// loading one.
void HyFont::MakeTexture()
{
    if (m_ascii)
        MakeAsciiTexture();
    if (m_sjis || m_gaijiTable)
        MakeSjisTexture();
}

int HyFont::MakeAsciiTexture()
{
    if (!m_ascii || m_asciiSurface)
        return 0;
    if (!m_asciiImage && !MakeAsciiImage())
        return 0;
    // The image is freed right after: it must be uploaded now, not by the loader.
    const int background = HyTextureSystemGetLoadBackGroundEnable();
    // The switch is shared by the whole texture system, so the old value is put back whether or
    // not the surface was made.
    HyTextureSystemSetLoadBackGroundEnable(0);
    m_asciiSurface = NewFontSurface(m_pageWidth, m_pageHeight, m_asciiImage);
    HyTextureSystemSetLoadBackGroundEnable(background);
    // Without a surface the image stays for another try.
    if (!m_asciiSurface)
        return 0;
    std::free(m_asciiImage);
    m_asciiImage = nullptr;
    m_ready = 1;
    return 1;
}

int HyFont::MakeSjisTexture()
{
    if (m_cacheImage && m_cacheSurface)
        return 0;
    if (!m_cacheImage && !MakeSjisImage())
        return 0;
    // Reached when the image or the surface is missing; a surface left over from before is dropped
    // so that it is not leaked when the pointer is replaced.
    DropCacheSurface();
    // The image stays: glyphs are rendered into it and it is uploaded again.
    m_cacheSurface = NewFontSurface(m_cacheWidth, m_cacheHeight, m_cacheImage);
    if (!m_cacheSurface)
        return 0;
    m_ready = 1;
    return 1;
}

// Uploads the whole cache image, not just the new cells. It leaves the changed mark set, so
// further calls upload again until RefreshFontHash clears it.
int HyFont::ReLoadFontTexture()
{
    if (!m_cacheChanged || !m_cacheSurface || !m_cacheImage)
        return 0;
    return m_cacheSurface->m_unit->_reload(&m_cacheSurface->m_info, m_cacheImage, nullptr, CacheImageBytes());
}

size_t HyFont::CacheImageBytes() const { return kDdsHeader + size_t(m_cacheWidth) * m_cacheHeight * 2; }

// Kind -1 matches neither texture, so the first quad always opens an entry of its own.
void HyFont::StartDraw()
{
    m_drawKind = -1;
    HyPrimitiveBegin();
    HyPrimitiveSetBlendMode(KfBlendMode(3));
}

void HyFont::EndDraw() { HyPrimitiveEnd(); }

void HyFont::Submit(int kind, float x, float y, float x1, float y1, float z, const float uv[4], uint32_t color)
{
    // The open entry is closed and a new one begun when the texture changes, so StartDraw must
    // already have been called. The kind is stored after StartDraw because that resets it to -1.
    if (kind != m_drawKind) {
        HyPrimitiveEnd();
        StartDraw();
        m_drawKind = kind;
    }
    if (HyTextureSurface* s = kind ? m_cacheSurface : m_asciiSurface)
        HyPrimitiveSetTextureSurface(s);
    HyPrimitiveSetType(KF_PRIMITIVE_TEXTURE_2D, 1);
    const uint32_t c = VertexColor(color);
    const float ua = uv[0], va = uv[1], ub = uv[2], vb = uv[3];
    // The corners run top left, bottom left, top right, bottom right, so consecutive triples form
    // the two triangles of the quad.
    const KfTextureVertex quad[4] = {
        {x, y, z, ua, va, c}, {x, y1, z, ua, vb, c}, {x1, y, z, ub, va, c}, {x1, y1, z, ub, vb, c}};
    HyPrimitiveSetTextureVertex(quad, 4, 4);
}

void HyFont::AsciiSetTextureVertexS(unsigned char code, float x, float y, float z, uint32_t color, float sx,
                                    float sy)
{
    if (!m_asciiSurface || code <= 32 || (code >= 128 && !IsAsciiExtend()))
        return;
    // Glyph 0 is code 32, in the same order as the page. Code 65 is glyph 33, which in a fixed
    // layout is column 1 of row 2.
    const int g = code - 32;
    float uv[4];
    float x1;
    if (m_widths) {
        std::memcpy(uv, m_rects + 4 * g, sizeof uv);
        x1 = x + float(m_widths[g]) * sx;
    } else {
        uv[0] = float(m_asciiWidth * uint32_t(g % 16)) * m_pageWidthInv;
        uv[2] = uv[0] + float(m_asciiWidth) * m_pageWidthInv;
        uv[1] = float(m_asciiHeight * uint32_t(g / 16)) * m_pageHeightInv;
        uv[3] = uv[1] + float(m_asciiHeight) * m_pageHeightInv;
        x1 = x + float(m_asciiWidth) * sx;
    }
    Submit(0, x, y, x1, y + float(m_asciiHeight) * sy, z, uv, color);
}

// Only looks the glyph up, so the code must have been registered with the same kind beforehand.
// The offset and width choose a vertical strip of the cell, which lets a caller trim blank sides.
void HyFont::WideSetTextureVertexS(unsigned short kind, unsigned short code, unsigned short offset,
                                   unsigned short width, float x, float y, float z, uint32_t color, float sx, float sy)
{
    if (!m_cacheSurface)
        return;
    const int cell = GetFont(code, kind);
    if (cell < 0)
        return;
    const float k = float(m_cacheCell), cw = float(m_cacheWidth), ch = float(m_cacheHeight);
    const float left = float(CacheColumn(cell)) * k, top = float(CacheRow(cell)) * k;
    const float uv[4] = {(float(offset) + left) / cw, top / ch, (float(offset) + float(width) + left) / cw,
                         (float(m_wideHeight) + top) / ch};
    Submit(1, x, y, x + float(width) * sx, y + float(m_wideHeight) * sy, z, uv, color);
}

void HyFont::SjisSetTextureVertexS(unsigned short code, unsigned short offset, unsigned short width, float x,
                                   float y, float z, uint32_t color, float sx, float sy)
{
    // The kind keeps equal codes of the Shift-JIS and Unicode sets apart in the cache: 0 here, 1
    // for Unicode.
    WideSetTextureVertexS(0, code, offset, width, x, y, z, color, sx, sy);
}

void HyFont::UcodeSetTextureVertexS(unsigned short code, unsigned short offset, unsigned short width, float x,
                                    float y, float z, uint32_t color, float sx, float sy)
{
    WideSetTextureVertexS(1, code, offset, width, x, y, z, color, sx, sy);
}

uint16_t* HyFont::CacheTexels() const { return reinterpret_cast<uint16_t*>(m_cacheImage + kDdsHeader); }

// The odd bits of the cell number give the column and the even bits the row. Cell 22 (binary
// 10110) lies in column 1, row 6, and cell 127 in column 7, row 15. The drawing and rendering code
// both go through this pair and must keep agreeing.
int HyFont::CacheColumn(int t) { return (t >> 1 & 1) | (t >> 3 & 1) << 1 | (t >> 5 & 1) << 2; }
int HyFont::CacheRow(int t) { return (t & 1) | (t >> 2 & 1) << 1 | (t >> 4 & 1) << 2 | (t >> 6 & 1) << 3; }

// The register's rendering callback. It returns 0 only before a texel is touched, so SetFont can
// leave the victim slot as it was. The cell side is at least the larger glyph side, so the writes
// stay within the cell.
int HyFont::SetFontCg(int cell, unsigned short code, unsigned short kind)
{
    if (!m_cacheImage)
        return 0;
    const uint8_t* glyph = kind == 1 ? GetUFntAddr(code) : GetFntAddr(code);
    if (!glyph)
        return 0;
    if (m_wideHeight == 0)
        return 1;
    const int bits = HyFontBitsPerPixel(m_wideEncoding);
    const uint32_t K = m_cacheCell, ox = uint32_t(CacheColumn(cell)) * K, oy = uint32_t(CacheRow(cell)) * K;
    const bool always = m_wideEncoding == 5 || m_wideEncoding == 17;
    uint16_t* texels = CacheTexels();
    for (uint32_t y = 0; y < m_wideHeight; ++y)
        for (uint32_t x = 0; x < m_wideWidth; ++x) {
            uint16_t& out = texels[size_t(oy + y) * m_cacheWidth + ox + x];
            // A reused cell still holds its former glyph, so each pixel is first reset to
            // transparent white. Encodings 5 and 17 keep their own luminance even where alpha is
            // 0; the others are stored only when visible.
            out = 0x00FF;
            uint16_t t = HyFontConvertPixel(m_wideEncoding, PixelAt(glyph, bits, size_t(y) * m_wideWidth + x));
            if (always || (t >> 8))
                out = t;
        }
    return 1;
}

// Returns the cache cell, or -1 when none could be had. Without a Shift-JIS set nothing is
// registered and the code itself comes back, which is not a cell number.
int HyFont::RegWChar(unsigned short code)
{
    if (!m_sjis)
        return code;
    return SetFont(code, 0);
}

int HyFont::RegUChar(unsigned short code)
{
    // 0x3000 is the ideographic space; it takes up no cell and is handed back unregistered.
    if (!m_unicode || code == 0x3000)
        return code;
    return SetFont(code, 1);
}

// Three code ranges map to glyph numbers in the Shift-JIS block, 192 per lead byte, and other
// codes are searched for in the gaiji table. The result points into the caller's block, or is null
// when the glyph would run past its end.
const uint8_t* HyFont::GetFntAddr(unsigned short code) const
{
    if (!m_sjis && !m_gaijiTable)
        return nullptr;
    const int bits = HyFontBitsPerPixel(m_wideEncoding);
    const size_t size = bits ? size_t(m_wideWidth) * m_wideHeight * size_t(bits) / 8 : 0;
    // Bytes one glyph's pixels reach (its last byte may be partly filled).
    const size_t need = bits ? (size_t(m_wideWidth) * m_wideHeight * size_t(bits) + 7) / 8 : 0;
    const uint32_t lead = code >> 8, trail = code & 0xFF;
    size_t base;
    uint32_t glyph;
    if (code >= 0x8140 && code <= 0x83DF) {
        base = 32;
        // Trail bytes count from 0x40, so 0x829F is 192 + 95 = glyph 287.
        glyph = (lead - 0x81) * 192 + (trail - 0x40);
    } else if (code >= 0x8890 && code <= 0x8FFF) {
        base = m_level1;
        // This range starts at trail 0x90, and later lead bytes carry on from there: 0x88FF is
        // glyph 111 and 0x8940 is 192 - 80 = 112. The unsigned difference may wrap, but the sum
        // comes out right.
        glyph = (lead - 0x88) * 192 + (trail - 0x90);
    } else if (code >= 0x9040 && code <= 0x987F) {
        base = m_level2;
        glyph = (lead - 0x90) * 192 + (trail - 0x40);
    } else {
        for (uint32_t i = 0; i < m_gaijiCount; ++i) {
            if (m_gaijiTable[2 * i] != code)
                continue;
            // Gaiji offsets count from behind a 16-byte image header. The sum is kept in 64 bits
            // so that a large offset cannot wrap past the length test.
            const uint64_t at = uint64_t(m_gaijiTable[2 * i + 1]) + 16;
            if (at + need > m_gaijiImageLength)
                return nullptr;
            return m_gaijiImage + at;
        }
        return nullptr;
    }
    if (!m_sjis)
        return nullptr;
    const uint64_t at = base + uint64_t(glyph) * size;
    if (at + need > m_sjisLength)
        return nullptr;
    return m_sjis + at;
}

const uint8_t* HyFont::GetUFntAddr(unsigned short code) const
{
    if (!m_unicode || m_unicodeBucketCount == 0)
        return nullptr;
    const int bits = HyFontBitsPerPixel(m_wideEncoding);
    const size_t need = (size_t(m_wideWidth) * m_wideHeight * size_t(bits) + 7) / 8;
    // The bucket gives the first directory entry to try, and the scan goes on until the code
    // matches, a zero pair ends the run, or the directory ends. A start index beyond the directory
    // finds nothing.
    for (uint32_t i = m_unicodeBuckets[code % m_unicodeBucketCount]; i < m_unicodeEntries; ++i) {
        const uint32_t c = U32(m_unicodeDirectory + 8 * size_t(i)), off = U32(m_unicodeDirectory + 8 * size_t(i) + 4);
        if (c == 0 && off == 0)
            return nullptr;
        if (c == code) {
            const uint64_t at = uint64_t(off) + 16;
            return at + need <= m_unicodeLength ? m_unicode + at : nullptr;
        }
    }
    return nullptr;
}

// Codes without a width of their own get the fixed cell width, reduced to its low byte.
int HyFont::GetAsciiPropotionalWidth(unsigned char code) const
{
    const int last = IsAsciiExtend() ? 255 : 127;
    if (m_widths && code >= 32 && code <= last)
        return m_widths[code - 32];
    return m_asciiWidth & 0xFF;
}

// ---- the font service ----

namespace {

// Both pointers refer to the same object once it is published; deletion goes through this one
// alone.
HyFont* g_serviceFont = nullptr;   // created by the service
HyFont* g_publishedFont = nullptr; // handed out once complete

} // namespace

// A font that already exists is kept and the blocks of a later call are ignored, until
// HyStopFontService or HyResetFontService clears the pointers. The answer tells whether a font is
// published, not whether this call made it.
int HyStartFontService(const void* ascii, size_t asciiLength, const void* sjis, size_t sjisLength,
                       const void* gaijiImage, size_t gaijiImageLength, const void* gaijiIndex,
                       size_t gaijiIndexLength, const void* widths, size_t widthsLength)
{
    if (!g_serviceFont)
        g_serviceFont = new (std::nothrow) HyFont(ascii, asciiLength, sjis, sjisLength, gaijiImage, gaijiImageLength,
                                                  gaijiIndex, gaijiIndexLength, widths, widthsLength);
    if (g_serviceFont && g_serviceFont->IsDone())
        g_publishedFont = g_serviceFont;
    return g_publishedFont ? 1 : 0;
}

HyFont* HyGetFontService() { return g_publishedFont; }

int HyStopFontService()
{
    const int had = g_publishedFont ? 1 : 0;
    delete g_serviceFont;
    g_serviceFont = g_publishedFont = nullptr;
    return had;
}

void HyResetFontService() { g_serviceFont = g_publishedFont = nullptr; }

// Returns 1 when a font is published, even if nothing had to be uploaded. Call it before
// HyFontServiceRefreshFont, which clears the mark that the upload depends on.
int HyFontServiceReloadTexture()
{
    if (!g_publishedFont)
        return 0;
    g_publishedFont->ReLoadFontTexture();
    return 1;
}

int HyFontServiceRefreshFont()
{
    if (!g_publishedFont)
        return 0;
    g_publishedFont->RefreshFontHash();
    return 1;
}

int HyFontServiceLoadUnicode(const void* glyphs, size_t glyphsLength, const void* directory, size_t directoryLength)
{
    if (!g_publishedFont || !g_publishedFont->LoadUnicode(glyphs, glyphsLength, directory, directoryLength))
        return 0;
    // Does nothing when a cache with fitting cells already exists. Its result is not passed on, so
    // 1 means that the set was loaded.
    g_publishedFont->MakeSjisTexture();
    return 1;
}
