// The movie kit's demultiplexer and header description (mwPlyGetHdrInf).
#include "platform/PlSfdDemux.h"

#include "platform/PlAdx.h"
#include "platform/PlSfd.h"

#include <cstring>

namespace {

constexpr size_t kTsPacket = 188;

uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// Asks for all four bytes, so a caller that gets true may read the code byte at `at` + 3.
bool StartCodeAt(const uint8_t* d, size_t size, size_t at)
{
    return at + 4 <= size && d[at] == 0 && d[at + 1] == 0 && d[at + 2] == 1;
}

// The next 00 00 01 at or after `at`, or `size`.
size_t FindStartCode(const uint8_t* d, size_t size, size_t at)
{
    // memchr finds a 01 and the two bytes before it are then checked. The search begins at `at` +
    // 2, so `one` - 2 cannot fall below `at`. With 05 00 00 01 and `at` 0, the 01 is found at 3
    // and the result is 1. A hit needs three bytes, so its code byte may still lie past the end;
    // callers test for that.
    while (at + 3 <= size) {
        const void* hit = memchr(d + at + 2, 1, size - at - 2);
        if (!hit)
            return size;
        size_t one = static_cast<size_t>(static_cast<const uint8_t*>(hit) - d);
        if (d[one - 1] == 0 && d[one - 2] == 0)
            return one - 2;
        // The next search then begins at `one` + 1, past the 01 just rejected.
        at = one - 1;
    }
    return size;
}

void Append(std::vector<uint8_t>& to, const uint8_t* p, size_t n) { to.insert(to.end(), p, p + n); }

// The payload of a PES packet's body (after the six-byte start and length), in its
// MPEG-2 or MPEG-1 form; false when the header runs past the body.
bool PesPayload(const uint8_t* body, size_t n, size_t* skip)
{
    // The MPEG-2 form opens with the bits 10 and gives the length of its further fields in the
    // third byte: 80 80 05 means 3 + 5 = 8 bytes to skip.
    if (n >= 3 && (body[0] & 0xC0) == 0x80) {
        const size_t header = 3 + size_t(body[2]);
        if (header > n)
            return false;
        *skip = header;
        return true;
    }
    size_t i = 0;
    // The MPEG-1 form may open with stuffing bytes, then a two-byte buffer size marked by the bits
    // 01.
    while (i < n && i < 16 && body[i] == 0xFF)
        ++i;
    if (i < n && (body[i] & 0xC0) == 0x40)
        i += 2;
    if (i >= n)
        return false;
    // The high nibble tells which time stamps follow: 2 for one (five bytes), 3 for two (ten
    // bytes). A lone 0F stands for none.
    if ((body[i] & 0xF0) == 0x20)
        i += 5;
    else if ((body[i] & 0xF0) == 0x30)
        i += 10;
    else if (body[i] == 0x0F)
        i += 1;
    else
        return false;
    // `i` equal to `n` passes: such a packet has a header and no payload, and nothing is appended.
    if (i > n)
        return false;
    *skip = i;
    return true;
}

struct StreamSet {
    uint32_t seen[2] = {0, 0}; // bit per stream id below 0x20, video and audio
    int Count(int kind) const { return __builtin_popcount(seen[kind]); }
};

// Steps over a packet by its length, so payload bytes that look like a start code are not taken
// for one. Where no start code stands at `at`, it searches forward and picks the stream up again
// there.
void DemuxProgram(const uint8_t* d, size_t size, int videoCh, int audioCh, PlSfdStreams* out)
{
    StreamSet set;
    size_t at = 0;
    while (at < size) {
        if (!StartCodeAt(d, size, at)) {
            at = FindStartCode(d, size, at + 1);
            continue;
        }
        const uint8_t code = d[at + 3];
        if (code == 0xB9) {
            out->ended = true;
            break;
        }
        if (code == 0xBA) {
            if (at + 5 > size)
                break;
            // An MPEG-2 pack header is marked by the bits 01 and has 14 bytes plus the stuffing
            // counted in the low three bits of the last one; the MPEG-1 header has 12.
            if ((d[at + 4] & 0xC0) == 0x40) {
                if (at + 14 > size)
                    break;
                at += 14 + (d[at + 13] & 7);
            } else {
                at += 12;
            }
            continue;
        }
        if (code < 0xBB) {
            at = FindStartCode(d, size, at + 4);
            continue;
        }
        if (at + 6 > size)
            break;
        const size_t length = Be16(d + at + 4);
        const uint8_t* body = d + at + 6;
        // The last packet may be cut short. With a length of 2000 and 500 bytes left, 500 are
        // taken, and the step by the full length below ends the loop.
        const size_t have = std::min(length, size - at - 6);
        const bool video = code >= 0xE0 && code <= 0xEF;
        const bool audio = code >= 0xC0 && code <= 0xDF;
        if (video || audio) {
            const int kind = video ? 0 : 1;
            const int index = code - (video ? 0xE0 : 0xC0);
            // The id counts as seen whether or not it is the chosen channel.
            set.seen[kind] |= 1u << index;
            size_t skip = 0;
            if (index == (video ? videoCh : audioCh) && PesPayload(body, have, &skip))
                Append(video ? out->video : out->audio, body + skip, have - skip);
        }
        at += 6 + length;
    }
    out->videoStreams = set.Count(0);
    out->audioStreams = set.Count(1);
}

void DemuxTransport(const uint8_t* d, size_t size, int videoCh, PlSfdStreams* out)
{
    // A PID is taken for video when a packet starting a PES of the chosen video id
    // arrives on it; programme tables are not needed for that.
    int videoPid = -1;
    uint32_t videoIds = 0;
    bool inPes = false;
    for (size_t at = 0; at + kTsPacket <= size; at += kTsPacket) {
        const uint8_t* p = d + at;
        if (p[0] != 0x47)
            break;
        const bool start = (p[1] & 0x40) != 0;
        const int pid = (p[1] & 0x1F) << 8 | p[2];
        const int adaptation = (p[3] >> 4) & 3;
        size_t payload = 4;
        // Bit 1 announces an adaptation field behind its own length byte, bit 0 a payload. A field
        // length of 7 puts the payload at 4 + 1 + 7 = 12.
        if (adaptation & 2)
            payload += 1 + size_t(p[4]);
        if (!(adaptation & 1) || payload >= kTsPacket)
            continue;
        const uint8_t* body = p + payload;
        size_t n = kTsPacket - payload;
        if (start && n >= 9 && body[0] == 0 && body[1] == 0 && body[2] == 1 && body[3] >= 0xE0 &&
            body[3] <= 0xEF) {
            videoIds |= 1u << (body[3] - 0xE0);
            if (videoPid < 0 && body[3] == 0xE0 + videoCh)
                videoPid = pid;
            if (pid != videoPid)
                continue;
            size_t skip = 0;
            // After an unreadable header the packets that continue this PES are dropped, since the
            // start of its payload is not known.
            inPes = PesPayload(body + 6, n - 6, &skip);
            if (inPes)
                Append(out->video, body + 6 + skip, n - 6 - skip);
            continue;
        }
        if (pid == videoPid && inPes && !start)
            Append(out->video, body, n);
    }
    out->videoStreams = __builtin_popcount(videoIds);
}

// Frames per second × 1000, by the four-bit rate code of a sequence header. 0 marks a code without
// a rate, which PlSfdParseSequence refuses.
const int kFrameRates[16] = {0, 23976, 24000, 25000, 29970, 30000, 50000, 59940, 60000, 0, 0, 0, 0, 0, 0, 0};

} // namespace

