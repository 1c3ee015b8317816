// The kit's stream layer: ADX streams decoded with libavcodec and mixed by PlSound.
#include "platform/PlAdx.h"
#include "platform/PlSystem.h"
#include "platform/PlSound.h"

#include "platform/PlAv.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// A 4-bit ADX block holds 2 bytes of scale and 16 bytes of samples, which gives 32 samples for one
// channel.
constexpr uint32_t kBlockBytes = 18;    // per channel
constexpr uint32_t kBlockSamples = 32;  // per channel
// One step covers 512 samples per channel (16 * 32), read from 288 bytes per channel (16 * 18).
constexpr uint32_t kBlocksPerStep = 16; // blocks decoded at a time
constexpr int kMaxRate = 192000;
// The mixer's converter to 48 kHz costs set-up time and memory that grow as the rate
// falls (at 1 Hz seconds and about 100 MB): no stream is that slow, so a rate below
// this is bad data.
constexpr int kMinRate = 4000;

uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Valid once PlAv() has answered.
const PlAvApi& Av() { return *PlAv(); }

bool IsAhx(int encoding) { return encoding == 0x10 || encoding == 0x11; }

// Where one stream's bytes come from: a file (or a part of one) or memory.
class Bytes {
public:
    // The memory is only pointed to, so the caller must keep it alive and unchanged for as long as
    // an entry reads from it.
    Bytes(const uint8_t* data, uint64_t size) : mem_(data), size_(size) {}
    // Takes over fp, which the destructor closes. `base` is the file offset at which this stream's
    // byte 0 lies.
    Bytes(FILE* fp, uint64_t base, uint64_t size) : fp_(fp), base_(base), size_(size) {}
    ~Bytes()
    {
        if (fp_)
            fclose(fp_);
    }
    // A copy would close the same FILE twice.
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;

    // True when all n bytes at `offset` were read.
    bool Read(uint64_t offset, void* out, size_t n)
    {
        // Testing n against the remainder, after offset is known to be within size_, keeps the
        // check free of the overflow that offset + n could have.
        if (offset > size_ || n > size_ - offset)
            return false;
        if (mem_) {
            memcpy(out, mem_ + offset, n);
            return true;
        }
        // Every read seeks first, so no file position has to be kept between calls and a loop jump
        // needs no extra work.
        return fseeko(fp_, static_cast<off_t>(base_ + offset), SEEK_SET) == 0 && fread(out, 1, n, fp_) == n;
    }
    // Tells the callers which error a failed read stands for: ADXT_ERR_READ for a file,
    // ADXT_ERR_DATA for memory that is too short.
    bool FromFile() const { return fp_ != nullptr; }

private:
    const uint8_t* mem_ = nullptr;
    FILE* fp_ = nullptr;
    uint64_t base_ = 0;
    uint64_t size_ = 0;
};

// One stream of a play list. An entry that could not be opened keeps its error and
// raises it when its turn comes.
struct Entry {
    std::unique_ptr<Bytes> bytes;
    PlAdxHeader header{};
    // Kept after parsing because OpenEntry hands these bytes to the decoder as its extradata.
    std::vector<uint8_t> headerBytes;
    std::string name;
    int error = ADXT_ERR_OK;
};

// Gives an entry without bytes that carries only its error. The open functions return this instead
// of null, so a list can hold a bad entry and OpenEntry raises its error when it is reached.
std::unique_ptr<Entry> Failed(const std::string& name, int error)
{
    auto e = std::make_unique<Entry>();
    e->name = name;
    e->error = error;
    return e;
}

// Reads and checks the header of an entry whose bytes are set.
void ReadHeader(Entry& e)
{
    const int shortRead = e.bytes->FromFile() ? ADXT_ERR_READ : ADXT_ERR_DATA;
    uint8_t head[4];
    if (!e.bytes->Read(0, head, sizeof head)) {
        e.error = shortRead;
        PlAdxReportError("ADXT: cannot read the header of '%s'", e.name.c_str());
        return;
    }
    // The 16-bit field at byte 2 plus 4 is where the data starts: 0x0120 gives 0x124, or 292
    // header bytes. Without the 0x80 0x00 mark only 4 bytes are kept, enough for PlAdxParseHeader
    // to name the fault.
    uint32_t length = head[0] == 0x80 && head[1] == 0 ? Be16(head + 2) + 4u : 4u;
    e.headerBytes.resize(length);
    if (!e.bytes->Read(0, e.headerBytes.data(), length)) {
        // The first 4 bytes could be read, so a length that passes the end is treated as a wrong
        // header, for files as well.
        e.error = ADXT_ERR_DATA;
        PlAdxReportError("ADXT: the header of '%s' passes its end", e.name.c_str());
        return;
    }
    const char* why = nullptr;
    e.error = PlAdxParseHeader(e.headerBytes.data(), length, &e.header, &why);
    // The parser accepts AHX without checking its other fields, so it has to be turned away here,
    // before anything uses them.
    if (e.error == ADXT_ERR_OK && IsAhx(e.header.encoding)) {
        e.error = ADXT_ERR_DATA;
        why = "AHX streams are not decoded";
    }
    if (e.error != ADXT_ERR_OK)
        PlAdxReportError("ADXT: '%s': %s", e.name.c_str(), why);
}

