// The movie kit's player: sources demultiplexed at the start of play, pictures decoded
// with libavcodec's MPEG video decoders into the handle's frame pool, handed out on a
// movie clock that runs on the platform clock.
#include "platform/PlSfd.h"

#include "platform/PlAdx.h"
#include "platform/PlAv.h"
#include "platform/PlSfdDemux.h"
#include "platform/PlSound.h"
#include "platform/PlSystem.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxSide = 4096;
constexpr int kMaxPool = 16;
constexpr size_t kMaxMovieBytes = size_t(512) << 20;
constexpr uintptr_t kAlign = 64;

struct Hooks {
    MwsfdMallocFn alloc = nullptr;
    MwsfdFreeFn free = nullptr;
    void* object = nullptr;
};
Hooks g_hooks;
int g_timerCh = 0;
std::atomic<bool> g_useThread{true};
std::atomic<int> g_threads{0};

const PlAvApi& Av() { return *PlAv(); }

struct Source {
    enum Kind { FILE_NAME, AFS, MEMORY } kind = FILE_NAME;
    std::string path;
    int partition = -1;
    int fid = -1;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// One entry of the play list, demultiplexed.
struct Movie {
    PlSfdStreams streams;
    PlSfdSequence seq;
    std::vector<PlSfdPicture> pictures;
    bool hasAudio = false;
    int audioRate = 0;
};

// One frame buffer of the pool: the Y plane (pitch = the handle's maximum width), then
// the Cb and Cr planes at half width and height.
struct Slot {
    uint8_t* buf = nullptr;
    int64_t g = -1; // frame number from the start
    int pass = 0;
    int entry = 0;
    int fnoPerFile = 0;
    int ptype = 0;
    int width = 0;
    int height = 0;
    int interlaced = 0;
};

int ChromaWidth(int w) { return (w + 1) / 2; }

size_t SlotBytes(int w, int h)
{
    const size_t bytes = size_t(w) * h + 2 * size_t(ChromaWidth(w)) * ChromaWidth(h);
    return (bytes + kAlign - 1) & ~(kAlign - 1);
}

int PoolCount(const MwsfdCrePrm* p) { return std::clamp(p->nfrm_pool_wk, 2, kMaxPool); }

bool ValidParam(const MwsfdCrePrm* p)
{
    return p && p->max_width > 0 && p->max_width <= kMaxSide && p->max_height > 0 && p->max_height <= kMaxSide;
}

PlSfdLoadHook g_loadHook = nullptr;
void* g_loadHookObject = nullptr;

// Reads in pieces so that a stop does not wait for a whole large movie.
bool ReadRange(const char* path, uint64_t offset, uint64_t size, std::vector<uint8_t>* out,
               const std::atomic<bool>& quit)
{
    FILE* fp = PlFopenRegular(path);
    if (!fp)
        return false;
    bool ok = false;
    if (size == UINT64_MAX && fseeko(fp, 0, SEEK_END) == 0) {
        const off_t end = ftello(fp);
        size = end < 0 ? UINT64_MAX : uint64_t(end);
    }
    if (size <= kMaxMovieBytes && fseeko(fp, static_cast<off_t>(offset), SEEK_SET) == 0) {
        out->resize(size);
        constexpr size_t kPiece = size_t(4) << 20;
        size_t at = 0;
        while (at < size && !quit.load()) {
            const size_t n = std::min<size_t>(kPiece, size - at);
            if (fread(out->data() + at, 1, n, fp) != n)
                break;
            at += n;
        }
        ok = at == size;
    }
    fclose(fp);
    return ok;
}

} // namespace

struct PlSfdPlayer {
    MwsfdCrePrm prm{};
    size_t slotBytes = 0;
    std::vector<Slot> slots;
    Hooks hooks; // set when the pool came from the hooks

    std::vector<Source> list;
    std::vector<Source> loading; // the list being started, read by the decoding thread
    bool seamlessLoop = false;
    std::vector<std::unique_ptr<Movie>> movies;
    int stat = MWSFD_STAT_STOP;
    int total = 0; // pictures of one pass over the list (under `mu` with a decoding thread)

    // Movie clock: the platform clock, re-based on the sound while it plays.
    int fps = 0;
    int64_t startUs = 0;
    int64_t pausedUs = 0;
    int64_t pauseStartUs = 0;
    bool paused = false;
    int lastPass = 0; // INT_MAX while looping
    int64_t due = 0;

