/*
 * Builds synthetic movie data in memory: numbered or tiled pictures encoded as MPEG-1 or MPEG-2
 * video, sine tones encoded as ADX, and a packer that interleaves the two into a program stream.
 * SfdEncodeMovie runs the encoder and passes each packet to a callback; SfdEncodeMovieEs collects
 * them into one string. That string and the one from SfdEncodeAdx can go to SfdPackProgramStream,
 * which is plain byte work. The encoders reach FFmpeg through the table from PlAv and give false
 * or an empty string when there is none.
 */
#include "sofdec/tools/SfdMovieWriter.h"

#include "platform/PlAv.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>

namespace {

// Dereferences without a check, so the caller must have tested PlAv() first.
const PlAvApi& Av() { return *PlAv(); }

// High byte first: 0x0585 is appended as 05 85.
void Put16(std::string& s, uint16_t v)
{
    s += char(v >> 8);
    s += char(v);
}

// Overwrites in place; s must already hold at + 4 bytes.
void PutBe32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char(v >> (24 - 8 * i));
}

// Ends on any nonzero result, so "needs more input", "end of stream" and an error all look alike
// here.
void Drain(AVCodecContext* ctx, AVPacket* pkt, std::string& out)
{
    while (PlAv()->avcodec_receive_packet(ctx, pkt) == 0) {
        out.append(reinterpret_cast<const char*>(pkt->data), static_cast<size_t>(pkt->size));
        PlAv()->av_packet_unref(pkt);
    }
}

