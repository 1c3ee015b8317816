// bench-libs: platform test_fixtures swscale X11::X11 OpenGL::GLX OpenGL::GL
//
// A 1280 x 720 MPEG-2 movie per frame: through the kit's player (mwPlyGetCurFrm on a
// manual clock advanced one frame period, then the three plane uploads the game's plane
// mode makes) beside a bare libavcodec decode of the same pictures uploaded from the
// decoder's planes; and the player's RGBA conversion beside sws_scale alone. Run under
// Xvfb for the uploads; compare the pairs' ns/op in one run.
#include "tests/fixtures/NnGlPbuffer.h" // before the other X11 headers

#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/PlAv.h"
#include "platform/PlSfd.h"
#include "platform/PlSfdDemux.h"
#include "platform/PlSystem.h"
#include "tests/fixtures/MovieFixture.h"

namespace {

// Both sizes are even, which lets the chroma planes be exactly half in each direction, 640 x 360.
constexpr int kWidth = 1280, kHeight = 720;
// A 30 fps period is 33333.3 microseconds. Rounding up keeps the summed steps from falling short
// of a frame's time: three steps give 100002, where 33333 would give 99999.
constexpr uint64_t kFrameUs = 33334;

const std::string& MovieEs()
{
    // Encoded on the first call and kept, so the bytes hold one address for the rest of the run
    // and a player can be started on them repeatedly.
    static const std::string es = [] {
        MovieSpec s;
        s.mpeg = 2;
        s.width = kWidth;
        s.height = kHeight;
        s.frames = 30;
        s.bFrames = 2;
        return SfdEncodeMovieEs(s);
    }();
    return es;
}

// A current GL context on a small pbuffer, or false without an X display.
bool MakeContext()
{
    if (!std::getenv("DISPLAY"))
        return false;
    // Created by the first call that gets past the DISPLAY test. Later calls ask the same object
    // again, so both upload benchmarks share one context.
    static NnGlPbuffer* pbuffer = new NnGlPbuffer(16, 16); // kept for the whole run
    return pbuffer->ok();
}

// Three luminance textures: Y, then the two chroma planes at half size.
struct Planes {
    // Needs a current GL context both when built and when destroyed, so MakeContext has to succeed
    // first.
    GLuint tex[3] = {0, 0, 0};
    Planes()
    {
        glGenTextures(3, tex);
        for (int i = 0; i < 3; ++i) {
            glBindTexture(GL_TEXTURE_2D, tex[i]);
            const int w = i ? kWidth / 2 : kWidth, h = i ? kHeight / 2 : kHeight;
            // A null pointer allocates the storage without filling it. Upload then only replaces
            // contents, which keeps allocation out of the timed loops.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, w, h, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, nullptr);
        }
        // The default alignment of 4 would round row starts up, so a pitch of 642 bytes would be
        // read in steps of 644.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~Planes() { glDeleteTextures(3, tex); }
    void Upload(const uint8_t* const data[3], const int pitch[3])
    {
        for (int i = 0; i < 3; ++i) {
            glBindTexture(GL_TEXTURE_2D, tex[i]);
            // The row length counts pixels, and a luminance pixel is one byte, so the byte pitch
            // fits as it is. With a pitch of 704, a 640-wide plane is read with 64 bytes skipped
            // per row.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch[i]);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, i ? kWidth / 2 : kWidth, i ? kHeight / 2 : kHeight,
                            GL_LUMINANCE, GL_UNSIGNED_BYTE, data[i]);
        }
        // Zero makes GL take the row length from the upload's own width again; a leftover pitch
        // would skew later uploads in this context.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
};

// Keep one alive at a time: the clock is set globally, and the destructor clears it whoever set
// it. The handle works on the clock and work members, so they must outlive it.
struct Player {
    PlManualClock clock;
    std::vector<uint8_t> work;
    MWPLY ply = nullptr;
    Player()
    {
        PlSetClock(&clock);
        PlSfdUseThread(0); // the decoding is what is measured
        mwPlyInitSfdFx(nullptr);
        MwsfdCrePrm p{};
        p.max_width = kWidth;
        p.max_height = kHeight;
        p.nfrm_pool_wk = 5;
        p.buf_fmt = MWSFD_BUFFMT_PLANE_YCC420;
        // The size is computed from the limits, pool count and format above, so those must be set
        // first. The vector must not be resized afterwards, as the player holds its address.
        work.resize(size_t(mwPlyCalcWorkCprmSfd(&p)));
        p.buf = work.data();
        p.wksize = int(work.size());
        ply = mwPlyCreateSofdec(&p);
        Restart();
    }
    ~Player()
    {
        // The player goes first, while its clock and work buffer still exist.
        mwPlyDestroy(ply);
        PlSetClock(nullptr);
    }
    void Restart() { mwPlyStartMem(ply, MovieEs().data(), int(MovieEs().size())); }
    // The first frame, for the conversions.
    bool First(MwsfdFrmObj* f)
    {
        *f = MwsfdFrmObj{};
        // Goes through Next, so the clock moves one period here too. The frame is left unreleased,
        // and the conversion benchmarks go on reading it.
        return Next(f);
    }
    // The next frame, restarting at the end.
    bool Next(MwsfdFrmObj* f)
    {
        clock.AdvanceMicro(kFrameUs);
        mwPlyGetCurFrm(ply, f);
        // A null address is taken as the end of the movie. The second request comes without
        // another clock step; if it also yields nothing, the caller gets false. A frame that is
        // returned is the caller's to release.
        if (!f->bufadr) {
            Restart();
            mwPlyGetCurFrm(ply, f);
        }
        return f->bufadr != nullptr;
    }
};

void BM_SfdFramePlanes(benchmark::State& state)
{
    if (!MakeContext()) {
        state.SkipWithError("needs an X display");
        return;
    }
    Player player;
    Planes planes;
    for (auto _ : state) {
        MwsfdFrmObj f{};
        if (!player.Next(&f)) {
            state.SkipWithError("no frame");
            return;
        }
        MwsfdYccPlane pl;
        mwPlyCalcYccPlane(f.bufadr, kWidth, kHeight, &pl);
        // Cr goes before Cb here, and the bare decode below uses the same order, so the texture
        // units of work match.
        const uint8_t* data[3] = {pl.y, pl.cr, pl.cb};
        const int pitch[3] = {pl.y_width, pl.cr_width, pl.cb_width};
        planes.Upload(data, pitch);
        // Released only after the upload, which reads straight from the frame's buffer. Without
        // the release the frames of the pool would stay held.
        mwPlyRelCurFrm(player.ply);
    }
    // Waits for queued uploads before the textures are deleted. It runs after the loop, outside
    // the measured time.
    glFinish();
}
BENCHMARK(BM_SfdFramePlanes)->Unit(benchmark::kMicrosecond);

void BM_BareDecodePlanes(benchmark::State& state)
{
    if (!MakeContext() || !PlAv()) {
        state.SkipWithError("needs an X display and FFmpeg");
        return;
    }
    const PlAvApi& av = *PlAv();
    const std::string& es = MovieEs();
    const auto pics = PlSfdSplitPictures(reinterpret_cast<const uint8_t*>(es.data()), es.size());
    std::vector<std::vector<uint8_t>> packets;
    for (const auto& p : pics) {
        // Each picture is copied because libavcodec wants zeroed padding behind the data, which
        // its bit readers may overrun. The resize adds those zeros, while the packet size sent
        // later leaves them out.
        packets.emplace_back(es.begin() + ptrdiff_t(p.offset), es.begin() + ptrdiff_t(p.offset + p.size));
        packets.back().resize(p.size + AV_INPUT_BUFFER_PADDING_SIZE);
    }
    const AVCodec* codec = av.avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO);
    AVCodecContext* ctx = nullptr;
    AVPacket* pkt = av.av_packet_alloc();
    AVFrame* frame = av.av_frame_alloc();
    size_t next = 0;
    // A drained decoder takes no more packets, so starting over means a new context and rewinding
    // next. This cost falls inside the iteration that wraps around.
    auto open = [&] {
        if (ctx)
            av.avcodec_free_context(&ctx);
        ctx = av.avcodec_alloc_context3(codec);
        // One thread, to match the player, whose own thread is switched off.
        ctx->thread_count = 1;
        av.avcodec_open2(ctx, codec, nullptr);
        next = 0;
    };
    open();
    Planes planes;
    for (auto _ : state) {
        // Asks for a picture first and feeds a packet only when none is ready, since B-frames make
        // the decoder hold pictures back. With 30 packets, next reaches 30, the null packet starts
        // draining and next becomes 31; once the held pictures run out, the decoder is reopened.
        for (;;) {
            if (av.avcodec_receive_frame(ctx, frame) == 0)
                break;
            if (next < packets.size()) {
                pkt->data = packets[next].data();
                pkt->size = int(pics[next].size);
                ++next;
                av.avcodec_send_packet(ctx, pkt);
            } else if (next == packets.size()) {
                av.avcodec_send_packet(ctx, nullptr);
                ++next;
            } else {
                open();
            }
        }
        // libavcodec stores Y, Cb, Cr, so indices 1 and 2 are swapped to upload in the player
        // benchmark's order.
        const uint8_t* data[3] = {frame->data[0], frame->data[2], frame->data[1]};
        const int pitch[3] = {frame->linesize[0], frame->linesize[2], frame->linesize[1]};
        planes.Upload(data, pitch);
        av.av_frame_unref(frame);
    }
    glFinish();
    av.av_frame_free(&frame);
    av.av_packet_free(&pkt);
    av.avcodec_free_context(&ctx);
}
BENCHMARK(BM_BareDecodePlanes)->Unit(benchmark::kMicrosecond);

void BM_SfdRgba(benchmark::State& state)
{
    Player player;
    MwsfdFrmObj f;
    if (!player.First(&f))
        return state.SkipWithError("no frame");
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    // The pitch is in bytes: 1280 x 4 = 5120, the tight row size of the buffer above.
    mwPlyFxSetOutBufPitchHeight(player.ply, kWidth * 4, kHeight);
    for (auto _ : state) {
        mwPlyFxCnvFrmRgba8888(player.ply, &f, rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_SfdRgba)->Unit(benchmark::kMicrosecond);

void BM_SwsRgba(benchmark::State& state)
{
    // Serves only to supply a decoded picture, but must live through the loop because the source
    // planes point into its frame.
    Player player;
    MwsfdFrmObj f;
    if (!player.First(&f))
        return state.SkipWithError("no frame");
    MwsfdYccPlane pl;
    mwPlyCalcYccPlane(f.bufadr, kWidth, kHeight, &pl);
    // Input and output sizes are equal, so only the colour conversion is timed, and the context is
    // built once beforehand.
    SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight, AV_PIX_FMT_RGBA,
                                     SWS_POINT, nullptr, nullptr, nullptr);
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    // YUV420P expects Cb before Cr, the reverse of the texture order above.
    const uint8_t* src[3] = {pl.y, pl.cb, pl.cr};
    const int srcPitch[3] = {pl.y_width, pl.cb_width, pl.cr_width};
    uint8_t* dst[1] = {rgba.data()};
    const int dstPitch[1] = {kWidth * 4};
    for (auto _ : state) {
        sws_scale(sws, src, srcPitch, 0, kHeight, dst, dstPitch);
        benchmark::DoNotOptimize(rgba.data());
    }
    sws_freeContext(sws);
}
BENCHMARK(BM_SwsRgba)->Unit(benchmark::kMicrosecond);

} // namespace
