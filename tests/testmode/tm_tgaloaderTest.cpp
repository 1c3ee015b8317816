// The TGA readers against libavcodec's own TGA encoder and decoder, and against
// headers built byte by byte; the glyph-metrics reader over files of several lengths.
#include <gtest/gtest.h>

#include "tests/fixtures/PipeProbe.h"
#include "tests/fixtures/TempDir.h"
#include "testmode/tm_tgaloader.h"

#if !TM_NO_REFERENCE_CODER
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
}
#endif

#include <GL/gl.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

#if !TM_NO_REFERENCE_CODER

// Encodes a picture with libavcodec's TGA encoder. BGR24 and BGRA give types 2 or 10
// (rle), RGB555LE a 16-bit image.
Bytes Encode(AVPixelFormat format, int w, int h, bool rle, const std::vector<uint8_t>& pixels)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_TARGA);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->width = w;
    ctx->height = h;
    ctx->pix_fmt = format;
    ctx->time_base = {1, 25};
    AVDictionary* opts = nullptr;
    // The rle switch is a private option of the encoder, so it goes in through the dictionary.
    // avcodec_open2 takes out the entries it recognises and may leave others behind, hence the
    // av_dict_free in either case.
    av_dict_set(&opts, "rle", rle ? "1" : "0", 0);
    EXPECT_EQ(0, avcodec_open2(ctx, codec, &opts));
    av_dict_free(&opts);
    AVFrame* frame = av_frame_alloc();
    frame->format = format;
    frame->width = w;
    frame->height = h;
    EXPECT_EQ(0, av_frame_get_buffer(frame, 0));
    int bpp = av_get_bits_per_pixel(av_pix_fmt_desc_get(format)) / 8;
    // The frame's rows may be padded (linesize can exceed the packed row length) while the source
    // picture is packed, so rows are copied one at a time and not as one block.
    for (int y = 0; y < h; ++y)
        memcpy(frame->data[0] + y * frame->linesize[0], &pixels[static_cast<size_t>(y) * w * bpp],
               static_cast<size_t>(w) * bpp);
    AVPacket* pkt = av_packet_alloc();
    EXPECT_EQ(0, avcodec_send_frame(ctx, frame));
    EXPECT_EQ(0, avcodec_receive_packet(ctx, pkt));
    // The bytes are copied out here because av_packet_free below releases the buffer that
    // pkt->data points into.
    Bytes out(pkt->data, pkt->data + pkt->size);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return out;
}

// Decodes with libavcodec's TGA decoder: rows top to bottom, packed, in the decoder's
// own channel order (BGR or BGRA).
Bytes Decode(const Bytes& file, int* w, int* h)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_TARGA);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    EXPECT_EQ(0, avcodec_open2(ctx, codec, nullptr));
    AVPacket* pkt = av_packet_alloc();
    // av_new_packet allocates the zeroed padding that libavcodec's readers require after the data.
    // The vector has no such padding, so the file is copied instead of being pointed to.
    av_new_packet(pkt, static_cast<int>(file.size()));
    memcpy(pkt->data, file.data(), file.size());
    AVFrame* frame = av_frame_alloc();
    EXPECT_EQ(0, avcodec_send_packet(ctx, pkt));
    EXPECT_EQ(0, avcodec_receive_frame(ctx, frame));
    *w = frame->width;
    *h = frame->height;
    int bpp = av_get_bits_per_pixel(av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format))) / 8;
    Bytes out;
    // Leaves out the padding at the end of each row, so that pixel i of the result sits at i * bpp
    // and can be compared offset by offset with the loader's output.
    for (int y = 0; y < frame->height; ++y) {
        const uint8_t* row = frame->data[0] + y * frame->linesize[0];
        out.insert(out.end(), row, row + static_cast<size_t>(frame->width) * bpp);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    return out;
}

