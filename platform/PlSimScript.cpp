/*
 * Plays a timed script of switch, analog and coin changes into the simulated baseboard and JVS
 * boards. Text is parsed into entries ordered by update index, and each call of the step function
 * advances a counter and applies the entries that have come due. The entries come from the caller
 * or, on the first step without them, from the file the VARN_SIM_SCRIPT setting names. One mutex
 * guards the entries, the position in them and the counter, which all calls share.
 */
#include "platform/PlSimBoard.h"
#include "platform/PlSimJvs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

struct Script {
    std::mutex lock;
    bool loaded = false;
    std::vector<PlSimScriptEntry> entries;
    // Entries before this index have been handed out; it relies on the entries being sorted by
    // update.
    size_t next = 0;
    uint32_t update = 0;
};

Script& TheScript()
{
    static Script s;
    return s;
}

// One whitespace-separated word of a line; false at the line's end.
bool Word(const std::string& line, size_t* at, std::string* word)
{
    size_t p = line.find_first_not_of(" \t\r", *at);
    if (p == std::string::npos)
        return false;
    size_t e = line.find_first_of(" \t\r", p);
    if (e == std::string::npos)
        e = line.size();
    *word = line.substr(p, e - p);
    *at = e;
    return true;
}

// Base 0 lets strtoul take decimal, 0x hex and leading-zero octal, so 010 reads as 8. The value is
// written only on success.
bool Number(const std::string& line, size_t* at, unsigned long limit, unsigned long* value)
{
    std::string w;
    // strtoul would accept a minus sign and wrap the result, so signs are refused first.
    if (!Word(line, at, &w) || w[0] == '-' || w[0] == '+')
        return false;
    // Overflow shows only in errno: with a 32-bit unsigned long, 4294967296 comes back as
    // 0xFFFFFFFF, which the limit for update indexes would let through.
    errno = 0;
    char* end = nullptr;
    unsigned long v = strtoul(w.c_str(), &end, 0);
    if (errno != 0 || !end || *end != '\0' || v > limit)
        return false;
    *value = v;
    return true;
}

// A blank line succeeds with empty set and the entry untouched. As an example, "10 player 0 1 0x80
// 0x01" gives update 10, board 0, unit 1, value 0x80 and second 1.
bool ParseLine(const std::string& line, PlSimScriptEntry* e, bool* empty)
{
    size_t at = 0;
    std::string kind;
    *empty = false;
    if (!Word(line, &at, &kind)) {
        *empty = true;
        return true;
    }
    // The first word was read only to detect a blank line; it is read again as the update index.
    at = 0;
    unsigned long update, board = 0, unit = 0, value = 0, second = 0;
    if (!Number(line, &at, 0xFFFFFFFFul, &update) || !Word(line, &at, &kind))
        return false;
    *e = PlSimScriptEntry{};
    e->update = static_cast<uint32_t>(update);
    if (kind == "push") {
        e->kind = PlSimScriptEntry::PUSH;
        if (!Number(line, &at, 0xFF, &value))
            return false;
    } else if (kind == "system") {
        e->kind = PlSimScriptEntry::SYSTEM;
        if (!Number(line, &at, PL_SIM_JVS_MAX_CHAIN - 1, &board) || !Number(line, &at, 0xFF, &value))
            return false;
    } else if (kind == "player") {
        e->kind = PlSimScriptEntry::PLAYER;
        if (!Number(line, &at, PL_SIM_JVS_MAX_CHAIN - 1, &board) || !Number(line, &at, 2, &unit) || unit < 1 ||
            !Number(line, &at, 0xFF, &value) || !Number(line, &at, 0xFF, &second))
            return false;
    } else if (kind == "analog") {
        e->kind = PlSimScriptEntry::ANALOG;
        if (!Number(line, &at, PL_SIM_JVS_MAX_CHAIN - 1, &board) || !Number(line, &at, 7, &unit) ||
            !Number(line, &at, 0xFFFF, &value))
            return false;
    } else if (kind == "coin") {
        e->kind = PlSimScriptEntry::COIN;
        if (!Number(line, &at, PL_SIM_JVS_MAX_CHAIN - 1, &board) || !Number(line, &at, 2, &unit) || unit < 1 ||
            !Number(line, &at, 0x3FFF, &value))
            return false;
    } else {
        return false;
    }
    // A word left over refuses the line, so an extra argument is not silently dropped.
    std::string rest;
    if (Word(line, &at, &rest))
        return false;
    e->board = static_cast<uint8_t>(board);
    e->unit = static_cast<uint8_t>(unit);
    e->value = static_cast<uint16_t>(value);
    e->second = static_cast<uint8_t>(second);
    return true;
}