    // Decoding.
    AVCodecContext* ctx = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    std::vector<uint8_t> packetBytes;
    int prodEntry = 0;
    int prodPass = 0;
    size_t prodPicture = 0;
    int prodInFile = 0;
    int64_t prodG = 0;
    bool flushed = false;
    bool exhausted = false;
    // Shared with the decoding thread, under `mu`: the waiting frames, the slot being
    // decoded, the end of decoding and a decoding failure.
    std::mutex mu;
    std::condition_variable cv;
    std::thread worker;
    std::atomic<bool> quit{false};
    bool loaded = false; // movies, total and fps are set
    bool decodeFailed = false;
    int producing = -1;
    std::deque<int> queue; // decoded slots not handed out, oldest first
    int held = -1;         // slot handed out and not released
    int64_t lastHanded = -1;
    int handedPass = 0;
    int handedEntry = -1;
    int64_t audioStartG = -1; // picture the sound playing now started at, or -1

    // Settings and counters.
    int volume = 0;
    int audioCh = 0;
    int videoCh = 0;
    int lumi[3] = {0, 0, 0};
    int pitch = 0;
    int outHeight = 0;
    int drops = 0;
    ADXT adxt = nullptr;

    ~PlSfdPlayer()
    {
        StopWorker();
        CloseDecoder();
        if (packet)
            Av().av_packet_free(&packet);
        if (frame)
            Av().av_frame_free(&frame);
        if (adxt)
            ADXT_Destroy(adxt);
        if (hooks.free) {
            for (Slot& s : slots)
                if (s.buf)
                    hooks.free(hooks.object, s.buf);
        }
    }

    void CloseDecoder()
    {
        if (ctx)
            Av().avcodec_free_context(&ctx);
    }

    void Fail()
    {
        StopWorker();
        stat = MWSFD_STAT_ERROR;
        CloseDecoder();
        if (adxt)
            ADXT_Stop(adxt);
    }

    bool Load(const Source& src, Movie* m)
    {
        std::vector<uint8_t> bytes;
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (src.kind == Source::MEMORY) {
            data = src.data;
            size = src.size;
        } else if (src.kind == Source::FILE_NAME) {
            char path[1024];
            if (!PlAdxResolveName(src.path.c_str(), path, sizeof path) ||
                !ReadRange(path, 0, UINT64_MAX, &bytes, quit))
                return false;
            data = bytes.data();
            size = bytes.size();
        } else {
            const char* path = nullptr;
            uint32_t offset = 0, length = 0;
            if (!PlAdxFindAfsEntry(src.partition, src.fid, &path, &offset, &length) ||
                !ReadRange(path, offset, length, &bytes, quit))
                return false;
            data = bytes.data();
            size = bytes.size();
        }
        if (!data || !PlSfdDemux(data, size, videoCh, audioCh, &m->streams))
            return false;
        if (!PlSfdParseSequence(m->streams.video.data(), m->streams.video.size(), &m->seq))
            return false;
        // Checked before decoding: the decoder sizes its buffers by what the stream says.
        if (!PlSfdSequencesFit(m->streams.video.data(), m->streams.video.size(), prm.max_width, prm.max_height))
            return false;
        m->pictures = PlSfdSplitPictures(m->streams.video.data(), m->streams.video.size());
        PlAdxHeader adx;
        m->hasAudio = !m->streams.audio.empty() &&
                      PlAdxParseHeader(m->streams.audio.data(), m->streams.audio.size(), &adx, nullptr) ==
                          ADXT_ERR_OK &&
                      adx.encoding == 3;
        m->audioRate = adx.rate;
        return !m->pictures.empty();
    }

    // Reads and demultiplexes the list being started: on the decoding thread when there
    // is one, so that a large movie does not hold up the game's frame.
    bool LoadAll()
    {
        std::vector<std::unique_ptr<Movie>> made;
        int frames = 0;
        for (const Source& s : loading) {
            if (g_loadHook)
                g_loadHook(g_loadHookObject);
            auto m = std::make_unique<Movie>();
            if (quit.load() || !Load(s, m.get()))
                return false;
            frames += static_cast<int>(m->pictures.size());
            made.push_back(std::move(m));
        }
        std::lock_guard<std::mutex> hold(mu);
        movies = std::move(made);
        total = frames;
        fps = movies[0]->seq.fps;
        loaded = true;
        return true;
    }