// Digits 0..9 on a 3 x 5 grid, one row of three bits (leftmost the highest) a row.
constexpr uint8_t kDigit[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                   {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                   {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// The number in decimal (after the label and a space when there is one), white on
// black, centred in rows [top, f->height).
void DrawDigits(AVFrame* f, int number, int label, int top)
{
    char text[32];
    // Negative numbers are drawn as 0, which keeps a minus sign, for which there is no glyph, out
    // of the text.
    const int len = label >= 0 ? snprintf(text, sizeof text, "%d %d", label, std::max(0, number))
                               : snprintf(text, sizeof text, "%d", std::max(0, number));
    // A digit is 3 cells wide plus a blank one, so the text spans 4 * len - 1 cells, and one more
    // on each side makes 4 * len + 1. Five rows with a margin above and below make 7. For 80 rows,
    // width 320 and two characters: min(11, 35) = 11.
    const int cell = std::max(1, std::min((f->height - top) / 7, f->width / (4 * len + 1)));
    const int x0 = (f->width - cell * (4 * len - 1)) / 2;
    const int y0 = top + (f->height - top - 5 * cell) / 2;
    for (int y = top; y < f->height; ++y) {
        uint8_t* row = f->data[0] + ptrdiff_t(y) * f->linesize[0];
        for (int x = 0; x < f->width; ++x) {
            const int gx = (x - x0) / cell, gy = (y - y0) / cell;
            bool on = false;
            // The tests against x0 and y0 are needed because division truncates toward zero: a
            // pixel just left of x0 would also give gx 0. As an example of the bits, the top row
            // of 1 is 2, binary 010, so only column 1 lights up.
            if (x >= x0 && y >= y0 && gy < 5 && gx < 4 * len && gx % 4 < 3 && text[gx / 4] != ' ')
                on = kDigit[text[gx / 4] - '0'][gy] >> (2 - gx % 4) & 1;
            row[x] = on ? 235 : 16;
        }
    }
}

void DrawBars(AVFrame* f, int number, bool digits, int label)
{
    // With digits on, the bars keep the upper two thirds: 160 of 240 rows.
    const int barRows = digits ? f->height * 2 / 3 : f->height;
    const int bar = f->width / MOVIE_BARS;
    for (int y = 0; y < barRows; ++y) {
        uint8_t* row = f->data[0] + ptrdiff_t(y) * f->linesize[0];
        for (int x = 0; x < f->width; ++x) {
            // Columns left over by the division join the last bar, and max keeps a very narrow
            // picture from dividing by zero.
            const int b = std::min(x / std::max(bar, 1), MOVIE_BARS - 1);
            // Bar b shows bit b of the number, lowest bit at the left: 5 lights bars 0 and 2. 235
            // and 16 are studio white and black.
            row[x] = (number >> b) & 1 ? 235 : 16;
        }
    }
    if (digits)
        DrawDigits(f, number, label, barRows);
    // 128 is neutral chroma, so the picture is grey. Chroma planes are half size, rounded up for
    // odd dimensions.
    for (int p = 1; p <= 2; ++p)
        for (int y = 0; y < (f->height + 1) / 2; ++y)
            memset(f->data[p] + ptrdiff_t(y) * f->linesize[p], 128, size_t((f->width + 1) / 2));
}

// Values spread over the whole byte range, studio limits and beyond included, so that
// conversions meet clamping too.
void DrawTiles(AVFrame* f)
{
    for (int y = 0; y < f->height; ++y) {
        uint8_t* row = f->data[0] + ptrdiff_t(y) * f->linesize[0];
        for (int x = 0; x < f->width; ++x)
            row[x] = static_cast<uint8_t>(((x / 8) * 37 + (y / 8) * 71 + 5) % 256);
    }
    for (int y = 0; y < (f->height + 1) / 2; ++y) {
        uint8_t* cb = f->data[1] + ptrdiff_t(y) * f->linesize[1];
        uint8_t* cr = f->data[2] + ptrdiff_t(y) * f->linesize[2];
        for (int x = 0; x < (f->width + 1) / 2; ++x) {
            cb[x] = static_cast<uint8_t>(((x / 8) * 53 + (y / 8) * 29 + 11) % 256);
            cr[x] = static_cast<uint8_t>(((x / 8) * 89 + (y / 8) * 43 + 200) % 256);
        }
    }
}

} // namespace

// The sink gets packets in coding order and may be called before a later failure returns false; a
// packet is valid only during the call. An empty configured is skipped, but sink must be callable.
bool SfdEncodeMovie(const MovieSpec& spec, const std::function<void(AVCodecContext*)>& configured,
                 const std::function<void(AVPacket*, AVCodecContext*)>& sink)
{
    if (!PlAv())
        return false;
    Av().av_log_set_level(AV_LOG_QUIET);
    const AVCodec* enc = Av().avcodec_find_encoder(spec.mpeg == 2 ? AV_CODEC_ID_MPEG2VIDEO : AV_CODEC_ID_MPEG1VIDEO);
    AVCodecContext* ctx = enc ? Av().avcodec_alloc_context3(enc) : nullptr;
    if (!ctx)
        return false;
    ctx->width = spec.width;
    ctx->height = spec.height;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per picture, so the frame index below serves directly as pts.
    ctx->time_base = AVRational{1, spec.fps};
    ctx->framerate = AVRational{spec.fps, 1};
    ctx->gop_size = spec.gop;
    ctx->max_b_frames = spec.bFrames;
    // Fixed quantizer instead of a bit rate; global_quality is in lambda units, hence the factor
    // for quantizer 2.
    ctx->flags |= AV_CODEC_FLAG_QSCALE;
    ctx->global_quality = 2 * FF_QP2LAMBDA;
    ctx->thread_count = 1;
    bool ok = false;
    AVPacket* pkt = Av().av_packet_alloc();
    AVFrame* frame = Av().av_frame_alloc();
    if (pkt && frame && Av().avcodec_open2(ctx, enc, nullptr) == 0) {
        // Runs after the codec is open, so the caller sees the final context before the first
        // packet.
        if (configured)
            configured(ctx);
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = spec.width;
        frame->height = spec.height;
        ok = Av().av_frame_get_buffer(frame, 0) == 0;
        auto drain = [&] {
            while (Av().avcodec_receive_packet(ctx, pkt) == 0) {
                sink(pkt, ctx);
                Av().av_packet_unref(pkt);
            }
        };
        for (int n = 0; ok && n < spec.frames; ++n) {
            if (spec.tiles)
                DrawTiles(frame);
            else
                DrawBars(frame, spec.firstNumber + n, spec.digits, spec.label);
            // Counts from 0 even when firstNumber shifts the number drawn in the picture.
            frame->pts = n;
            // With the fixed quantizer the encoder reads the quality from each frame.
            frame->quality = ctx->global_quality;
            ok = Av().avcodec_send_frame(ctx, frame) == 0;
            drain();
        }
        // A null frame starts the flush; without it the pictures held back for reordering would be
        // lost.
        Av().avcodec_send_frame(ctx, nullptr);
        drain();
    }
    Av().av_frame_free(&frame);
    Av().av_packet_free(&pkt);
    Av().avcodec_free_context(&ctx);
    return ok;
}

std::string SfdEncodeMovieEs(const MovieSpec& spec)
{
    std::string es;
    if (!SfdEncodeMovie(spec, nullptr, [&](AVPacket* p, AVCodecContext*) {
            es.append(reinterpret_cast<const char*>(p->data), size_t(p->size));
        }))
        return {};
    // The MPEG sequence end code, added only if the encoder hasn't already closed the stream with
    // it.
    static const char kEnd[4] = {0, 0, 1, char(0xB7)};
    if (es.size() < 4 || es.compare(es.size() - 4, 4, kEnd, 4) != 0)
        es.append(kEnd, 4);
    return es;
}

// Each audio stream carries the same adx bytes. audioStreams must be at least 1, as it is a
// divisor.
std::string SfdPackProgramStream(const std::string& es, const std::string& adx, int audioStreams)
{
    constexpr size_t kPack = 2048;
    constexpr size_t kPackHeader = 12;
    constexpr size_t kPesHeader = 7; // start code, length, "no time stamps" byte
    constexpr size_t kVideoPerPack = 1400;
    std::string out;
    size_t v = 0, a = 0;
    // Audio keeps pace with the video: an equal share in each pack that carries video.
    const size_t videoPacks = std::max<size_t>(1, (es.size() + kVideoPerPack - 1) / kVideoPerPack);
    // Both divisions round up: 3000 video bytes count as 3 packs, so 1000 audio bytes give a share
    // of 334. This only sets the pace; the real video payload depends on the room left.
    const size_t audioPerPack = (adx.size() + videoPacks - 1) / videoPacks;
    while (v < es.size() || a < adx.size()) {
        // MPEG-1 pack header: SCR and mux rate 0 with their marker bits.
        out += std::string("\x00\x00\x01\xBA\x21\x00\x01\x00\x01\x80\x00\x01", kPackHeader);
        size_t room = kPack - kPackHeader;
        const size_t keep = v < es.size() ? kPesHeader + 64 : 0; // room left for video
        // After the video has ended, the remaining audio is limited by the room alone.
        size_t share = std::min(adx.size() - a, v < es.size() ? audioPerPack : adx.size());
        // Every stream needs its own header and copy. With two streams and video pending, (2036 -
        // 71) / 2 - 7 = 975 bytes at most.
        share = std::min(share, (room - keep) / size_t(audioStreams) - kPesHeader);
        for (int s = 0; s < audioStreams && share; ++s) {
            out += std::string("\x00\x00\x01", 3) + char(0xC0 + s);
            // The length field counts what follows it: the 0x0F byte and the payload.
            Put16(out, uint16_t(share + 1));
            out += char(0x0F);
            out.append(adx, a, share);
            room -= kPesHeader + share;
        }
        // Advances once, after all streams have had the same bytes.
        a += share;
        if (v < es.size()) {
            // Fills the pack: without audio, 2036 - 7 = 2029 bytes bring it to 2048. A final pack
            // may be shorter, as nothing is padded.
            const size_t take = std::min(es.size() - v, room - kPesHeader);
            out += std::string("\x00\x00\x01\xE0", 4);
            Put16(out, uint16_t(take + 1));
            out += char(0x0F);
            out.append(es, v, take);
            v += take;
        }
    }
    // Program end code.
    out += std::string("\x00\x00\x01\xB9", 4);
    return out;
}

// Interleaved samples; channel c sounds at (c + 1) times hz, so 440 gives 440 and 880 and the
// channels can be told apart. The amplitude has to fit 16 bits.
std::vector<int16_t> SfdToneFrames(double hz, int rate, int frames, int channels, int amplitude)
{
    std::vector<int16_t> out(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[static_cast<size_t>(i) * channels + c] =
                static_cast<int16_t>(std::lrint(amplitude * std::sin(2.0 * M_PI * hz * (c + 1) * i / rate)));
    return out;
}

std::string SfdEncodeAdx(const std::vector<int16_t>& frames, int channels, int rate)
{
    std::string out;
    if (!PlAv())
        return out;
    const AVCodec* enc = PlAv()->avcodec_find_encoder(AV_CODEC_ID_ADPCM_ADX);
    AVCodecContext* ctx = enc ? PlAv()->avcodec_alloc_context3(enc) : nullptr;
    if (!ctx)
        return out;
    ctx->sample_fmt = AV_SAMPLE_FMT_S16;
    ctx->sample_rate = rate;
    ctx->flags |= AV_CODEC_FLAG_BITEXACT; // nothing in the output that depends on the FFmpeg version
    PlAv()->av_channel_layout_default(&ctx->ch_layout, channels);
    AVPacket* pkt = PlAv()->av_packet_alloc();
    AVFrame* frame = PlAv()->av_frame_alloc();
    if (PlAv()->avcodec_open2(ctx, enc, nullptr) == 0 && pkt && frame) {
        const int per = ctx->frame_size;
        // Sample frames per channel, not single values.
        const size_t total = frames.size() / channels;
        for (size_t at = 0; at < total; at += per) {
            frame->nb_samples = per;
            frame->format = ctx->sample_fmt;
            PlAv()->av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
            frame->sample_rate = rate;
            if (PlAv()->av_frame_get_buffer(frame, 0) < 0)
                break;
            // The last block is padded with silence; the header's count says where the
            // real samples end.
            auto* dst = reinterpret_cast<int16_t*>(frame->data[0]);
            for (int i = 0; i < per * channels; ++i) {
                size_t src = at * channels + i;
                dst[i] = src < frames.size() ? frames[src] : 0;
            }
            PlAv()->avcodec_send_frame(ctx, frame);
            // Drops the buffer and the layout, so the next pass can allocate into an empty frame.
            PlAv()->av_frame_unref(frame);
            Drain(ctx, pkt, out);
        }
        PlAv()->avcodec_send_frame(ctx, nullptr);
        Drain(ctx, pkt, out);
        // Bytes 12 to 15 of the ADX header hold the sample count per channel, big endian. It is
        // written here, over the encoder's value, because the padded last block would otherwise
        // count in full.
        if (out.size() >= 16)
            PutBe32(out, 12, static_cast<uint32_t>(total));
    }
    PlAv()->av_frame_free(&frame);
    PlAv()->av_packet_free(&pkt);
    PlAv()->avcodec_free_context(&ctx);
    return out;
}