// A picture with runs (so the encoder makes run packets) and noise (raw packets).
std::vector<uint8_t> Picture(int w, int h, int bpp)
{
    // The left half holds 40 * c + y, which is constant along a row and so gives runs; the right
    // half takes bits 16 to 23 of a linear congruential generator. The seed is fixed, so the same
    // arguments give the same picture on every run. With w = 7 the flat part is columns 0 to 2.
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * bpp);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < bpp; ++c) {
                seed = seed * 1103515245u + 12345u;
                uint8_t v = x < w / 2 ? static_cast<uint8_t>(40 * c + y) : static_cast<uint8_t>(seed >> 16);
                p[(static_cast<size_t>(y) * w + x) * bpp + c] = v;
            }
    return p;
}

#endif

// What one call of LoadTGA left behind. After a success the test owns tex.pixels and releases it
// with free(); after a refusal the tests expect it to be null still.
struct Loaded {
    int ok;
    Texture tex;
    std::string printed;
};

// Zeroes the Texture first, so a null pixels pointer after a failure means that the loader stored
// nothing there. Standard output is captured around the call because the loader reports its errors
// by printing them.
Loaded Load(const std::string& path)
{
    Loaded r{};
    testing::internal::CaptureStdout();
    r.ok = LoadTGA(&r.tex, path.c_str());
    fflush(stdout);
    r.printed = testing::internal::GetCapturedStdout();
    return r;
}

// Put reuses one file name by default, so a test has to load an image before it puts the next one.
// googletest builds a new fixture for each test, and with it a new TempDir.
class TgaTest : public testing::Test {
protected:
    std::string Put(const Bytes& b, const char* name = "image.tga")
    {
        // The string is built from a pair of iterators, which keeps the zero bytes that TGA
        // headers are full of; a C string would end at the first one.
        dir.Write(name, std::string(b.begin(), b.end()));
        return (dir / name);
    }
    TempDir dir;
};

#if !TM_NO_REFERENCE_CODER
// The first four fields are the input for Encode. The last three are expectations: byte 2 of the
// encoded file, then the depth and the GL format in the loaded Texture.
struct EncodedCase {
    AVPixelFormat format;
    bool rle;
    int w, h;
    uint8_t type;
    uint32_t bpp;
    uint32_t glFormat;
};

TEST_F(TgaTest, DecodesWhatTheReferenceEncoderWritesAsItsDecoderDoes)
{
    // Both image types at both depths. In the 300-pixel case the flat half of a row is 150 pixels,
    // more than the 128 that one TGA packet can hold, so the loader has to join packets within a
    // run.
    const EncodedCase cases[] = {
        {AV_PIX_FMT_BGR24, false, 7, 5, 2, 24, GL_RGB},   {AV_PIX_FMT_BGRA, false, 6, 4, 2, 32, GL_RGBA},
        {AV_PIX_FMT_BGR24, true, 33, 9, 10, 24, GL_RGB},  {AV_PIX_FMT_BGRA, true, 300, 3, 10, 32, GL_RGBA},
    };
    for (const EncodedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << ", " << c.bpp << " bits");
        Bytes file = Encode(c.format, c.w, c.h, c.rle, Picture(c.w, c.h, c.bpp / 8));
        // The encoder falls back to type 2 when run-length coding saves nothing. Without this
        // check an rle case could pass without reaching the run-length reader.
        ASSERT_EQ(c.type, file[2]);
        int w = 0, h = 0;
        Bytes peer = Decode(file, &w, &h);
        Loaded got = Load(Put(file));
        ASSERT_EQ(1, got.ok) << got.printed;
        EXPECT_EQ("", got.printed);
        EXPECT_EQ(static_cast<uint32_t>(w), got.tex.width);
        EXPECT_EQ(static_cast<uint32_t>(h), got.tex.height);
        EXPECT_EQ(c.bpp, got.tex.bpp);
        EXPECT_EQ(c.glFormat, got.tex.type);
        // Ours is red first, the decoder's blue first.
        const size_t n = c.bpp / 8;
        // Guards the indexing below: the loop reads whole pixels of n bytes, which is right only
        // if the decoder chose the same depth.
        ASSERT_EQ(peer.size(), static_cast<size_t>(w) * h * n);
        // Mismatches are counted and checked once, so a wrong picture gives one failure instead of
        // one per pixel. Both sides are read at the same offset i, so the loader must also deliver
        // its rows in the decoder's order.
        size_t mismatches = 0;
        for (size_t i = 0; i < peer.size(); i += n) {
            uint8_t* p = got.tex.pixels + i;
            if (p[0] != peer[i + 2] || p[1] != peer[i + 1] || p[2] != peer[i] || (n == 4 && p[3] != peer[i + 3]))
                ++mismatches;
        }
        EXPECT_EQ(0u, mismatches);
        free(got.tex.pixels);
    }
}