    bool Loaded()
    {
        std::lock_guard<std::mutex> hold(mu);
        return loaded;
    }

    void Begin(bool loop)
    {
        Stop();
        movies.clear();
        total = 0;
        drops = 0;
        loaded = false;
        if (!PlAv() || list.empty()) {
            Fail();
            return;
        }
        loading = list;
        lastPass = loop ? INT_MAX : 0;
        prodEntry = prodPass = prodInFile = 0;
        prodPicture = 0;
        prodG = 0;
        flushed = exhausted = false;
        queue.clear();
        held = -1;
        lastHanded = -1;
        handedPass = 0;
        handedEntry = -1;
        audioStartG = -1;
        paused = false;
        pausedUs = 0;
        startUs = static_cast<int64_t>(PlMonotonicMicro());
        due = 0;
        decodeFailed = false;
        producing = -1;
        stat = MWSFD_STAT_PREP;
        if (g_useThread) {
            ++g_threads;
            worker = std::thread([this] {
                Work();
                --g_threads;
            });
        } else if (!LoadAll()) {
            Fail();
        }
    }

    void StopWorker()
    {
        if (!worker.joinable())
            return;
        {
            std::lock_guard<std::mutex> hold(mu);
            quit = true;
        }
        cv.notify_all();
        worker.join();
        quit = false;
        producing = -1;
    }

    void Stop()
    {
        StopWorker();
        if (stat == MWSFD_STAT_PREP || stat == MWSFD_STAT_PLAYING)
            stat = MWSFD_STAT_STOP;
        CloseDecoder();
        queue.clear();
        held = -1;
        if (adxt)
            ADXT_Stop(adxt);
    }

    bool OpenDecoder()
    {
        const Movie& m = *movies[prodEntry];
        const AVCodec* codec =
            Av().avcodec_find_decoder(m.seq.mpeg2 ? AV_CODEC_ID_MPEG2VIDEO : AV_CODEC_ID_MPEG1VIDEO);
        ctx = codec ? Av().avcodec_alloc_context3(codec) : nullptr;
        if (!ctx)
            return false;
        ctx->thread_count = 1;
        if (Av().avcodec_open2(ctx, codec, nullptr) != 0) {
            CloseDecoder();
            return false;
        }
        if (!packet)
            packet = Av().av_packet_alloc();
        if (!frame)
            frame = Av().av_frame_alloc();
        prodPicture = 0;
        prodInFile = 0;
        flushed = false;
        return packet && frame;
    }

    bool Convert(Slot& s)
    {
        const AVFrame* f = frame;
        if ((f->format != AV_PIX_FMT_YUV420P && f->format != AV_PIX_FMT_YUVJ420P) || f->width <= 0 ||
            f->height <= 0 || f->width > prm.max_width || f->height > prm.max_height)
            return false;
        const int pitchY = prm.max_width;
        const int pitchC = ChromaWidth(prm.max_width);
        uint8_t* y = s.buf;
        uint8_t* cb = y + size_t(pitchY) * prm.max_height;
        uint8_t* cr = cb + size_t(pitchC) * ChromaWidth(prm.max_height);
        for (int row = 0; row < f->height; ++row)
            memcpy(y + size_t(row) * pitchY, f->data[0] + ptrdiff_t(row) * f->linesize[0], size_t(f->width));
        const int cw = ChromaWidth(f->width);
        for (int row = 0; row < ChromaWidth(f->height); ++row) {
            memcpy(cb + size_t(row) * pitchC, f->data[1] + ptrdiff_t(row) * f->linesize[1], size_t(cw));
            memcpy(cr + size_t(row) * pitchC, f->data[2] + ptrdiff_t(row) * f->linesize[2], size_t(cw));
        }
        s.width = f->width;
        s.height = f->height;
        s.ptype = f->pict_type >= AV_PICTURE_TYPE_I && f->pict_type <= AV_PICTURE_TYPE_B ? int(f->pict_type) : 0;
        s.interlaced = f->interlaced_frame ? 2 : 1;
        return true;
    }

    enum Produced { PRODUCED, ENDED, FAILED };

