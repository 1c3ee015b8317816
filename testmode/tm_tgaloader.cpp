/*
 * Decodes TGA images into malloc'ed red-first pixels and reads the glyph-metrics table. LoadTGA
 * matches the 12-byte header and hands the open file to one of two body readers, which share
 * BeginBody for the size checks and the allocation. The Texture is filled in only after the whole
 * body has been read, so a failed load leaves it as it was. The side limit is shared state and has
 * to be set before a load to count for it.
 */
#include "testmode/tm_tgaloader.h"
#include "platform/PlSystem.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <cstring>

namespace {

// All 12 bytes are compared, so an image with an ID field, a colour map or an origin other than
// (0, 0) is refused even when its type byte is 2 or 10.
const uint8_t kUncompressedHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const uint8_t kCompressedHeader[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};

uint32_t s_MaxSide = 16384;

struct Info {
    uint32_t width, height, bpp, bytesPerPixel;
    size_t pixelCount, size;
};

// Reads and checks the six info bytes. The size is computed in 64 bits and the sides
// are bounded by the texture limit, so no product can wrap into a short buffer.
int ReadInfo(FILE* file, Info* info, const char* invalidMessage)
{
    uint8_t h[6];
    if (fread(h, 1, sizeof h, file) != sizeof h) {
        printf("Error could not read info header");
        return 0;
    }
    // Sides are stored low byte first: bytes 0, 1 make 256. The sixth byte, the descriptor, is
    // read to move past it but not used, so rows keep their file order.
    info->width = h[0] | (h[1] << 8);
    info->height = h[2] | (h[3] << 8);
    info->bpp = h[4];
    if (info->width == 0 || info->height == 0 || (info->bpp != 24 && info->bpp != 32) ||
        info->width > s_MaxSide || info->height > s_MaxSide) {
        printf("%s", invalidMessage);
        return 0;
    }
    info->bytesPerPixel = info->bpp / 8;
    uint64_t count = static_cast<uint64_t>(info->width) * info->height;
    uint64_t size = count * info->bytesPerPixel;
    // The default limit allows at most 16384 * 16384 * 4 = 2^30 bytes, which passes. The test
    // matters where size_t has 32 bits and a larger side limit has been set.
    if (size > SIZE_MAX / 2) {
        printf("%s", invalidMessage);
        return 0;
    }
    info->pixelCount = static_cast<size_t>(count);
    info->size = static_cast<size_t>(size);
    return 1;
}

// The common start of both body readers: the info bytes checked and the image
// allocated. Null (the file closed, the reason printed) on failure.
uint8_t* BeginBody(FILE* file, Info* info, const char* invalidMessage)
{
    if (!ReadInfo(file, info, invalidMessage)) {
        fclose(file);
        return nullptr;
    }
    uint8_t* data = static_cast<uint8_t*>(malloc(info->size));
    if (!data) {
        printf("Error could not allocate memory for image");
        fclose(file);
    }
    return data;
}

void Describe(Texture* t, const Info& info)
{
    t->bpp = info.bpp;
    t->width = info.width;
    t->height = info.height;
    t->type = info.bpp == 24 ? GL_RGB : GL_RGBA;
}

} // namespace

// A limit of 0 becomes 1, so a caller that got no answer from GL refuses nearly every image.
void TmTgaSetMaxSide(uint32_t side) { s_MaxSide = side ? side : 1; }
uint32_t TmTgaGetMaxSide() { return s_MaxSide; }

int LoadTGA(Texture* texture, const char* path)
{
    FILE* file = PlFopenRegular(path);
    if (!file) {
        printf("Error could not open texture file\n");
        return 0;
    }
    uint8_t header[12];
    if (fread(header, 1, sizeof header, file) != sizeof header) {
        printf("Error could not read file header");
        fclose(file);
        return 0;
    }
    // From here the body reader owns the file and closes it; only the mismatch below still closes
    // it here.
    if (memcmp(header, kUncompressedHeader, sizeof header) == 0)
        return LoadUncompressedTGA(texture, path, file);
    if (memcmp(header, kCompressedHeader, sizeof header) == 0)
        return LoadCompressedTGA(texture, path, file);
    printf("Error TGA file be type 2 or type 10 ");
    fclose(file);
    return 0;
}