void Apply(const PlSimScriptEntry& e)
{
    switch (e.kind) {
    case PlSimScriptEntry::PUSH: PlSimChipsetSetSwitches(static_cast<uint8_t>(e.value)); break;
    case PlSimScriptEntry::SYSTEM: PlSimJvsSetSystemSwitches(e.board, static_cast<uint8_t>(e.value)); break;
    case PlSimScriptEntry::PLAYER:
        // Scripts count players from 1, this setter from 0.
        PlSimJvsSetPlayerSwitches(e.board, e.unit - 1, static_cast<uint8_t>(e.value), e.second);
        break;
    case PlSimScriptEntry::ANALOG: PlSimJvsSetAnalog(e.board, e.unit, e.value); break;
    case PlSimScriptEntry::COIN: PlSimJvsSetCoin(e.board, e.unit, e.value); break;
    }
}

// Runs with the script's lock held by the step function.
void LoadFromEnvironment(Script& s)
{
    // Set before anything can fail, so a missing or malformed file is tried and reported once, not
    // on every step.
    s.loaded = true;
    const char* path = PlGetSetting("VARN_SIM_SCRIPT");
    if (!path || !*path)
        return;
    std::string text;
    // A missing file is said here; any other refusal (a pipe, a folder, a file over the
    // limit) was said by the read, with the file's name.
    if (!PlReadWholeFile(path, &text, PL_SIM_SCRIPT_LIMIT)) {
        if (errno == ENOENT)
            fprintf(stderr, "VARN_SIM_SCRIPT: cannot read %s: %s\n", path, strerror(errno));
        return;
    }
    std::vector<PlSimScriptEntry> entries;
    int bad = 0;
    if (!PlSimScriptParse(text.data(), text.size(), &entries, &bad)) {
        fprintf(stderr, "VARN_SIM_SCRIPT: %s line %d is not a script line; the script is not used\n", path, bad);
        return;
    }
    s.entries = std::move(entries);
    s.next = 0;
    s.update = 0;
    // From here the desk leaves board 0 alone, even when the file held only comments.
    PlSimJvsSetScripted(true);
}

} // namespace

int PlSimScriptParse(const char* text, size_t size, std::vector<PlSimScriptEntry>* out, int* badLine)
{
    out->clear();
    size_t start = 0;
    int number = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && text[end] != '\n')
            ++end;
        std::string line(text + start, end - start);
        ++number;
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        // Number parses a C string, which would end at a zero byte and hide what follows it.
        // Comments are already cut off, so a zero byte there does no harm.
        if (line.find('\0') != std::string::npos) {
            if (badLine)
                *badLine = number;
            out->clear();
            return 0;
        }
        PlSimScriptEntry e;
        bool empty = false;
        if (!ParseLine(line, &e, &empty)) {
            if (badLine)
                *badLine = number;
            out->clear();
            return 0;
        }
        if (!empty)
            out->push_back(e);
        // Steps over the newline; after a last line without one, start passes size and the loop
        // ends.
        start = end + 1;
    }
    // Applied in index order; lines of one index keep their file order.
    std::stable_sort(out->begin(), out->end(),
                     [](const PlSimScriptEntry& a, const PlSimScriptEntry& b) { return a.update < b.update; });
    return 1;
}

void PlSimScriptSet(const std::vector<PlSimScriptEntry>& entries)
{
    Script& s = TheScript();
    std::lock_guard<std::mutex> lock(s.lock);
    s.loaded = true;
    s.entries = entries;
    // The step function stops at the first entry not yet due, so a caller's unsorted list has to
    // be ordered here.
    std::stable_sort(s.entries.begin(), s.entries.end(),
                     [](const PlSimScriptEntry& a, const PlSimScriptEntry& b) { return a.update < b.update; });
    s.next = 0;
    s.update = 0;
}

void PlSimScriptReset()
{
    Script& s = TheScript();
    std::lock_guard<std::mutex> lock(s.lock);
    // Makes the next step consult the setting again.
    s.loaded = false;
    s.entries.clear();
    s.next = 0;
    s.update = 0;
}

void PlSimScriptStep()
{
    Script& s = TheScript();
    std::vector<PlSimScriptEntry> due;
    {
        std::lock_guard<std::mutex> lock(s.lock);
        if (!s.loaded)
            LoadFromEnvironment(s);
        if (s.entries.empty())
            return;
        // Counted before comparing, so the first step is update 1 and applies entries for both 0
        // and 1.
        ++s.update;
        while (s.next < s.entries.size() && s.entries[s.next].update <= s.update)
            due.push_back(s.entries[s.next++]);
    }
    // Applied from the copy after the lock is released, so the board setters never run under the
    // script's lock.
    for (const PlSimScriptEntry& e : due)
        Apply(e);
}