    // Decodes the next frame of the timeline into `s`, passes after `last` left out.
    // Touches only the decoder's own state and the slot, so the decoding thread runs
    // it without the lock.
    Produced Produce(Slot& s, int last)
    {
        for (;;) {
            if (!ctx && !OpenDecoder())
                return FAILED;
            const int r = Av().avcodec_receive_frame(ctx, frame);
            if (r == 0) {
                const bool ok = Convert(s);
                Av().av_frame_unref(frame);
                if (!ok)
                    return FAILED;
                s.g = prodG++;
                s.pass = prodPass;
                s.entry = prodEntry;
                s.fnoPerFile = prodInFile++;
                return PRODUCED;
            }
            const Movie& m = *movies[size_t(prodEntry)];
            if (r == AVERROR(EAGAIN)) {
                if (prodPicture < m.pictures.size()) {
                    const PlSfdPicture& pic = m.pictures[prodPicture++];
                    packetBytes.assign(m.streams.video.begin() + ptrdiff_t(pic.offset),
                                       m.streams.video.begin() + ptrdiff_t(pic.offset + pic.size));
                    packetBytes.resize(pic.size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
                    packet->data = packetBytes.data();
                    packet->size = static_cast<int>(pic.size);
                    // A picture the decoder refuses is skipped; the rest still plays.
                    Av().avcodec_send_packet(ctx, packet);
                    packet->data = nullptr;
                    packet->size = 0;
                } else if (!flushed) {
                    Av().avcodec_send_packet(ctx, nullptr);
                    flushed = true;
                } else {
                    return FAILED;
                }
                continue;
            }
            // The entry's pass is over.
            CloseDecoder();
            if (prodInFile == 0)
                return FAILED; // nothing in it could be decoded
            if (++prodEntry == static_cast<int>(movies.size())) {
                prodEntry = 0;
                if (++prodPass > last)
                    return ENDED;
            }
        }
    }

    // A slot neither handed out, waiting nor being decoded, or -1.
    int IdleSlot() const
    {
        for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
            if (i != held && i != producing && std::find(queue.begin(), queue.end(), i) == queue.end())
                return i;
        }
        return -1;
    }

    // The decoding thread: keeps the pool filled ahead of the clock.
    void Work()
    {
        const bool ok = LoadAll();
        std::unique_lock<std::mutex> lock(mu);
        if (!ok) {
            decodeFailed = true;
            return;
        }
        for (;;) {
            cv.wait(lock, [this] { return quit || (!exhausted && !decodeFailed && IdleSlot() >= 0); });
            if (quit)
                return;
            const int i = IdleSlot();
            producing = i;
            const int last = lastPass;
            lock.unlock();
            const Produced r = Produce(slots[size_t(i)], last);
            lock.lock();
            producing = -1;
            if (r == PRODUCED && slots[size_t(i)].pass <= lastPass)
                queue.push_back(i);
            else if (r == FAILED)
                decodeFailed = true;
            else
                exhausted = true;
        }
    }

    int64_t NowUs() const { return paused ? pauseStartUs : static_cast<int64_t>(PlMonotonicMicro()); }

    int64_t DueNow() const
    {
        const int64_t elapsed = std::max<int64_t>(0, NowUs() - startUs - pausedUs);
        return elapsed * fps / 1000000000LL;
    }

    // While the pass's sound plays, the clock is where the mixer has got to in it, so
    // a stalled mixer holds the pictures back instead of leaving the sound behind for
    // good. Before the mixer first takes the sound and after it ends, the clock runs on
    // from the last position the sound gave.
    void FollowSound()
    {
        if (!adxt || audioStartG < 0 || fps <= 0 || ADXT_GetStat(adxt) != ADXT_STAT_PLAYING)
            return;
        // The mixed count, not what the device has played: pictures then lead the sound
        // by the device's fixed latency, and a new pass's sound, mixed behind the
        // previous pass's tail, does not hold its first pictures back.
        // Both terms round up: a picture whose time the sound has just reached is due,
        // where rounding down would hold it until it is overtaken by the next (with
        // sound mixed a picture's time at a go, every third picture of a 60 Hz movie).
        const int64_t mixed = PlAdxGetMixedFrames(adxt);
        const int64_t us =
            (audioStartG * 1000000000LL + fps - 1) / fps + (mixed * 1000000 + PL_SOUND_RATE - 1) / PL_SOUND_RATE;
        startUs = NowUs() - pausedUs - us;
    }

    int64_t Newest() const { return queue.empty() ? lastHanded : slots[size_t(queue.back())].g; }