TEST_F(TgaTest, SixteenBitImagesAreRefusedByBothReaders)
{
    Bytes plain = Encode(AV_PIX_FMT_RGB555LE, 4, 4, false, Picture(4, 4, 2));
    // A flat picture: the encoder keeps run-length coding only where it saves bytes.
    Bytes rle = Encode(AV_PIX_FMT_RGB555LE, 4, 4, true, std::vector<uint8_t>(32, 7));
    // Byte 16 of a TGA header is the pixel depth and byte 2 the image type. These checks make sure
    // that the two files lead to the two different readers.
    ASSERT_EQ(16, plain[16]);
    ASSERT_EQ(2, plain[2]);
    ASSERT_EQ(10, rle[2]);
    Loaded a = Load(Put(plain));
    Loaded b = Load(Put(rle));
    EXPECT_EQ(0, a.ok);
    // The two messages differ in one capital letter: "invalid" comes from the uncompressed reader
    // and "Invalid" from the run-length one. That shows which reader refused the file.
    EXPECT_EQ("Error invalid texture information", a.printed);
    EXPECT_EQ(0, b.ok);
    EXPECT_EQ("Error Invalid texture information", b.printed);
    EXPECT_EQ(nullptr, a.tex.pixels);
}

#endif

// A header built in code: the 12 fixed bytes (type as given), then the info bytes.
Bytes Header(uint8_t type, int w, int h, uint8_t bpp)
{
    // Width and height are little-endian 16-bit values: 300 becomes 0x2C, 0x01. The result is the
    // full 18-byte TGA header, with a zero descriptor byte at the end.
    Bytes b(12, 0);
    b[2] = type;
    b.push_back(w & 0xFF);
    b.push_back(w >> 8);
    b.push_back(h & 0xFF);
    b.push_back(h >> 8);
    b.push_back(bpp);
    b.push_back(0);
    return b;
}

// Takes the header by value, so one header can serve as the base of several files.
Bytes With(Bytes b, std::initializer_list<uint8_t> tail)
{
    b.insert(b.end(), tail);
    return b;
}

// Shortens a file to n bytes. An n above the present size would append zeros instead.
Bytes Cut(Bytes b, size_t n)
{
    b.resize(n);
    return b;
}

// The message is compared for equality with all that was printed, so it has to match to the last
// space, and a second message would fail the case.
struct ByteCase {
    const char* what;
    Bytes file;
    const char* message;
};