// Never returns null: each failure gives an entry with its error set, and ReadHeader may set one
// on an entry that did open.
std::unique_ptr<Entry> OpenFile(const char* path)
{
    if (!path || !*path)
        return Failed("(no name)", ADXT_ERR_READ);
    char full[1024];
    if (!PlAdxResolveName(path, full, sizeof full))
        return Failed(path, ADXT_ERR_READ);
    FILE* fp = PlFopenRegular(full);
    if (!fp) {
        PlAdxReportError("ADXT: cannot open '%s'", full);
        return Failed(full, ADXT_ERR_READ);
    }
    off_t size = -1;
    if (fseeko(fp, 0, SEEK_END) == 0)
        size = ftello(fp);
    // No Bytes object owns fp yet, so it must be closed here.
    if (size < 0) {
        fclose(fp);
        return Failed(full, ADXT_ERR_READ);
    }
    auto e = std::make_unique<Entry>();
    e->name = full;
    e->bytes = std::make_unique<Bytes>(fp, 0, static_cast<uint64_t>(size));
    ReadHeader(*e);
    return e;
}

std::unique_ptr<Entry> OpenAfs(int partition, int entry)
{
    char name[64];
    snprintf(name, sizeof name, "partition %d entry %d", partition, entry);
    const char* path;
    uint32_t offset, size;
    if (!PlAdxFindAfsEntry(partition, entry, &path, &offset, &size)) {
        PlAdxReportError("ADXT: no %s", name);
        return Failed(name, ADXT_ERR_READ);
    }
    FILE* fp = PlFopenRegular(path);
    off_t total = -1;
    if (fp && fseeko(fp, 0, SEEK_END) == 0)
        total = ftello(fp);
    // The sum is made in 64 bits: offset 0xFFFFF800 with size 0x1000 would wrap to 0x800 in 32
    // bits and pass the test.
    if (!fp || total < 0 || uint64_t(offset) + size > uint64_t(total)) {
        if (fp)
            fclose(fp);
        PlAdxReportError("ADXT: cannot read %s from '%s'", name, path);
        return Failed(name, ADXT_ERR_READ);
    }
    auto e = std::make_unique<Entry>();
    e->name = name;
    // The entry's offset becomes the base, so the stream reads from 0 like a plain file and cannot
    // read beyond its own size into the next entry.
    e->bytes = std::make_unique<Bytes>(fp, offset, size);
    ReadHeader(*e);
    return e;
}

std::unique_ptr<Entry> OpenMemory(const void* data, uint64_t size)
{
    auto e = std::make_unique<Entry>();
    e->name = "memory";
    // The entry has no bytes in this case; its error keeps OpenEntry from ever reaching
    // DecodeMore, which would use them.
    if (!data) {
        e->error = ADXT_ERR_DATA;
        return e;
    }
    e->bytes = std::make_unique<Bytes>(static_cast<const uint8_t*>(data), size);
    ReadHeader(*e);
    return e;
}

// Bytes of an ADX image in memory as its header tells them.
uint64_t MemoryImageSize(const uint8_t* d)
{
    // Needs at least 4 readable bytes. For anything but an ADX header it answers 4, which is
    // enough for ReadHeader to read the mark and refuse it.
    if (d[0] != 0x80 || d[1] != 0)
        return 4;
    uint32_t offset = Be16(d + 2) + 4u;
    // The sample count at bytes 12 to 15 would lie outside so short a header; the parser refuses
    // it later for being too short.
    if (offset < 16)
        return offset;
    // Rounds up to whole blocks: 1000 stereo samples make (1000 + 31) / 32 = 32 blocks, or 32 * 18
    // * 2 = 1152 bytes after the header. The 64-bit sum keeps a count near the 32-bit limit from
    // wrapping.
    uint64_t blocks = (uint64_t(Be32(d + 12)) + kBlockSamples - 1) / kBlockSamples;
    return offset + blocks * kBlockBytes * std::max<uint8_t>(d[7], 1);
}

} // namespace