    void Clock()
    {
        FollowSound();
        // The clock starts with the first picture, however long the start took.
        if (lastHanded < 0)
            startUs = NowUs() - pausedUs;
        due = DueNow();
    }

    // Brings decoding up to the frame due now (on this thread when there is no decoding
    // thread) and notices the end of play.
    void Pump()
    {
        if (stat != MWSFD_STAT_PREP && stat != MWSFD_STAT_PLAYING)
            return;
        if (worker.joinable()) {
            std::unique_lock<std::mutex> lock(mu);
            if (decodeFailed) {
                lock.unlock();
                Fail();
                return;
            }
            if (!loaded)
                return;
            const bool drained = exhausted && producing < 0 && queue.empty();
            lock.unlock();
            Clock();
            if (drained && lastHanded >= 0 && due > lastHanded) {
                stat = MWSFD_STAT_PLAYEND;
                StopWorker(); // nothing is left to decode
            }
            return;
        }
        Clock();
        while (Newest() < due && !exhausted) {
            int i = IdleSlot();
            if (i < 0) {
                // The pool is full of frames not yet due: the oldest waiting one goes.
                i = queue.front();
                queue.pop_front();
                ++drops;
            }
            const Produced r = Produce(slots[size_t(i)], lastPass);
            if (r == FAILED) {
                Fail();
                return;
            }
            if (r == ENDED)
                exhausted = true;
            else
                queue.push_back(i);
        }
        if (exhausted && queue.empty() && lastHanded >= 0 && due > lastHanded)
            stat = MWSFD_STAT_PLAYEND;
    }

    // The newest waiting frame that is due, or -1.
    int DueSlot() const
    {
        int pick = -1;
        for (int i : queue)
            if (slots[i].g <= due)
                pick = i;
        return pick;
    }

    // Starts the sound of the pass that `s` belongs to at the picture's position.
    void StartAudio(const Slot& s)
    {
        const Movie& m = *movies[size_t(s.entry)];
        audioStartG = -1;
        if (!m.hasAudio) {
            if (adxt)
                ADXT_Stop(adxt);
            return;
        }
        if (!adxt)
            adxt = ADXT_Create(2, nullptr, 0);
        if (!adxt)
            return;
        ADXT_Stop(adxt);
        ADXT_SetOutVol(adxt, volume);
        const uint64_t sample = uint64_t(s.fnoPerFile) * uint64_t(m.audioRate) * 1000 / uint64_t(std::max(fps, 1));
        PlAdxStartMemSizedAt(adxt, m.streams.audio.data(), m.streams.audio.size(),
                             static_cast<uint32_t>(std::min<uint64_t>(sample, UINT32_MAX)));
        audioStartG = s.g;
        if (paused)
            ADXT_Pause(adxt, 1);
    }

    // Hands out the newest waiting frame that is due; false when there is none.
    bool HandDue(MwsfdFrmObj* f)
    {
        Slot s;
        {
            std::lock_guard<std::mutex> hold(mu);
            const int i = DueSlot();
            if (i < 0)
                return false;
            while (queue.front() != i) {
                queue.pop_front();
                ++drops;
            }
            queue.pop_front();
            held = i;
            s = slots[size_t(i)];
        }
        cv.notify_all();
        // A new pass starts its sound with its first picture handed out, which is not
        // picture 0 when that one came too late to be shown.
        if (lastHanded < 0 || s.pass != handedPass || s.entry != handedEntry)
            StartAudio(s);
        lastHanded = s.g;
        handedPass = s.pass;
        handedEntry = s.entry;
        if (stat == MWSFD_STAT_PREP)
            stat = MWSFD_STAT_PLAYING;
        f->bufadr = s.buf;
        f->buf_fmt = prm.buf_fmt;
        f->width = s.width;
        f->height = s.height;
        f->x_mb = (s.width + 15) / 16;
        f->y_mb = (s.height + 15) / 16;
        f->ptype = s.ptype;
        f->fps = fps;
        f->fno = static_cast<int>(s.g);
        f->time = static_cast<int>(s.g) * 1000;
        f->tunit = fps;
        f->concat_cnt = s.entry;
        f->fno_per_file = s.fnoPerFile;
        f->time_per_file = s.fnoPerFile * 1000;
        f->frm_type = s.interlaced;
        return true;
    }

    void Release()
    {
        {
            std::lock_guard<std::mutex> hold(mu);
            held = -1;
        }
        cv.notify_all();
    }

