/*
 * Checks a cue package held in memory once, then answers cue lookups straight from its bytes.
 * PlVcueOpen tests the header, the entry table and each stream, and fills the caller's PlVcue
 * after the last test has passed. PlVcueGetEntry and PlVcueFind do no bounds checks of their own
 * and rely on that.
 */
#include "platform/PlVcue.h"

#include "platform/PlAdx.h"

#include <cstring>

namespace {

constexpr uint32_t kAdxBlockBytes = 18; // per channel
constexpr uint32_t kAdxBlockSamples = 32;

} // namespace

PlVcueEntry PlVcueGetEntry(const PlVcue& p, uint32_t i)
{
    PlVcueEntry e;
    // Copied byte by byte because the package may start at any address, so an entry in it need not
    // be aligned.
    memcpy(&e, p.data + sizeof(PlVcueHeader) + size_t(i) * sizeof(PlVcueEntry), sizeof e);
    return e;
}

int PlVcueOpen(const void* data, size_t size, PlVcue* out, const char** why)
{
    auto fail = [why](const char* text) {
        if (why)
            *why = text;
        return 0;
    };
    const uint8_t* d = static_cast<const uint8_t*>(data);
    if (!d || size < sizeof(PlVcueHeader))
        return fail("shorter than the package header");
    PlVcueHeader head;
    memcpy(&head, d, sizeof head);
    if (memcmp(head.magic, "VCUE", 4) != 0)
        return fail("no VCUE mark");
    if (head.version != PL_VCUE_VERSION)
        return fail("unknown version");
    // Dividing the space left avoids a product that could overflow: a 40-byte package leaves 24
    // bytes, so a count of 2 passes and 3 is refused.
    if (head.count > (size - sizeof head) / sizeof(PlVcueEntry))
        return fail("the entry table passes the package's end");
    if (head.defaultEntry < -1 || (head.defaultEntry >= 0 && uint32_t(head.defaultEntry) >= head.count))
        return fail("the default entry is not in the table");
    PlVcue p;
    p.data = d;
    p.size = size;
    p.count = head.count;
    p.defaultEntry = head.defaultEntry;
    const size_t tableEnd = sizeof head + size_t(head.count) * sizeof(PlVcueEntry);
    for (uint32_t i = 0; i < head.count; ++i) {
        const PlVcueEntry e = PlVcueGetEntry(p, i);
        // PlVcueFind's binary search depends on this order, and the strict comparison also refuses
        // duplicate cues.
        if (i > 0 && e.cue <= PlVcueGetEntry(p, i - 1).cue)
            return fail("the entries are not in ascending cue order");
        if (e.flags & ~PL_VCUE_KNOWN_FLAGS)
            return fail("unknown entry flags");
        // The offset is tested first, so size - e.offset cannot go below zero, and no 32-bit sum
        // of offset and size is formed that could wrap.
        if (e.offset < tableEnd || e.offset > size || e.size > size - e.offset)
            return fail("a stream lies outside the package's stream area");
        PlAdxHeader adx;
        const char* adxWhy = nullptr;
        if (PlAdxParseHeader(d + e.offset, e.size, &adx, &adxWhy) != ADXT_ERR_OK)
            return fail(adxWhy);
        if (adx.encoding != 3)
            return fail("a stream is not ADX");
        // Rounds up to whole blocks: 33 samples need 2 blocks, which is 36 bytes per channel.
        const uint64_t blocks = (uint64_t(adx.samples) + kAdxBlockSamples - 1) / kAdxBlockSamples;
        if (adx.dataOffset + blocks * kAdxBlockBytes * uint64_t(adx.channels) > e.size)
            return fail("a stream is shorter than its stated samples");
    }
    *out = p;
    return 1;
}

int PlVcueFind(const PlVcue& p, int cue, PlVcueEntry* out)
{
    // The search range is lo up to but not including hi, so an empty table skips the loop.
    uint32_t lo = 0, hi = p.count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const PlVcueEntry e = PlVcueGetEntry(p, mid);
        if (e.cue == cue) {
            *out = e;
            return 1;
        }
        if (e.cue < cue)
            lo = mid + 1;
        else
            hi = mid;
    }
    // A miss falls back to the default entry, whose index PlVcueOpen has already held below count.
    if (p.defaultEntry < 0)
        return 0;
    *out = PlVcueGetEntry(p, uint32_t(p.defaultEntry));
    return 1;
}