bool PlSfdDemux(const uint8_t* d, size_t size, int videoCh, int audioCh, PlSfdStreams* out)
{
    *out = PlSfdStreams{};
    if (!d || videoCh < 0 || videoCh > 15 || audioCh < 0 || audioCh > 31)
        return false;
    if (StartCodeAt(d, size, 0) && d[3] == 0xBA) {
        out->container = PL_SFD_PROGRAM;
        DemuxProgram(d, size, videoCh, audioCh, out);
        return true;
    }
    if (StartCodeAt(d, size, 0) && d[3] == 0xB3) {
        out->container = PL_SFD_VIDEO_ES;
        // A bare stream holds channel 0 alone; another channel still succeeds but yields no video.
        if (videoCh == 0)
            Append(out->video, d, size);
        out->videoStreams = 1;
        out->ended = PlSfdHasSequenceEnd(d, size);
        return true;
    }
    // A single 47 could be chance, so the second packet's sync byte must match too once two whole
    // packets are there.
    if (size >= kTsPacket && d[0] == 0x47 && (size < 2 * kTsPacket || d[kTsPacket] == 0x47)) {
        out->container = PL_SFD_TRANSPORT;
        DemuxTransport(d, size, videoCh, out);
        out->ended = PlSfdHasSequenceEnd(out->video.data(), out->video.size());
        return true;
    }
    return false;
}

namespace {

// Reads the sequence header at `at` (its start code) and the size extension of an
// MPEG-2 sequence extension right after it; false when it is cut short.
bool ReadSequenceAt(const uint8_t* es, size_t size, size_t at, PlSfdSequence* seq)
{
    // Four bytes of start code and eight of header. A search that found nothing passes `at` equal
    // to `size` and fails here as well.
    if (at + 12 > size)
        return false;
    const uint8_t* h = es + at + 4;
    // Twelve bits each: 28 01 E0 gives 0x280 = 640 by 0x1E0 = 480.
    seq->width = h[0] << 4 | h[1] >> 4;
    seq->height = (h[1] & 0x0F) << 8 | h[2];
    seq->fps = kFrameRates[h[3] & 0x0F];
    seq->mpeg2 = false;
    // Searching passes over quantiser matrices that may follow the header. If the extension is cut
    // short, the 12-bit size stands and `mpeg2` stays false.
    const size_t ext = FindStartCode(es, size, at + 12);
    if (StartCodeAt(es, size, ext) && es[ext + 3] == 0xB5 && ext + 7 <= size && (es[ext + 4] >> 4) == 1) {
        seq->mpeg2 = true;
        // The decoder takes the picture size's top bits from here.
        seq->width |= ((es[ext + 5] & 1) << 1 | es[ext + 6] >> 7) << 12;
        seq->height |= ((es[ext + 6] >> 5) & 3) << 12;
    }
    return true;
}

} // namespace