    void ReleaseLoop()
    {
        if (stat != MWSFD_STAT_PREP && stat != MWSFD_STAT_PLAYING)
            return;
        {
            std::lock_guard<std::mutex> hold(mu);
            lastPass = lastHanded >= 0 ? handedPass : 0;
            while (!queue.empty() && slots[size_t(queue.back())].pass > lastPass)
                queue.pop_back();
            // The decoding thread drops what it decodes past the last pass itself.
            if (!worker.joinable() && prodPass > lastPass) {
                exhausted = true;
                CloseDecoder();
            }
        }
        cv.notify_all();
    }

    int Waiting()
    {
        std::lock_guard<std::mutex> hold(mu);
        return static_cast<int>(queue.size());
    }
};

// ---------------------------------------------------------------------------
// Library

void mwPlyInitSfdFx(MwsfdInitSfdPrm*) { PlAv(); }

void mwPlyFinishSfdFx() { g_hooks = Hooks{}; }

void PlSfdUseThread(int on) { g_useThread = on != 0; }

void PlSfdSetLoadHook(PlSfdLoadHook hook, void* object)
{
    g_loadHook = hook;
    g_loadHookObject = object;
}

int PlSfdDecodingThreads() { return g_threads.load(); }

void mwPlySetTimerCh(int channel) { g_timerCh = channel; }

int mwPlyGetTimerCh() { return g_timerCh; }

// ---------------------------------------------------------------------------
// Handles

int mwPlyCalcWorkCprmSfd(const MwsfdCrePrm* p)
{
    if (!ValidParam(p))
        return -1;
    return static_cast<int>(SlotBytes(p->max_width, p->max_height) * PoolCount(p) + kAlign);
}

void mwPlySetMallocFn(MwsfdMallocFn alloc, MwsfdFreeFn free, void* object)
{
    g_hooks.alloc = alloc && free ? alloc : nullptr;
    g_hooks.free = alloc && free ? free : nullptr;
    g_hooks.object = alloc && free ? object : nullptr;
}

MWPLY mwPlyCreateSofdec(const MwsfdCrePrm* p)
{
    if (!ValidParam(p))
        return nullptr;
    auto* ply = new (std::nothrow) PlSfdPlayer;
    if (!ply)
        return nullptr;
    ply->prm = *p;
    ply->slotBytes = SlotBytes(p->max_width, p->max_height);
    ply->slots.resize(static_cast<size_t>(PoolCount(p)));
    ply->pitch = p->max_width * 4;
    ply->outHeight = p->max_height;
    if (p->buf) {
        const int need = mwPlyCalcWorkCprmSfd(p);
        if (p->wksize < need) {
            delete ply;
            return nullptr;
        }
        auto at = (reinterpret_cast<uintptr_t>(p->buf) + kAlign - 1) & ~(kAlign - 1);
        for (Slot& s : ply->slots) {
            s.buf = reinterpret_cast<uint8_t*>(at);
            at += ply->slotBytes;
        }
    } else {
        if (!g_hooks.alloc) {
            delete ply;
            return nullptr;
        }
        ply->hooks = g_hooks;
        for (Slot& s : ply->slots) {
            s.buf = static_cast<uint8_t*>(g_hooks.alloc(g_hooks.object, static_cast<unsigned>(ply->slotBytes)));
            if (!s.buf) {
                delete ply;
                return nullptr;
            }
        }
    }
    return ply;
}

void mwPlyDestroy(MWPLY ply) { delete ply; }

namespace {

void StartOne(MWPLY ply, Source src, bool loop)
{
    if (!ply)
        return;
    ply->list.clear();
    ply->list.push_back(std::move(src));
    ply->Begin(loop);
    ply->list.clear();
}

Source FileSource(const char* path)
{
    Source s;
    s.path = path ? path : "";
    return s;
}

Source AfsSource(int partition, int fid)
{
    Source s;
    s.kind = Source::AFS;
    s.partition = partition;
    s.fid = fid;
    return s;
}

} // namespace

void mwPlyStartFname(MWPLY ply, const char* path) { StartOne(ply, FileSource(path), false); }
void mwPlyStartFnameLp(MWPLY ply, const char* path) { StartOne(ply, FileSource(path), true); }
void mwPlyStartAfs(MWPLY ply, int partition, int fid) { StartOne(ply, AfsSource(partition, fid), false); }
void mwPlyStartAfsLp(MWPLY ply, int partition, int fid) { StartOne(ply, AfsSource(partition, fid), true); }