TEST_F(TgaTest, RefusesFilesOutsideWhatItReadsWithItsMessages)
{
    // These three files carry enough bytes for their one pixel, and differ from a readable type 2
    // file in a single header field. The refusal can therefore be put down to that field.
    Bytes idField = Header(2, 1, 1, 24);
    idField[0] = 4; // an image ID
    Bytes colourMap = Header(2, 1, 1, 24);
    colourMap[1] = 1;
    Bytes origin = Header(2, 1, 1, 24);
    origin[8] = 1;
    // In a packet header the high bit marks a run and the low seven bits are the pixel count less
    // one. So 129 asks for 2 pixels and finds 2 of the 3 colour bytes, 131 asks for 4 pixels in an
    // image of 3, and the raw headers 0 and 2 ask for 1 + 3 pixels in an image of 2. The 65535 x
    // 65535 image would need about 17 GB, more than a 32-bit size can express.
    const ByteCase cases[] = {
        {"empty file", {}, "Error could not read file header"},
        {"image ID", With(idField, {1, 2, 3, 4, 9, 9, 9}), "Error TGA file be type 2 or type 10 "},
        {"colour map", With(colourMap, {9, 9, 9}), "Error TGA file be type 2 or type 10 "},
        {"origin", With(origin, {9, 9, 9}), "Error TGA file be type 2 or type 10 "},
        {"colour-mapped type", With(Header(1, 1, 1, 8), {0}), "Error TGA file be type 2 or type 10 "},
        {"short info", Cut(Header(2, 1, 1, 24), 15), "Error could not read info header"},
        {"short info, rle", Cut(Header(10, 1, 1, 24), 17), "Error could not read info header"},
        {"zero width", Header(2, 0, 3, 24), "Error invalid texture information"},
        {"zero height, rle", Header(10, 3, 0, 32), "Error Invalid texture information"},
        {"wider than any texture", Header(2, 65535, 65535, 32), "Error invalid texture information"},
        {"short body", With(Header(2, 2, 1, 24), {1, 2, 3, 4, 5}), "Error could not read image data"},
        {"no packet header", Header(10, 2, 1, 24), "Error could not read RLE header"},
        {"short raw packet", With(Header(10, 2, 1, 24), {1, 1, 2, 3, 4}), "Error could not read image data"},
        {"short run packet", With(Header(10, 2, 1, 24), {129, 1, 2}), "Error could not read from file"},
        {"run past the end", With(Header(10, 3, 1, 24), {131, 1, 2, 3}), "Error too many pixels read"},
        {"raw past the end", With(Header(10, 2, 1, 24), {0, 1, 2, 3, 2, 4, 5, 6, 4, 5, 6, 4, 5, 6}),
         "Error too many pixels read"},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded got = Load(Put(c.file));
        EXPECT_EQ(0, got.ok);
        EXPECT_EQ(c.message, got.printed);
        // A failed load must leave no pointer behind, even where it fails after part of the image
        // was read.
        EXPECT_EQ(nullptr, got.tex.pixels);
    }
    Loaded missing = Load((dir / "none.tga"));
    EXPECT_EQ(0, missing.ok);
    EXPECT_EQ("Error could not open texture file\n", missing.printed);
}