int LoadUncompressedTGA(Texture* texture, const char*, FILE* file)
{
    Info info;
    uint8_t* data = BeginBody(file, &info, "Error invalid texture information");
    if (!data)
        return 0;
    if (fread(data, 1, info.size, file) != info.size) {
        printf("Error could not read image data");
        free(data);
        fclose(file);
        return 0;
    }
    // Blue and red change places within the buffer; green and alpha stay. The size is a whole
    // number of pixels of 3 or 4 bytes, so i + 2 stays inside.
    for (size_t i = 0; i < info.size; i += info.bytesPerPixel) {
        uint8_t b = data[i];
        data[i] = data[i + 2];
        data[i + 2] = b;
    }
    fclose(file);
    Describe(texture, info);
    texture->pixels = data;
    return 1;
}

int LoadCompressedTGA(Texture* texture, const char*, FILE* file)
{
    Info info;
    uint8_t* data = BeginBody(file, &info, "Error Invalid texture information");
    if (!data)
        return 0;
    uint8_t pixel[4];
    const size_t bpp = info.bytesPerPixel;
    size_t done = 0;
    auto fail = [&](const char* message) {
        printf("%s", message);
        free(data);
        fclose(file);
        return 0;
    };
    auto store = [&](size_t at) {
        uint8_t* d = data + at * bpp;
        d[0] = pixel[2];
        d[1] = pixel[1];
        d[2] = pixel[0];
        if (bpp == 4)
            d[3] = pixel[3];
    };
    while (done < info.pixelCount) {
        uint8_t h;
        if (fread(&h, 1, 1, file) != 1)
            return fail("Error could not read RLE header");
        // The top bit picks the packet kind, the low seven bits hold the count less one: 5 means 6
        // literal pixels, 130 means one pixel repeated 3 times.
        size_t count = h < 128 ? h + 1u : h - 127u;
        // Checked before the packet is stored, so done cannot pass pixelCount and store stays in
        // the buffer. With 10 pixels left, a packet of 12 fails.
        if (count > info.pixelCount - done)
            return fail("Error too many pixels read");
        if (h < 128) {
            for (size_t i = 0; i < count; ++i) {
                if (fread(pixel, 1, bpp, file) != bpp)
                    return fail("Error could not read image data");
                store(done++);
            }
        } else {
            if (fread(pixel, 1, bpp, file) != bpp)
                return fail("Error could not read from file");
            for (size_t i = 0; i < count; ++i)
                store(done++);
        }
    }
    fclose(file);
    Describe(texture, info);
    texture->pixels = data;
    return 1;
}

int TmReadGlyphTable(const char* path, TmGlyph* table)
{
    FILE* file = PlFopenRegular(path);
    if (!file) {
        printf("Can't Open .abc file!\n");
        return -1;
    }
    // Without a record for every drawn code the menus would come out blank: such a
    // file is no metrics file at all.
    struct stat st;
    // 28 + 96 * 24 = 2332 bytes. The size is checked before the table is touched, which keeps the
    // old table when the file is refused.
    const long need = TM_ABC_HEADER + TM_ABC_MIN_RECORDS * static_cast<long>(sizeof(TmGlyph));
    if (fstat(fileno(file), &st) != 0 || st.st_size < need) {
        fprintf(stderr, "%s: %lld bytes, a metrics file has at least %ld: not used\n", path,
                static_cast<long long>(st.st_size), need);
        fclose(file);
        return -1;
    }
    TmReadGlyphTableFrom(file, table);
    fclose(file);
    return 0;
}

void TmReadGlyphTableFrom(FILE* file, TmGlyph* table)
{
    // Cleared first, so codes without a record keep zero metrics: a file of 96 records leaves
    // entries 96 to 127 at zero.
    memset(table, 0, sizeof(TmGlyph) * TM_GLYPH_MAX);
    uint8_t header[TM_ABC_HEADER];
    if (fread(header, 1, sizeof header, file) == sizeof header)
        (void)!fread(table, 1, sizeof(TmGlyph) * TM_GLYPH_MAX, file);
}