void mwPlyStartMem(MWPLY ply, const void* data, int size)
{
    Source s;
    s.kind = Source::MEMORY;
    s.data = static_cast<const uint8_t*>(data);
    s.size = size > 0 ? static_cast<size_t>(size) : 0;
    StartOne(ply, s, false);
}

void mwPlyEntryFname(MWPLY ply, const char* path)
{
    if (ply)
        ply->list.push_back(FileSource(path));
}

void mwPlyEntryAfs(MWPLY ply, int partition, int fid)
{
    if (ply)
        ply->list.push_back(AfsSource(partition, fid));
}

void mwPlySetSeamlessLp(MWPLY ply, int on)
{
    if (ply)
        ply->seamlessLoop = on != 0;
}

void mwPlyStartSeamless(MWPLY ply)
{
    if (!ply)
        return;
    ply->Begin(ply->seamlessLoop);
    // The list is consumed by the start; the next one is entered afresh.
    ply->list.clear();
}

void mwPlyReleaseLp(MWPLY ply)
{
    if (ply)
        ply->ReleaseLoop();
}

void mwPlyReleaseSeamless(MWPLY ply)
{
    if (ply) {
        ply->seamlessLoop = false;
        ply->ReleaseLoop();
    }
}

void mwPlyStop(MWPLY ply)
{
    if (ply)
        ply->Stop();
}

int mwPlyGetStat(MWPLY ply)
{
    if (!ply)
        return MWSFD_STAT_STOP;
    ply->Pump();
    return ply->stat;
}

// ---------------------------------------------------------------------------
// Frames

void mwPlyGetCurFrm(MWPLY ply, MwsfdFrmObj* f)
{
    if (!f)
        return;
    f->bufadr = nullptr;
    if (!ply)
        return;
    ply->Pump();
    if (ply->stat == MWSFD_STAT_PREP || ply->stat == MWSFD_STAT_PLAYING)
        ply->HandDue(f);
}

int mwPlyIsNextFrmReady(MWPLY ply)
{
    if (!ply)
        return 0;
    ply->Pump();
    std::lock_guard<std::mutex> hold(ply->mu);
    return ply->DueSlot() >= 0 ? 1 : 0;
}

void mwPlyRelCurFrm(MWPLY ply)
{
    if (ply)
        ply->Release();
}

void mwPlyCalcYccPlane(uint8_t* bufadr, int width, int height, MwsfdYccPlane* plane)
{
    if (!plane)
        return;
    const int cw = ChromaWidth(width);
    plane->y = bufadr;
    plane->cb = bufadr + size_t(width) * height;
    plane->cr = plane->cb + size_t(cw) * ChromaWidth(height);
    plane->y_width = width;
    plane->cb_width = cw;
    plane->cr_width = cw;
}

void mwPlyFxSetOutBufPitchHeight(MWPLY ply, int pitch, int height)
{
    if (ply && pitch > 0 && height > 0) {
        ply->pitch = pitch;
        ply->outHeight = height;
    }
}