TEST_F(TgaTest, RunAndRawPacketsOfThreePixels)
{
    // 130 is a run of 130 - 127 = 3 pixels with one BGRA value after it; the raw header 2
    // announces 3 separate BGR values. Each packet fills its image exactly, the upper limit that
    // the "past the end" cases exceed.
    Bytes run = With(Header(10, 3, 1, 32), {130, 10, 20, 30, 40});
    Bytes raw = With(Header(10, 3, 1, 24), {2, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    Loaded a = Load(Put(run));
    ASSERT_EQ(1, a.ok);
    EXPECT_EQ((Bytes{30, 20, 10, 40, 30, 20, 10, 40, 30, 20, 10, 40}), Bytes(a.tex.pixels, a.tex.pixels + 12));
    Loaded b = Load(Put(raw));
    ASSERT_EQ(1, b.ok);
    EXPECT_EQ((Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7}), Bytes(b.tex.pixels, b.tex.pixels + 9));
    free(a.tex.pixels);
    free(b.tex.pixels);
}

TEST_F(TgaTest, GlyphTableTakesAtMost128RecordsAndClearsTheRest)
{
    // Builds a metrics file: TM_ABC_HEADER filler bytes, then the records. Record i holds u0 = i
    // and b = i + 1, so even record 0 differs from a cleared entry.
    auto abc = [&](int records) {
        std::string s(TM_ABC_HEADER, 'h');
        for (int i = 0; i < records; ++i) {
            TmGlyph g{};
            g.u0 = static_cast<float>(i);
            g.b = static_cast<int16_t>(i + 1);
            s.append(reinterpret_cast<const char*>(&g), sizeof g);
        }
        return s;
    };
    // The extra entry at the end is a guard: the reader must not touch it, even when the file
    // holds 200 records.
    TmGlyph table[TM_GLYPH_MAX + 1];
    struct Case {
        int records, filled;
    } cases[] = {{96, 96}, {200, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        // Filling with 0x5A first proves that the zeros expected after the last record were
        // written by the reader and were not there before.
        memset(table, 0x5A, sizeof table);
        dir.Write("f.abc", abc(c.records));
        ASSERT_EQ(0, TmReadGlyphTable((dir / "f.abc").c_str(), table));
        for (int i = 0; i < TM_GLYPH_MAX; ++i) {
            EXPECT_EQ(i < c.filled ? i + 1 : 0, table[i].b) << i;
            EXPECT_EQ(i < c.filled ? static_cast<float>(i) : 0.0f, table[i].u0) << i;
        }
        EXPECT_EQ(0x5A, reinterpret_cast<uint8_t*>(&table[TM_GLYPH_MAX])[0]) << "wrote past the table";
    }
    memset(table, 0x5A, sizeof table);
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, TmReadGlyphTable((dir / "missing.abc").c_str(), table));
    EXPECT_EQ("Can't Open .abc file!\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0x5A, reinterpret_cast<uint8_t*>(table)[0]) << "a missing file changes nothing";

    // A file without a record for every drawn code, or no file at all, is refused with
    // its name and changes nothing.
    struct Bad {
        const char* what;
        std::function<void(const std::string&)> make;
    } bad[] = {
        {"empty", [&](const std::string&) { dir.Write("f.abc", ""); }},
        {"header only", [&](const std::string&) { dir.Write("f.abc", abc(0)); }},
        {"95 records", [&](const std::string&) { dir.Write("f.abc", abc(95)); }},
        {"a folder", [&](const std::string& p) { unlink(p.c_str()); mkdir(p.c_str(), 0755); }},
        {"a pipe", [&](const std::string& p) { rmdir(p.c_str()); mkfifo(p.c_str(), 0644); }},
    };
    // The order of the list matters, since each maker starts from what the one before left at the
    // path: the folder case unlinks the 95-record file, and the pipe case removes that folder.
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        const std::string path = dir / "f.abc";
        b.make(path);
        memset(table, 0x5A, sizeof table);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        // In the pipe case nobody has the other end open, so a reader that simply opened the path
        // for reading would block here for good.
        EXPECT_EQ(-1, TmReadGlyphTable(path.c_str(), table));
        testing::internal::GetCapturedStdout();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, said.find(path + ":")) << said;
        EXPECT_EQ(0x5A, reinterpret_cast<uint8_t*>(table)[0]);
    }
    unlink((dir / "f.abc").c_str());
}

TEST_F(TgaTest, ImageAndMetricsLoadersReturnAtOnceFromANamedPipe)
{
    // Each load ends its process with _exit, 0 for a refusal and 3 otherwise, so it has to run in
    // a child process and not in the test runner itself.
    struct Case {
        const char* what;
        std::function<void(const char*)> load;
    } cases[] = {
        {"image", [](const char* p) { Texture t{}; _exit(LoadTGA(&t, p) == 0 ? 0 : 3); }},
        {"metrics", [](const char* p) { TmGlyph table[TM_GLYPH_MAX]; _exit(TmReadGlyphTable(p, table) == -1 ? 0 : 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PipeProbe probe = ProbeOnAPipe(dir / "pipe", c.load);
        EXPECT_TRUE(probe.returned) << probe.said;
        // The dir / operator joins folder and text, so the string sought is the pipe's whole path
        // followed by ": not a regular file".
        EXPECT_NE(std::string::npos, probe.said.find(dir / "pipe: not a regular file")) << probe.said;
    }
}

} // namespace
