/*
 * Packs sound cues into one string: a header, a table sorted by cue number, then the streams. Room
 * for the table is reserved first, and an entry is filled in once its stream's offset is known.
 */
#include "tools/contentkit/formats/CkVcue.h"

#include "platform/PlVcue.h"

#include <algorithm>
#include <cstring>

std::string CkMakeVcuePackage(std::vector<CkVcueCue> cues, int defaultCue)
{
    // Sorting puts equal cue numbers side by side, so one look back finds a duplicate, and it
    // makes defaultEntry an index into the table as written.
    std::sort(cues.begin(), cues.end(), [](const CkVcueCue& a, const CkVcueCue& b) { return a.cue < b.cue; });
    int32_t defaultEntry = -1;
    for (size_t i = 0; i < cues.size(); ++i) {
        if (i > 0 && cues[i].cue == cues[i - 1].cue)
            return {};
        if (cues[i].cue == defaultCue)
            defaultEntry = int32_t(i);
    }
    if (defaultCue >= 0 && defaultEntry < 0)
        return {};
    PlVcueHeader head;
    memcpy(head.magic, "VCUE", 4);
    head.version = PL_VCUE_VERSION;
    head.count = uint32_t(cues.size());
    head.defaultEntry = defaultEntry;
    std::string out(sizeof head + cues.size() * sizeof(PlVcueEntry), '\0');
    memcpy(out.data(), &head, sizeof head);
    for (size_t i = 0; i < cues.size(); ++i) {
        out.resize((out.size() + 3) & ~size_t(3), '\0');
        PlVcueEntry e;
        e.cue = cues[i].cue;
        e.flags = cues[i].loop ? PL_VCUE_LOOP : 0;
        e.offset = uint32_t(out.size());
        e.size = uint32_t(cues[i].adx.size());
        memcpy(out.data() + sizeof head + i * sizeof e, &e, sizeof e);
        out += cues[i].adx;
    }
    return out;
}