void mwPlyFxCnvFrmRgba8888(MWPLY ply, const MwsfdFrmObj* f, uint8_t* out)
{
    if (!ply || !f || !f->bufadr || !out)
        return;
    MwsfdYccPlane pl;
    mwPlyCalcYccPlane(f->bufadr, ply->prm.max_width, ply->prm.max_height, &pl);
    const int w = std::min(f->width, ply->pitch / 4);
    const int h = std::min(f->height, ply->outHeight);
    for (int row = 0; row < h; ++row) {
        const uint8_t* y = pl.y + size_t(row) * pl.y_width;
        const uint8_t* cb = pl.cb + size_t(row / 2) * pl.cb_width;
        const uint8_t* cr = pl.cr + size_t(row / 2) * pl.cr_width;
        uint8_t* o = out + size_t(row) * ply->pitch;
        // ITU-R BT.601, studio range; the chroma terms serve the two pixels that share them.
        for (int x = 0; x < w; x += 2) {
            const int d = cb[x / 2] - 128;
            const int e = cr[x / 2] - 128;
            const int r = 409 * e + 128;
            const int g = -100 * d - 208 * e + 128;
            const int bl = 516 * d + 128;
            for (int k = x; k < x + 2 && k < w; ++k) {
                const int c = 298 * (y[k] - 16);
                o[4 * k + 0] = static_cast<uint8_t>(std::clamp((c + r) >> 8, 0, 255));
                o[4 * k + 1] = static_cast<uint8_t>(std::clamp((c + g) >> 8, 0, 255));
                o[4 * k + 2] = static_cast<uint8_t>(std::clamp((c + bl) >> 8, 0, 255));
                o[4 * k + 3] = 255;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Settings and counters

void mwPlyPause(MWPLY ply, int on)
{
    if (!ply)
        return;
    const bool want = on != 0;
    if (want == ply->paused)
        return;
    const int64_t now = static_cast<int64_t>(PlMonotonicMicro());
    if (want)
        ply->pauseStartUs = now;
    else
        ply->pausedUs += now - ply->pauseStartUs;
    ply->paused = want;
    if (ply->adxt)
        ADXT_Pause(ply->adxt, want ? 1 : 0);
}

int mwPlyIsPause(MWPLY ply) { return ply && ply->paused ? 1 : 0; }

void mwPlySetOutVol(MWPLY ply, int volume)
{
    if (!ply)
        return;
    ply->volume = std::clamp(volume, -960, 0);
    if (ply->adxt)
        ADXT_SetOutVol(ply->adxt, ply->volume);
}

int mwPlyGetOutVol(MWPLY ply) { return ply ? ply->volume : 0; }

int mwPlyGetOutPan(MWPLY ply, int channel)
{
    return ply && ply->adxt && (channel == 0 || channel == 1) ? ADXT_GetOutPan(ply->adxt, channel) : 0;
}

void mwPlySetAudioCh(MWPLY ply, int channel)
{
    if (ply && channel >= 0 && channel < 32)
        ply->audioCh = channel;
}

void mwPlySetVideoCh(MWPLY ply, int channel)
{
    if (ply && channel >= 0 && channel < 16)
        ply->videoCh = channel;
}

namespace {

const Movie* OnScreen(MWPLY ply)
{
    if (!ply || !ply->Loaded() || ply->movies.empty())
        return nullptr;
    const int e = ply->handedEntry >= 0 ? ply->handedEntry : 0;
    return ply->movies[static_cast<size_t>(e)].get();
}

} // namespace

int mwPlyGetNumAudioCh(MWPLY ply)
{
    const Movie* m = OnScreen(ply);
    return m ? m->streams.audioStreams : 0;
}

int mwPlyGetNumVideoCh(MWPLY ply)
{
    const Movie* m = OnScreen(ply);
    return m ? m->streams.videoStreams : 0;
}

int mwPlyGetSyncMode(MWPLY) { return 1; } // frames follow the display clock
int mwPlyGetFrmSync(MWPLY) { return 0; }  // by time
int mwPlyGetNumDecPool(MWPLY ply) { return ply ? ply->Waiting() : 0; }
int mwPlyGetNumDropFrm(MWPLY ply) { return ply ? ply->drops : 0; }
int mwPlyGetNumSkipDec(MWPLY) { return 0; }
int mwPlyGetNumSkipDisp(MWPLY) { return 0; }
int mwPlyGetTotalFrmNum(MWPLY ply) { return ply && ply->Loaded() ? ply->total : 0; }

int PlSfdGetEntryFrmNum(MWPLY ply, int entry)
{
    if (!ply || !ply->Loaded() || entry < 0 || entry >= static_cast<int>(ply->movies.size()))
        return 0;
    return static_cast<int>(ply->movies[static_cast<size_t>(entry)]->pictures.size());
}
int mwPlyFxGetCompoMode(MWPLY ply) { return ply ? ply->prm.compo_mode : 0; }

void mwPlyFxSetLumiPrm(MWPLY ply, int in, int out, int key)
{
    if (!ply)
        return;
    ply->lumi[0] = in;
    ply->lumi[1] = out;
    ply->lumi[2] = key;
}

void mwPlyFxGetLumiPrm(MWPLY ply, int* in, int* out, int* key)
{
    if (!ply)
        return;
    if (in)
        *in = ply->lumi[0];
    if (out)
        *out = ply->lumi[1];
    if (key)
        *key = ply->lumi[2];
}

void mwPlyFxGetAlp3Prm(MWPLY, int* zero, int* half, int* full)
{
    if (zero)
        *zero = 0;
    if (half)
        *half = 128;
    if (full)
        *full = 255;
}