// Clears *h, then fills it while checking, so after a failure it may be partly filled. `why` may
// be null, and it is written only on failure.
int PlAdxParseHeader(const void* data, size_t size, PlAdxHeader* h, const char** why)
{
    const uint8_t* d = static_cast<const uint8_t*>(data);
    auto fail = [why](const char* text) {
        if (why)
            *why = text;
        return ADXT_ERR_DATA;
    };
    *h = PlAdxHeader{};
    if (size < 4 || d[0] != 0x80 || d[1] != 0)
        return fail("no ADX header");
    uint32_t offset = Be16(d + 2) + 4u;
    if (offset > size)
        return fail("the header passes the data's end");
    // The fixed fields, up to the version byte at 0x12, must lie inside the header before they are
    // read.
    if (offset < 0x14)
        return fail("the header is too short");
    h->encoding = d[4];
    h->channels = d[7];
    // A rate above INT_MAX would turn negative in an int; capped, it is refused by the range check
    // below.
    h->rate = static_cast<int>(std::min<uint32_t>(Be32(d + 8), INT_MAX));
    h->samples = Be32(d + 12);
    h->dataOffset = offset;
    if (IsAhx(h->encoding))
        return ADXT_ERR_OK; // recognised, for the caller to refuse by name
    if (h->encoding != 3 || d[5] != kBlockBytes || d[6] != 4)
        return fail("not a 4-bit ADX stream of 18-byte blocks");
    if (h->channels < 1 || h->channels > 2)
        return fail("channel count other than 1 or 2");
    if (h->rate < kMinRate || h->rate > kMaxRate)
        return fail("sampling rate out of range");
    // The mark takes the 6 bytes just before the data. The length test keeps it from overlapping
    // the fixed fields, which end at 0x14.
    if (offset < 0x14 + 6 || memcmp(d + offset - 6, "(c)CRI", 6) != 0)
        return fail("no copyright mark before the data");
    // Loop fields count only where they lie before the copyright mark.
    int version = d[0x12];
    uint32_t flag = 0, start = 0, end = 0;
    // Versions 3 and 4 keep the same three fields at different offsets. A header too short to hold
    // them is not an error: the flag stays 0 and the stream has no loop.
    if (version == 3 && offset - 6 >= 0x2C) {
        flag = Be32(d + 0x18);
        start = Be32(d + 0x1C);
        end = Be32(d + 0x24);
    } else if (version == 4 && offset - 6 >= 0x38) {
        flag = Be32(d + 0x24);
        start = Be32(d + 0x28);
        end = Be32(d + 0x30);
    }
    // DecodeMore relies on start < end and end <= samples: after a jump to loopStart its block
    // arithmetic needs at least one sample before the end.
    if (flag != 0) {
        if (start >= end || end > h->samples)
            return fail("loop points outside the stream");
        h->loop = 1;
        h->loopStart = start;
        h->loopEnd = end;
    }
    return ADXT_ERR_OK;
}

// The mixer calls MixInto, whose resampler draws source-rate frames from Fill; Fill in turn calls
// DecodeMore for samples and NextEntry at the end of an entry. The ADXT calls change the same
// fields from other threads, so all access after registration happens under PlSoundLock.
struct PlAdxStream final : PlSoundSource, PlSoundResampler {
    int channels = 2;
    int is3d = 0;
    // Start sets PREP, the first unpaused MixInto sets PLAYING, and play then ends in PLAYEND, or
    // in ERROR through Fail. Stop returns it to STOP.
    int status = ADXT_STAT_STOP;
    int error = ADXT_ERR_OK;
    int volume = 0;
    float gain = 1.0f;
    int pan[2] = {ADXT_PAN_AUTO, ADXT_PAN_AUTO};
    int paused = 0;
    // Read at every decode step, so a change works during play: once cleared, the stream runs on
    // past loopEnd to its last sample.
    int loopFlag = 1;
    int loopCount = 0;
    // Kept apart from `repeat` so that it can be set before play; StartSeamless copies it.
    int seamlessLoop = 0;
    void* ahxWork = nullptr;
    int ahxSize = 0;

    // The play list: one entry for a plain or Lp start, the queued entries for seamless
    // play. Without repetition, played entries leave the list.
    std::vector<std::unique_ptr<Entry>> list;
    // Index of the playing entry. Without repetition the played entry is erased, so the same index
    // then means the next one.
    size_t current = 0;
    bool repeat = false;    // the list starts over after its end
    bool loopPoints = false; // a plain start: the header's loop points apply

    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    uint32_t position = 0; // next sample of the current entry to decode
    int64_t mixed = 0;     // output frames taken since the start
    std::vector<int16_t> pcm; // decoded, interleaved in the entry's channels
    // Counts frames, not values: the next value to hand out is pcm[pcmAt * channels].
    size_t pcmAt = 0;          // frames of pcm handed out
    std::vector<uint8_t> raw;