bool PlSfdParseSequence(const uint8_t* es, size_t size, PlSfdSequence* seq)
{
    *seq = PlSfdSequence{};
    size_t at = FindStartCode(es, size, 0);
    while (at < size && !(StartCodeAt(es, size, at) && es[at + 3] == 0xB3))
        at = FindStartCode(es, size, at + 1);
    if (!ReadSequenceAt(es, size, at, seq))
        return false;
    return seq->width > 0 && seq->height > 0 && seq->fps > 0;
}

bool PlSfdSequencesFit(const uint8_t* es, size_t size, int maxWidth, int maxHeight)
{
    // Headers cut short are passed over, and a stream without any sequence header counts as
    // fitting.
    for (size_t at = FindStartCode(es, size, 0); at < size; at = FindStartCode(es, size, at + 3)) {
        PlSfdSequence seq;
        if (StartCodeAt(es, size, at) && es[at + 3] == 0xB3 && ReadSequenceAt(es, size, at, &seq) &&
            (seq.width > maxWidth || seq.height > maxHeight))
            return false;
    }
    return true;
}

std::vector<PlSfdPicture> PlSfdSplitPictures(const uint8_t* es, size_t size)
{
    std::vector<PlSfdPicture> out;
    size_t unitStart = SIZE_MAX; // first header of the picture being gathered
    bool havePicture = false;
    for (size_t at = FindStartCode(es, size, 0); at < size; at = FindStartCode(es, size, at + 3)) {
        if (at + 4 > size)
            break;
        const uint8_t code = es[at + 3];
        const bool header = code == 0xB3 || code == 0xB8 || code == 0x00;
        if (!header)
            continue;
        // The first header after a picture closes its unit. With a sequence header at 0, a group
        // at 140 and pictures at 148 and 5000 in 9000 bytes, the units are {0, 5000} and {5000,
        // 4000}. Slices and extensions stay in the unit they lie in.
        if (havePicture) {
            out.push_back({unitStart, at - unitStart});
            havePicture = false;
            unitStart = SIZE_MAX;
        }
        if (unitStart == SIZE_MAX)
            unitStart = at;
        if (code == 0x00)
            havePicture = true;
    }
    // Headers at the end with no picture after them make no unit.
    if (havePicture)
        out.push_back({unitStart, size - unitStart});
    return out;
}

bool PlSfdHasSequenceEnd(const uint8_t* es, size_t size)
{
    for (size_t at = FindStartCode(es, size, 0); at < size; at = FindStartCode(es, size, at + 3)) {
        if (at + 4 <= size && es[at + 3] == 0xB7)
            return true;
    }
    return false;
}

int mwPlyGetHdrInf(const void* data, int size, MwsfdHdrInf* info)
{
    if (!info)
        return 0;
    // Cleared before the other checks, so a refused movie leaves zeros.
    memset(info, 0, sizeof *info);
    if (!data || size <= 0)
        return 0;
    PlSfdStreams s;
    if (!PlSfdDemux(static_cast<const uint8_t*>(data), static_cast<size_t>(size), 0, 0, &s))
        return 0;
    PlSfdSequence seq;
    if (!PlSfdParseSequence(s.video.data(), s.video.size(), &seq))
        return 0;
    info->playable = 1;
    info->width = seq.width;
    info->height = seq.height;
    info->fps = seq.fps;
    switch (s.container) {
    case PL_SFD_PROGRAM:
        info->ftype = s.audioStreams > 0 ? MWSFD_FTYPE_SFD : MWSFD_FTYPE_SFD_NOSOUND;
        break;
    case PL_SFD_VIDEO_ES:
        info->ftype = MWSFD_FTYPE_SFV;
        break;
    default:
        info->ftype = MWSFD_FTYPE_MPEG2TS;
        break;
    }
    // Without an end code the bytes may be just the movie's start, and a count would be too low.
    if (s.ended)
        info->nfrm = static_cast<int>(PlSfdSplitPictures(s.video.data(), s.video.size()).size());
    PlAdxHeader adx;
    // Sound is optional: if its header cannot be read, the rate and channels stay 0 and the call
    // still succeeds.
    if (!s.audio.empty() && PlAdxParseHeader(s.audio.data(), s.audio.size(), &adx, nullptr) == ADXT_ERR_OK) {
        info->afreq = adx.rate;
        info->anch = adx.channels;
    }
    return 1;
}
