// fuzz-libs: contentkit_events
// Script source text: the parser, the checks and the warnings stay inside it, and every script read
// lists as a text that reads back to the same words and labels, and lists the same
// again. The bytes taken as words list and read back the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tools/contentkit/events/CkEventScript.h"

namespace {

void RoundTrip(const CkEventScript& s)
{
    const std::string listing = CkEventListing(s);
    std::vector<CkEventScript> back;
    std::vector<std::string> errors;
    if (!CkParseEventSource(listing, "listing", back, errors) || back.size() != 1) abort();
    const CkEventScript& b = back[0];
    if (b.name != s.name || b.words != s.words || b.labels.size() != s.labels.size()) abort();
    for (size_t i = 0; i < s.labels.size(); ++i) {
        if (b.labels[i].id != s.labels[i].id || b.labels[i].offset != s.labels[i].offset) abort();
    }
    if (CkEventListing(b) != listing) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<CkEventSourceFile> files(1);
    files[0].path = "fuzz.evs";
    std::vector<std::string> errors;
    CkParseEventSource(text, "fuzz.evs", files[0].scripts, errors);
    for (const CkEventScript& s : files[0].scripts) {
        CkCheckEventScript(s, "fuzz.evs", errors, int(size % 20));
        CkEventScriptWarnings(s, "fuzz.evs", errors);
        RoundTrip(s);
    }
    CkEventTableSource(files, errors);

    // The same bytes as a script's words: what forms records reads back from its listing.
    CkEventScript words;
    words.name = "words";
    words.words.resize(size / 4);
    if (!words.words.empty()) std::memcpy(words.words.data(), data, words.words.size() * 4);
    CkCheckEventWords(words.words.data(), words.words.size(), nullptr, 0, 8);
    CkEventSkipWarnings(words.words.data(), words.words.size());
    const std::string listing = CkEventListing(words);
    std::vector<CkEventScript> back;
    if (!CkParseEventSource(listing, "listing", back, errors) || back.size() != 1) abort();
    // Words past the last whole record are only a comment in the listing.
    // (An empty vector's data may be null, which memcmp must not be given.)
    if (back[0].words.size() > words.words.size() ||
        (!back[0].words.empty() &&
         std::memcmp(back[0].words.data(), words.words.data(), back[0].words.size() * 4) != 0))
        abort();
    return 0;
}