    ~PlAdxStream() override { CloseDecoder(); }

    void CloseDecoder()
    {
        // May be called at any time and repeatedly, since FFmpeg's free functions set the pointers
        // to null. The test keeps PlAv() from being used when it gave no library and nothing was
        // allocated. Freeing the context also frees its extradata.
        if (codec || packet || frame) {
            const PlAvApi* av = PlAv();
            av->avcodec_free_context(&codec);
            av->av_packet_free(&packet);
            av->av_frame_free(&frame);
        }
        pcm.clear();
        pcmAt = 0;
    }

    void Fail(int code)
    {
        // Frees codec, packet and frame, so a method that calls this must return at once without
        // touching them again.
        error = code;
        status = ADXT_STAT_ERROR;
        CloseDecoder();
    }

    // Readies the decoder for the current entry from its first sample.
    bool OpenEntry()
    {
        // The previous entry's decoder and leftover samples must go first, or its sound would be
        // handed out as part of this entry.
        CloseDecoder();
        Entry& e = *list[current];
        if (e.error != ADXT_ERR_OK) {
            Fail(e.error);
            return false;
        }
        if (!PlAv()) {
            PlAdxReportError("ADXT: '%s': no decoder (FFmpeg is missing)", e.name.c_str());
            Fail(ADXT_ERR_DATA);
            return false;
        }
        const AVCodec* decoder = Av().avcodec_find_decoder(AV_CODEC_ID_ADPCM_ADX);
        codec = decoder ? Av().avcodec_alloc_context3(decoder) : nullptr;
        packet = Av().av_packet_alloc();
        frame = Av().av_frame_alloc();
        // The three allocations are checked together; CloseDecoder, called by Fail, accepts any of
        // them being null.
        if (!codec || !packet || !frame) {
            Fail(ADXT_ERR_DATA);
            return false;
        }
        // The header as extradata gives the decoder its channels and coefficients.
        codec->extradata = static_cast<uint8_t*>(Av().av_mallocz(e.headerBytes.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!codec->extradata) {
            Fail(ADXT_ERR_DATA);
            return false;
        }
        // The buffer is zeroed and longer than the header, which provides the zero padding FFmpeg
        // requires after extradata.
        memcpy(codec->extradata, e.headerBytes.data(), e.headerBytes.size());
        codec->extradata_size = static_cast<int>(e.headerBytes.size());
        Av().av_channel_layout_default(&codec->ch_layout, e.header.channels);
        codec->sample_rate = e.header.rate;
        if (Av().avcodec_open2(codec, decoder, nullptr) < 0) {
            PlAdxReportError("ADXT: '%s': the decoder refuses the header", e.name.c_str());
            Fail(ADXT_ERR_DATA);
            return false;
        }
        position = 0;
        return true;
    }

    enum Step { kDecoded, kEntryEnd, kFailed };

    // Decodes the next run of blocks of the current entry into pcm.
    Step DecodeMore()
    {
        Entry& e = *list[current];
        const PlAdxHeader& h = e.header;
        // Worked out anew for each step, because ADXT_SetLpFlg may change loopFlag between steps.
        bool looping = loopPoints && h.loop && loopFlag;
        uint32_t end = looping ? h.loopEnd : h.samples;
        if (position >= end) {
            if (!looping)
                return kEntryEnd;
            // The decoder is not reset: the repeat continues from the history the
            // first pass left, as the stream was encoded to loop.
            position = h.loopStart;
            ++loopCount;
        }
        // Decoding works on whole blocks, so samples before `position` are decoded and dropped.
        // For loopStart 1000, block is 31 and skip is 8 (31 * 32 = 992); a full step then hands
        // out 504 samples and leaves position at 1504.
        uint32_t block = position / kBlockSamples;
        uint32_t skip = position % kBlockSamples;
        uint32_t last = (end - 1) / kBlockSamples;
        // Since position < end, block never exceeds last and the count is at least 1.
        uint32_t blocks = std::min(kBlocksPerStep, last - block + 1);
        size_t frameBytes = size_t(kBlockBytes) * h.channels;
        size_t bytes = blocks * frameBytes;
        // FFmpeg may read a little past the packet's end, so the buffer is longer by its padding
        // and that part is zeroed.
        raw.resize(bytes + AV_INPUT_BUFFER_PADDING_SIZE);
        memset(raw.data() + bytes, 0, AV_INPUT_BUFFER_PADDING_SIZE);
        if (!e.bytes->Read(h.dataOffset + uint64_t(block) * frameBytes, raw.data(), bytes)) {
            PlAdxReportError("ADXT: '%s' ends before its %u samples", e.name.c_str(), h.samples);
            Fail(e.bytes->FromFile() ? ADXT_ERR_READ : ADXT_ERR_DATA);
            return kFailed;
        }
        packet->data = raw.data();
        packet->size = static_cast<int>(bytes);
        int sent = Av().avcodec_send_packet(codec, packet);
        // The packet only borrowed raw's memory, which the next resize may move, so no pointer to
        // it is left behind.
        packet->data = nullptr;
        packet->size = 0;
        if (sent < 0) {
            Fail(ADXT_ERR_DATA);
            return kFailed;
        }
        pcm.clear();
        pcmAt = 0;
        // Counted from the block's start, with skipped samples included. With end 5000 and block
        // 156, which starts at 4992, only 5000 - 4992 = 8 samples are wanted from the last block.
        uint32_t wanted = std::min(blocks * kBlockSamples, end - block * kBlockSamples);
        uint32_t got = 0;
        // One packet may come back as several frames, so `got` runs on across them and skip and
        // wanted apply to the whole step.
        while (Av().avcodec_receive_frame(codec, frame) == 0) {
            // Planar frames hold one array per channel, others a single interleaved one; pcm is
            // interleaved in both cases.
            bool planar = frame->format == AV_SAMPLE_FMT_S16P;
            for (int i = 0; i < frame->nb_samples; ++i, ++got) {
                if (got < skip || got >= wanted)
                    continue;
                for (int c = 0; c < h.channels; ++c) {
                    const int16_t* src = reinterpret_cast<const int16_t*>(frame->extended_data[planar ? c : 0]);
                    pcm.push_back(planar ? src[i] : src[i * h.channels + c]);
                }
            }
            Av().av_frame_unref(frame);
        }
        // The decoder stops at an end mark; inside the stated length that is bad data.
        if (got < wanted) {
            PlAdxReportError("ADXT: '%s' ends inside its stated length", e.name.c_str());
            Fail(ADXT_ERR_DATA);
            return kFailed;
        }
        // Lands on a block boundary or exactly on `end`, so the next step skips nothing unless a
        // loop jump comes first.
        position = block * kBlockSamples + wanted;
        return kDecoded;
    }

    // Moves to the list's next entry; false at the end of play.
    bool NextEntry()
    {
        // Erasing also destroys the entry and closes its file, and the entries behind it move down
        // to `current`.
        if (!repeat) {
            list.erase(list.begin() + static_cast<long>(current));
        } else {
            ++current;
            if (current >= list.size()) {
                current = 0;
                ++loopCount;
            }
        }
        // False can also mean that the next entry failed to open; status is then ADXT_STAT_ERROR,
        // which MixInto uses to tell the two apart.
        if (current >= list.size() || !OpenEntry())
            return false;
        SetRate(list[current]->header.rate);
        return true;
    }

    void Gains(float g[2][2]) const
    {
        // g[c][0] is channel c's share of the left output and g[c][1] its share of the right.
        // Automatic pan sends a stereo stream's channels straight to their own sides and puts a
        // mono stream in the centre.
        const int ch = list[current]->header.channels;
        for (int c = 0; c < 2; ++c) {
            if (pan[c] == ADXT_PAN_AUTO && ch == 2) {
                g[c][0] = c == 0 ? 1.0f : 0.0f;
                g[c][1] = c == 0 ? 0.0f : 1.0f;
            } else {
                PlSoundPanGains(pan[c] == ADXT_PAN_AUTO ? 0 : pan[c], &g[c][0], &g[c][1]);
            }
        }
    }

    // Writes up to `max` left/right pairs and returns how many were made. Fewer means the entry or
    // the play ended, or that decoding failed.
    int Fill(float* lr, int max) override
    {
        int made = 0;
        // Counts the entry ends met in this call before any frame was made. With two empty
        // repeating entries, ends 1 and 2 move on and end 3 stops the round.
        size_t emptyEntries = 0;
        while (made < max && status != ADXT_STAT_ERROR && current < list.size()) {
            const int ch = list[current]->header.channels;
            if (pcmAt * ch >= pcm.size()) {
                Step s = DecodeMore();
                if (s == kFailed)
                    break;
                // The next entry may have another rate: it starts with the next fill.
                // A repeating list whose entries all hold no samples ends instead of
                // going round for ever.
                if (s == kEntryEnd && (made > 0 || ++emptyEntries > list.size() || !NextEntry()))
                    break;
                // Goes back to the loop's head because NextEntry may have changed the current
                // entry, and with it the channel count.
                continue;
            }
            // Taken once per decoded run, so a new pan is heard from the next run or the next
            // call.
            float g[2][2];
            Gains(g);
            while (made < max && pcmAt * ch < pcm.size()) {
                const int16_t* f = &pcm[pcmAt * ch];
                float l = 0, r = 0;
                for (int c = 0; c < ch; ++c) {
                    float v = f[c] / 32768.0f;
                    l += v * g[c][0];
                    r += v * g[c][1];
                }
                lr[2 * made] = l;
                lr[2 * made + 1] = r;
                ++made;
                ++pcmAt;
            }
        }
        return made;
    }

    void MixInto(float* mix, int frames) override
    {
        // A paused stream is left as it is: its position and frame count stand still, and one
        // paused before its first pull stays in PREP.
        if ((status != ADXT_STAT_PREP && status != ADXT_STAT_PLAYING) || paused)
            return;
        // Must be set before the pull: Fill may call Fail inside it, and a later assignment would
        // overwrite the error state.
        status = ADXT_STAT_PLAYING;
        mixed += PlSoundResampler::MixInto(mix, frames, PlSoundGainOfVolume(volume) * gain);
        if (status == ADXT_STAT_ERROR)
            return;
        if (Ended()) {
            status = ADXT_STAT_PLAYEND;
            CloseDecoder();
        }
    }

    void Stop()
    {
        // The list and the error code are kept, so a stopped seamless list can be started again
        // with the entries it still holds.
        CloseDecoder();
        status = ADXT_STAT_STOP;
    }

    // Starts the list from its first entry.
    void Start(bool repeatList, bool useLoopPoints, uint32_t from = 0)
    {
        // Stopping first means that an empty list leaves the handle in STOP rather than in the
        // state of the play before.
        Stop();
        error = ADXT_ERR_OK;
        loopCount = 0;
        mixed = 0;
        current = 0;
        repeat = repeatList;
        loopPoints = useLoopPoints;
        if (list.empty())
            return;
        // Fail has already set the status and the error code here.
        if (!OpenEntry())
            return;
        // Decoding starts at the block holding the sample, without the history of the
        // blocks before it: a click at most, where the sound joins a picture late.
        position = std::min(from, list[0]->header.samples);
        // The converter must take the first entry's rate and lose what it held of the previous
        // play before the mixer pulls again.
        Restart(list[0]->header.rate);
        status = ADXT_STAT_PREP;
    }

    // Replaces the whole list, including entries queued for seamless play. Loop points apply only
    // when the stream is not repeated whole.
    void StartOne(std::unique_ptr<Entry> e, bool repeatList, uint32_t from = 0)
    {
        list.clear();
        list.push_back(std::move(e));
        Start(repeatList, !repeatList, from);
    }
};

namespace {

using Hold = std::lock_guard<std::recursive_mutex>;

ADXT Make(int channels, int is3d)
{
    auto* h = new (std::nothrow) PlAdxStream;
    if (!h)
        return nullptr;
    h->channels = channels;
    h->is3d = is3d;
    // From here on the mixer may call the handle, so its fields are set first. Its STOP status
    // makes MixInto return at once.
    PlSoundAddSource(h);
    return h;
}

} // namespace

ADXT ADXT_Create(int channels, void*, int) { return Make(channels, 0); }
ADXT ADXT_Create3D(void*, int) { return Make(1, 1); }

void ADXT_Destroy(ADXT h)
{
    if (!h)
        return;
    // Held over both steps, so the mixer cannot be inside the stream while it is removed and
    // deleted.
    Hold hold(PlSoundLock());
    PlSoundRemoveSource(h);
    delete h;
}

void ADXT_SetReloadSct(ADXT, int) {}

void ADXT_StartFname(ADXT h, const char* path)
{
    if (!h)
        return;
    // Opened before the lock is taken, so that finding the file and reading its header do not hold
    // up the mixer. The other starts follow the same order.
    auto e = OpenFile(path);
    Hold hold(PlSoundLock());
    h->StartOne(std::move(e), false);
}

void ADXT_StartFnameLp(ADXT h, const char* path)
{
    if (!h)
        return;
    auto e = OpenFile(path);
    Hold hold(PlSoundLock());
    h->StartOne(std::move(e), true);
}

void ADXT_StartAfs(ADXT h, int partition, int entry)
{
    if (!h)
        return;
    auto e = OpenAfs(partition, entry);
    Hold hold(PlSoundLock());
    h->StartOne(std::move(e), false);
}

void ADXT_StartAfsLp(ADXT h, int partition, int entry)
{
    if (!h)
        return;
    auto e = OpenAfs(partition, entry);
    Hold hold(PlSoundLock());
    h->StartOne(std::move(e), true);
}

void PlAdxStartMemSized(ADXT h, const void* data, size_t size) { PlAdxStartMemSizedAt(h, data, size, 0); }

// A `sample` past the end is cut to the stream's length, so a stream without an active loop ends
// without sound.
void PlAdxStartMemSizedAt(ADXT h, const void* data, size_t size, uint32_t sample)
{
    if (!h)
        return;
    auto e = OpenMemory(data, size);
    Hold hold(PlSoundLock());
    h->StartOne(std::move(e), false, sample);
}

void PlAdxStartMemCue(ADXT h, const void* data, size_t size, int loop)
{
    if (!h)
        return;
    auto e = OpenMemory(data, size);
    // Read before the entry is moved into the list. The header counts only when the entry has no
    // error.
    const bool points = e->error == ADXT_ERR_OK && e->header.loop;
    Hold hold(PlSoundLock());
    h->list.clear();
    h->list.push_back(std::move(e));
    // With loop 0 both arguments are false and the stream plays through once, ignoring its loop
    // points. With loop 1 exactly one is true: the loop points if there are any, else repetition
    // of the whole.
    h->Start(loop && !points, loop && points);
}

void PlAdxSetOutGain(ADXT h, float gain)
{
    if (!h)
        return;
    Hold hold(PlSoundLock());
    h->gain = gain > 0.0f ? std::min(gain, 1.0f) : 0.0f; // NaN is silence
}

int64_t PlAdxGetMixedFrames(ADXT h)
{
    if (!h)
        return 0;
    Hold hold(PlSoundLock());
    // Set back to 0 by a start but not by a stop, so the last count can still be read afterwards.
    return h->mixed;
}

void ADXT_StartMem(ADXT h, void* data)
{
    if (!h)
        return;
    if (!data) {
        // Goes through the normal start so that whatever was playing is replaced and the handle
        // reports ADXT_ERR_DATA.
        PlAdxStartMemSized(h, nullptr, 0);
        return;
    }
    const uint8_t* d = static_cast<const uint8_t*>(data);
    PlAdxStartMemSized(h, data, MemoryImageSize(d));
}

void ADXT_StartMemIdx(ADXT h, void* afs, int index)
{
    if (!h)
        return;
    const uint8_t* d = static_cast<const uint8_t*>(afs);
    PlAfsHeader head;
    PlAfsEntry entry;
    // The comma expression copies the header only when d is not null. The sign test comes before
    // the cast, which would turn a negative index into a large one.
    if (!d || (memcpy(&head, d, sizeof head), memcmp(head.magic, "AFS\0", 4) != 0) || index < 0 ||
        static_cast<uint32_t>(index) >= head.count) {
        PlAdxReportError("ADXT_StartMemIdx: no entry %d in the archive image", index);
        Hold hold(PlSoundLock());
        h->StartOne(Failed("archive image", ADXT_ERR_DATA), false);
        return;
    }
    // Table entries are 8 bytes each after the 8-byte header, so entry 3 lies at 8 + 3 * 8 = 32.
    // Copying avoids any need for the image to be aligned.
    memcpy(&entry, d + sizeof head + sizeof entry * static_cast<size_t>(index), sizeof entry);
    PlAdxStartMemSized(h, d + entry.offset, entry.size);
}

void ADXT_Stop(ADXT h)
{
    if (!h)
        return;
    Hold hold(PlSoundLock());
    h->Stop();
}

int ADXT_GetStat(ADXT h)
{
    // A missing handle reports the error state, so a caller polling for the end of play does not
    // wait for ever.
    if (!h)
        return ADXT_STAT_ERROR;
    Hold hold(PlSoundLock());
    return h->status;
}

int ADXT_GetErrCode(ADXT h)
{
    if (!h)
        return ADXT_ERR_DATA;
    Hold hold(PlSoundLock());
    return h->error;
}

void ADXT_SetOutVol(ADXT h, int volume)
{
    if (!h)
        return;
    Hold hold(PlSoundLock());
    h->volume = std::clamp(volume, ADXT_VOL_MIN, 0);
}

int ADXT_GetOutVol(ADXT h)
{
    if (!h)
        return ADXT_VOL_MIN;
    Hold hold(PlSoundLock());
    return h->volume;
}

void ADXT_SetOutPan(ADXT h, int channel, int pan)
{
    if (!h || channel < 0 || channel > 1)
        return;
    Hold hold(PlSoundLock());
    // ADXT_PAN_AUTO is -128, which the clamp would turn into -15, fully left, so it is let through
    // first.
    h->pan[channel] = pan == ADXT_PAN_AUTO ? pan : std::clamp(pan, -15, 15);
}

int ADXT_GetOutPan(ADXT h, int channel)
{
    if (!h || channel < 0 || channel > 1)
        return 0;
    Hold hold(PlSoundLock());
    return h->pan[channel];
}

void ADXT_Pause(ADXT h, int on)
{
    if (!h)
        return;
    Hold hold(PlSoundLock());
    // A start does not clear this, so a stream can be paused first, started, and then released at
    // the wanted moment.
    h->paused = on ? 1 : 0;
}

namespace {

// Takes over an entry already opened outside the lock. If the list is full the entry is dropped
// here, which closes its file.
void Queue(ADXT h, std::unique_ptr<Entry> e)
{
    Hold hold(PlSoundLock());
    // Counts the current entry and those after it; ones already passed in a repeating list do not
    // count. With 10 entries and current 4, 6 are pending.
    size_t pending = h->list.size() - std::min(h->list.size(), h->current);
    if (pending >= static_cast<size_t>(ADXT_MAX_ENTRY)) {
        PlAdxReportError("ADXT: the seamless list is full (%d entries)", ADXT_MAX_ENTRY);
        return;
    }
    h->list.push_back(std::move(e));
}

// The caller must hold the mixer's lock. A paused stream counts as playing.
bool Playing(ADXT h) { return h->status == ADXT_STAT_PREP || h->status == ADXT_STAT_PLAYING; }

} // namespace

void ADXT_EntryFname(ADXT h, const char* path)
{
    if (h)
        Queue(h, OpenFile(path));
}

void ADXT_EntryAfs(ADXT h, int partition, int entry)
{
    if (h)
        Queue(h, OpenAfs(partition, entry));
}

void ADXT_SetSeamlessLp(ADXT h, int on)
{
    if (!h)
        return;
    Hold hold(PlSoundLock());
    h->seamlessLoop = on ? 1 : 0;
    // Changes a running play at once, but not one that uses loop points, whose single entry must
    // not start over as a whole.
    if (Playing(h) && !h->loopPoints)
        h->repeat = on != 0;
}

void ADXT_StartSeamless(ADXT h)
{
    if (!h)
        return;
    Hold hold(PlSoundLock());
    // Plays what the list holds now. Without the loop, entries leave it as they finish and must be
    // queued again for another play.
    h->Start(h->seamlessLoop != 0, false);
}

void ADXT_ResetEntry(ADXT h)
{
    if (!h)
        return;
    Hold hold(PlSoundLock());
    // Ignored during play, since the mixer still reads the current entry from this list.
    if (!Playing(h)) {
        h->CloseDecoder();
        h->list.clear();
        h->current = 0;
    }
}

void ADXT_ReleaseSeamless(ADXT h)
{
    if (!h)
        return;
    Hold hold(PlSoundLock());
    h->repeat = false;
    h->seamlessLoop = 0;
    // Only the entries after the current one go, so its index stays valid. With 4 entries and
    // current 1, entries 2 and 3 are dropped; when entry 1 ends it is erased as well, current
    // equals the size and play ends.
    if (Playing(h) && h->current + 1 < h->list.size())
        h->list.erase(h->list.begin() + static_cast<long>(h->current) + 1, h->list.end());
}

void ADXT_AttachAhx(ADXT h, void* work, int worksize)
{
    if (!h)
        return;
    Hold hold(PlSoundLock());
    h->ahxWork = work;
    h->ahxSize = worksize;
}

void ADXT_DetachAhx(ADXT h)
{
    if (!h)
        return;
    Hold hold(PlSoundLock());
    h->ahxWork = nullptr;
    h->ahxSize = 0;
}

void ADXT_SetLpFlg(ADXT h, int on)
{
    if (!h)
        return;
    Hold hold(PlSoundLock());
    // Belongs to the handle, not to one play: later starts keep it.
    h->loopFlag = on ? 1 : 0;
}

int ADXT_GetLpCnt(ADXT h)
{
    if (!h)
        return 0;
    Hold hold(PlSoundLock());
    // Cleared by each start and kept after a stop or the end of play.
    return h->loopCount;
}
