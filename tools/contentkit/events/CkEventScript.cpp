/*
 * Turns the text form of event scripts into arrays of 32-bit words, checks such arrays, lists them
 * as text again and writes the C++ source of the scene tables. A record is a code, an argument
 * count and that many argument words. The parser and the listing both ask PlaceKind what a place
 * holds, which lets a listed record read back to the same words. The checks need the words and
 * labels alone, so they also serve arrays that had no source. Errors gather in the caller's
 * vectors and work goes on, so one run can report many.
 */
#include "tools/contentkit/events/CkEventScript.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "game/stage/events/EventCommands.h"

namespace {

std::string Located(std::string_view file, int line, const std::string& message)
{
    std::string s(file);
    if (line > 0) s += ":" + std::to_string(line);
    return s + ": " + message;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    // The result is a view into the same text, not a copy. Taking '\r' as blank lets files with CR
    // LF line ends, which are read in binary, parse like the others.
    return s;
}

// Compared by hand, because the <cctype> functions follow the locale and are undefined for a
// negative char.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool IsName(std::string_view s)
{
    // WriteScript puts the name into the identifiers EventScript_<name> and EventIndex_<name>, so
    // it may hold only characters that C++ takes there.
    if (s.empty() || IsDigit(s[0])) return false;
    for (char c : s) {
        if (!IsNameChar(c)) return false;
    }
    return true;
}

// A number as written: [+-]digits[.digits][e[+-]digits], or with the digits after the
// point only. `integral` when it has neither point nor exponent.
bool NumberShape(std::string_view s, bool& integral)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    // Digits before and after the point share this count, so "5." and ".5" pass and "." does not.
    // An exponent needs digits of its own: "1e" fails.
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    integral = true;
    if (i < s.size() && s[i] == '.') {
        integral = false;
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        integral = false;
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        size_t e = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++e;
        if (e == 0) return false;
    }
    // Anything left over refuses the text, so "12px" is no number. `integral` means something only
    // when this is true.
    return i == s.size();
}

// from_chars takes no leading '+'.
std::string_view NoPlus(std::string_view s) { return !s.empty() && s[0] == '+' ? s.substr(1) : s; }

bool ParseInt(std::string_view s, int32_t& out)
{
    s = NoPlus(s);
    // from_chars stops quietly at the first character it cannot use, hence the test of r.ptr. On
    // failure `out` keeps the value it had. 2147483648 fails, -2147483648 passes.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

template <typename T> bool ParseReal(std::string_view s, T& out)
{
    s = NoPlus(s);
    // Read straight into T, so a float is rounded once and 1e39 is refused for a float though a
    // double holds it. The finite test is for "inf" and "nan", which from_chars accepts.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// The float nearest to `degrees` in radians, moved by as few steps as needed so that
// the game's truncating conversion gives the angle units the exact degrees give.
float DegreesToRadians(double degrees)
{
    const float nearest = static_cast<float>(degrees * 3.14159265358979323846 / 180.0);
    // 180 degrees are 32768 units, so 90 degrees want 16384 and 1 degree wants 182 (182.04 cut
    // off). A nearest float that lies a hair short of a whole unit would be cut to one unit less.
    const double exact = std::trunc(degrees * 32768.0 / 180.0);
    // Casting a double beyond the int32_t range is undefined, so such angles keep the nearest
    // float. Written as a negated comparison so that a NaN leaves here too.
    if (!(std::fabs(exact) < 2147483647.0)) return nearest;
    const int32_t want = static_cast<int32_t>(exact);
    float f = nearest;
    // Too few units move the float up, too many move it down. When the nearest float is already
    // right the first pass returns it unchanged, and when 64 neighbours do not help it is used as
    // it is.
    const float toward = EventAngleUnits(nearest) < want ? INFINITY : -INFINITY;
    for (int step = 0; step < 64; ++step) {
        if (EventAngleUnits(f) == want) return f;
        f = std::nextafter(f, toward);
    }
    return nearest;
}

// One argument as written, before its place says what it must be.
struct Token {
    enum Sort { Int, Real, Raw, OnOff, Rad, Deg } sort;
    std::string_view text;  // the whole argument
    std::string_view inner; // the number (inside rad() or deg())
    // Set for OnOff and Raw alone. Numbers stay text until TokenWord knows the kind of their
    // place, since "5" is an integer in one and 5.0f in another. The views point into the source
    // text, which must outlive the token.
    uint32_t raw = 0;
};

// Sorts an argument by its looks and leaves the range of numbers to TokenWord. On false `why`
// holds the message and the token's sort must not be used.
bool ReadToken(std::string_view s, Token& t, std::string& why)
{
    t.text = s;
    t.inner = s;
    bool integral = false;
    if (s == "on" || s == "off") {
        t.sort = Token::OnOff;
        t.raw = uint32_t(s == "on" ? kEventKeywordOn : kEventKeywordOff);
        return true;
    }
    if (s.size() > 3 && s.substr(0, 3) == "=0x") {
        const std::string_view hex = s.substr(3);
        const auto r = std::from_chars(hex.data(), hex.data() + hex.size(), t.raw, 16);
        // The length is tested besides the value: "=0x000000001" has nine digits and is refused
        // though it would fit.
        if (hex.size() > 8 || r.ec != std::errc() || r.ptr != hex.data() + hex.size()) {
            why = "'" + std::string(s) + "' is not a raw word (=0x and up to 8 hex digits)";
            return false;
        }
        t.sort = Token::Raw;
        return true;
    }
    // The sort is decided by the prefix and the closing bracket; what stands between must be one
    // plain number, so "deg(90)" and "deg( 90 )" read alike and "deg()" is refused.
    for (const auto& [prefix, sort] : {std::pair{std::string_view("rad("), Token::Rad}, {"deg(", Token::Deg}}) {
        if (s.size() > prefix.size() && s.substr(0, prefix.size()) == prefix && s.back() == ')') {
            t.inner = Trim(s.substr(prefix.size(), s.size() - prefix.size() - 1));
            if (!NumberShape(t.inner, integral)) {
                why = "'" + std::string(s) + "' holds no number";
                return false;
            }
            t.sort = sort;
            return true;
        }
    }
    if (NumberShape(s, integral)) {
        t.sort = integral ? Token::Int : Token::Real;
        return true;
    }
    why = "'" + std::string(s) + "' is not a number, rad(), deg(), on, off or =0x word";
    return false;
}

const char* KindWords(char kind)
{
    // Kinds without a case of their own are called integers, because TokenWord reads them as such;
    // their ranges are left to CheckArgs.
    switch (kind) {
    case 'f': return "a float";
    case 'a': return "an angle";
    case 'o': return "on or off";
    case 'w': return "a word";
    default: return "an integer";
    }
}

// The word a token makes in a place of the given kind.
bool TokenWord(const Token& t, char kind, int32_t& out, std::string& why)
{
    const auto refuse = [&] {
        why = std::string(KindWords(kind)) + ", not " + std::string(t.text);
        return false;
    };
    // A raw word goes into a place of any kind as it stands. It is how a word that has no other
    // text, such as a float that is not finite, can be written; CheckArgs still judges it.
    if (t.sort == Token::Raw) {
        out = int32_t(t.raw);
        return true;
    }
    // Places of kinds 'f' and 'a' hold float bits, 'w' takes either, and the others take integers.
    const bool real = kind == 'f' || kind == 'a';
    switch (t.sort) {
    case Token::OnOff:
        if (kind != 'o' && kind != 'w') return refuse();
        out = int32_t(t.raw);
        return true;
    case Token::Rad:
    case Token::Deg: {
        // An angle in a plain float place is refused, since nothing there would say that it was
        // converted.
        if (kind != 'a' && kind != 'w') return refuse();
        // Radians are read as a float directly, so that a listed float reads back to its bits.
        double degrees = 0;
        float f = 0;
        const bool read = t.sort == Token::Rad ? ParseReal(t.inner, f) : ParseReal(t.inner, degrees);
        if (t.sort == Token::Deg && read) f = DegreesToRadians(degrees);
        if (!read || !std::isfinite(f)) {
            why = "'" + std::string(t.text) + "' is out of range";
            return false;
        }
        // The word holds the float's bits, not its rounded value: 1.0 is stored as 0x3F800000.
        out = int32_t(std::bit_cast<uint32_t>(f));
        return true;
    }
    case Token::Int:
        // "5" stays the integer 5 in an integer or 'w' place and falls through to become 5.0f in a
        // float or angle place. A bare number in an angle place is therefore radians. An 'o' place
        // takes an integer here too, and CheckArgs refuses it later if it is neither keyword.
        if (!real) {
            if (!ParseInt(t.text, out)) {
                why = "'" + std::string(t.text) + "' is out of the 32-bit range";
                return false;
            }
            return true;
        }
        [[fallthrough]];
    case Token::Real: {
        if (!real && kind != 'w') return refuse();
        float f = 0;
        if (!ParseReal(t.text, f)) {
            why = "'" + std::string(t.text) + "' is out of the float range";
            return false;
        }
        out = int32_t(std::bit_cast<uint32_t>(f));
        return true;
    }
    case Token::Raw: break;
    }
    return refuse();
}

// Splits "a, b, c" at the commas; false on an empty argument.
bool SplitArgs(std::string_view s, std::vector<std::string_view>& out)
{
    out.clear();
    // Nothing after the command means no arguments, not one empty argument. "1,,2" and "1, 2," do
    // hold an empty one and fail.
    if (Trim(s).empty()) return true;
    size_t start = 0;
    for (;;) {
        const size_t comma = s.find(',', start);
        const std::string_view arg = Trim(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (arg.empty()) return false;
        out.push_back(arg);
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

// "2", "2 or 5", "2 to 4": the counts a form takes.
std::string CountsText(uint64_t counts)
{
    std::vector<std::pair<int, int>> runs;
    // Bit n set means that n arguments are taken. 0x1C has bits 2, 3 and 4, which join into one
    // run, "2 to 4"; 0x24 has bits 2 and 5, two runs, "2 or 5".
    for (int n = 0; n < 64; ++n) {
        if ((counts >> n & 1) == 0) continue;
        if (!runs.empty() && runs.back().second == n - 1) runs.back().second = n;
        else runs.push_back({n, n});
    }
    std::string s;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (i > 0) s += " or ";
        s += std::to_string(runs[i].first);
        if (runs[i].second != runs[i].first) s += " to " + std::to_string(runs[i].second);
    }
    return s;
}

std::string CommandText(int32_t code)
{
    const char* name = EventCommandName(code);
    // A code without a name is written "#<code>", which the parser takes in a command's place.
    return name != nullptr ? std::string(name) : "#" + std::to_string(code);
}

// A float as the shortest text that reads back to the same bits, always with a point
// or an exponent so that it reads as a float.
std::string FloatText(float f)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    std::string s(buf, r.ptr);
    // Without the point 5.0f would be listed as "5", and a 'w' place would read that back as the
    // integer 5. Must be given a finite value, as "inf" would get a ".0" as well.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string RawText(int32_t w)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "=0x%08X", uint32_t(w));
    return buf;
}

// A word in a place of the given kind, as the parser reads it back.
std::string WordText(int32_t w, char kind)
{
    // The same bits seen as a float. Infinities and NaNs have no number text that the parser
    // takes, so float and angle places list them as raw words.
    const float f = std::bit_cast<float>(uint32_t(w));
    switch (kind) {
    case 'f': return std::isfinite(f) ? FloatText(f) : RawText(w);
    case 'a': return std::isfinite(f) ? "rad(" + FloatText(f) + ")" : RawText(w);
    case 'o':
        if (w == kEventKeywordOn) return "on";
        if (w == kEventKeywordOff) return "off";
        return std::to_string(w);
    case 'w': {
        // Data words carry both integers and floats; a word that reads as a float of
        // plain size is shown as one.
        if (w == int32_t(0x80000000u)) return "-0.0";
        // The word 600 is a subnormal float and is listed as an integer, as is -1, whose bits are
        // a NaN; 0x3F800000 is listed as "1.0". A wrong guess spoils the looks alone: either text
        // reads back to the same bits.
        const float a = std::fabs(f);
        if (std::isnormal(f) && a >= 1e-6f && a <= 1e7f) return FloatText(f);
        return std::to_string(w);
    }
    default: return std::to_string(w);
    }
}

// The kinds of a record's arguments as its form gives them: 'w' where the record
// takes no form (unknown code or selector) beyond a selector.
char PlaceKind(int32_t code, int argc, const int32_t* args, int i)
{
    // The form is chosen with the arguments themselves, so args[0] must hold the selector's word
    // before the other places are asked. A selector that no form knows still gets kind 'k', which
    // leaves it to CheckArgs to name.
    if (const EventForm* form = EventFormOf(code, argc, args)) return EventArgKind(*form, i);
    const EventCommandRow* row = EventCommand(code);
    if (row != nullptr && row->forms != nullptr && i == 0) return 'k';
    return 'w';
}

struct Record {
    // A view of one record: `offset` is the word its code stands at, and `args` points into the
    // word array, which must outlive the record and must not grow meanwhile.
    int offset;
    int32_t code;
    int32_t argc;
    const int32_t* args;
};

// "WAIT 269, 600, 1": a record as the parser reads it back.
std::string RecordText(const Record& r)
{
    std::string out = CommandText(r.code);
    for (int i = 0; i < r.argc; ++i) {
        out += i == 0 ? " " : ", ";
        // Goes through the same PlaceKind as the parser; a kind decided differently here would
        // list a word that reads back as another.
        out += WordText(r.args[i], PlaceKind(r.code, r.argc, r.args, i));
    }
    return out;
}

// The records of a word array, as far as they form records; `tail` is the offset of
// the first word that does not.
std::vector<Record> Records(const int32_t* words, size_t count, size_t& tail)
{
    std::vector<Record> out;
    size_t at = 0;
    while (at + 2 <= count) {
        const int32_t argc = words[at + 1];
        // The loop's condition keeps count - at - 2 from wrapping below zero. A count that is
        // negative or reaches past the end stops the walk, since the start of the next record can
        // no longer be known. Counts of 2 and 0 give records at words 0 and 4 and a tail of 6.
        if (argc < 0 || size_t(argc) > count - at - 2) break;
        out.push_back({int(at), words[at], argc, words + at + 2});
        at += 2 + size_t(argc);
    }
    tail = at;
    return out;
}

void CheckArgs(const Record& r, int sceneRows, std::vector<CkEventFault>& faults)
{
    // The tests go from coarse to fine, and each level returns when it fails: without a command
    // there is no form, without a form no allowed counts, and without a right count the kinds of
    // the places mean nothing. Within the arguments each bad one is reported.
    const auto fault = [&](const std::string& m) { faults.push_back({r.offset, m}); };
    const EventCommandRow* row = EventCommand(r.code);
    if (row == nullptr || row->use != EventCodeUse::Command) {
        fault("code " + std::to_string(r.code) + " has no command");
        return;
    }
    const std::string name = row->name;
    const EventForm* form = EventFormOf(r.code, r.argc, r.args);
    if (form == nullptr) {
        if (r.argc == 0) fault(name + " needs its kind as the first argument");
        else fault(name + " has no kind " + std::to_string(r.args[0]));
        return;
    }
    const std::string title = form->selector != 0 ? name + " " + std::to_string(form->selector) : name;
    if (!EventFormTakes(*form, r.argc)) {
        fault(title + " takes " + CountsText(form->counts) + " arguments, not " + std::to_string(r.argc));
        return;
    }
    for (int i = 0; i < r.argc; ++i) {
        const char kind = EventArgKind(*form, i);
        const int32_t w = r.args[i];
        const std::string where = "argument " + std::to_string(i + 1) + " of " + title + ": ";
        if (!EventArgFits(kind, w)) {
            // EventArgFits decides and these cases only word the fault, so a range changed there
            // must be changed in the text here.
            switch (kind) {
            case 'o': fault(where + "on or off, not " + std::to_string(w)); break;
            case 'v': fault(where + "variable " + std::to_string(w) + " is outside 0..9"); break;
            case 'p': fault(where + "check point " + std::to_string(w) + " is outside 0..39"); break;
            case 'b': fault(where + "branch " + std::to_string(w) + " is not 290..293"); break;
            case 'z': fault(where + std::to_string(w) + " is neither 296 (always) nor 297 (two players)"); break;
            case 'l': fault(where + std::to_string(w) + " is not 268"); break;
            case 's': fault(where + "catch-wait kind " + std::to_string(w) + " is not 278..280"); break;
            case 'd': fault(where + "swing-rate destination " + std::to_string(w) + " is not 317 or 318"); break;
            case 'r': fault(where + "swing-rate source " + std::to_string(w) + " is not 316..318"); break;
            case 'e': fault(where + "zako type " + std::to_string(w) + " is outside 0..32"); break;
            case 'x': fault(where + "boss type " + std::to_string(w) + " is outside 33..38"); break;
            case 't': fault(where + "enemy type " + std::to_string(w) + " is outside 0..38"); break;
            case 'j': fault(where + "prop kind " + std::to_string(w) + " is outside 0..42"); break;
            case 'q': fault(where + "layout row " + std::to_string(w) + " is outside 0..26"); break;
            default: fault(where + std::to_string(w) + " does not fit"); break;
            }
            continue;
        }
        // Finiteness is asked of 'f' and 'a' places alone, since a 'w' word may carry any bits.
        // The angle is scaled in double so that the product cannot overflow: 2^31 units are
        // reached at 65536 times pi, about 205887 radians.
        const float f = std::bit_cast<float>(uint32_t(w));
        if ((kind == 'f' || kind == 'a') && !std::isfinite(f)) fault(where + RawText(w) + " is not a finite float");
        else if (kind == 'a' && !(std::fabs(double(f) * 32768.0 / double(kEventPi)) < 2147483648.0))
            fault(where + "angle " + FloatText(f) + " is beyond the angle units' range");
    }
    // Runs after the count test, as it reads the second argument. Rows count from 0, so a table of
    // 8 takes 0 to 7; a `sceneRows` of 0 turns the test off for scripts that belong to no stage
    // table.
    if ((r.code == EVENT_SCENECHANGE || r.code == EVENT_NEXTSCENE) && sceneRows > 0 &&
        (r.args[1] < 0 || r.args[1] >= sceneRows))
        fault(name + " to scene " + std::to_string(r.args[1]) + ", not a row of the table (" + std::to_string(sceneRows) +
              " rows)");
}

bool Halts(int32_t code)
{
    // A code without a row does not count as waiting, so that an unknown command cannot hide an
    // endless loop.
    const EventCommandRow* row = EventCommand(code);
    return row != nullptr && (row->waits == EventWaits::Yes || row->waits == EventWaits::Stops);
}

// Whether every way from the LOOP at records[loop] to the LOOPEND at records[end]
// passes a record that waits or stops. IF blocks do not nest: every IF starts a block
// afresh. A block closed inside the loop guarantees a wait only when it has an ELSE
// and a wait in each branch; the branch that holds the LOOPEND counts from its start.
bool LoopWaits(const std::vector<Record>& records, size_t loop, size_t end)
{
    // `branchWaits` speaks of the branch being read, `allBranchesWait` of the finished branches of
    // the block. LOOP, IF, WAIT, ELSE, WAIT, ENDIF, LOOPEND is proven at the ENDIF; without the
    // ELSE a false condition would pass both waits, and the answer is false.
    bool inBlock = false, blockElse = false, branchWaits = false, allBranchesWait = true;
    for (size_t i = loop + 1; i < end; ++i) {
        const int32_t code = records[i].code;
        if (code == EVENT_IF) {
            // An IF inside an open block ends that block without an ENDIF, so it is judged here
            // just as an ENDIF would judge it, before the state starts afresh.
            if (inBlock && blockElse && allBranchesWait && branchWaits) return true;
            inBlock = true, blockElse = false, branchWaits = false, allBranchesWait = true;
        } else if (code == EVENT_ELSEIF || code == EVENT_ELSE) {
            // The LOOP sat in a branch of a block: the rest of the block, LOOPEND
            // included, is skipped on the way from it.
            if (!inBlock) return true;
            // The branch that ends here is added to the tally, and the next one starts with no
            // wait seen.
            allBranchesWait = allBranchesWait && branchWaits;
            branchWaits = false;
            if (code == EVENT_ELSE) blockElse = true;
        } else if (code == EVENT_ENDIF) {
            // A block that fails this test proves nothing, but the loop may still wait after it,
            // so the walk goes on.
            if (inBlock && blockElse && allBranchesWait && branchWaits) return true;
            inBlock = false;
        } else if (Halts(code)) {
            // Outside a block each way round the loop passes this record, which settles it; inside
            // one it settles its own branch alone.
            if (!inBlock) return true;
            branchWaits = true;
        }
    }
    // The LOOPEND lies in the branch that was open last: that branch's records before it run.
    return inBlock && branchWaits;
}

// The last record must be reached outside any IF block: under a false condition (or
// after a branch that ran) the interpreter steps over it and runs past the script.
// Only an ENDIF clears the flag, so the last of the block records before it must be one.
void CheckBlockEnd(const std::vector<Record>& records, std::vector<CkEventFault>& faults)
{
    // The index is lowered after the comparison and then used less one, so the walk starts at the
    // record before the last and ends at the first; a script of one record has nothing to walk.
    // The test below relies on the four block codes being one run of numbers from EVENT_IF to
    // EVENT_ENDIF.
    for (size_t i = records.size(); i-- > 1;) {
        const Record& r = records[i - 1];
        if (r.code < EVENT_IF || r.code > EVENT_ENDIF) continue;
        if (r.code != EVENT_ENDIF)
            faults.push_back({records.back().offset, "the last record lies in the block of the " + CommandText(r.code) +
                                                         " at word " + std::to_string(r.offset) + ": no ENDIF closes it"});
        return;
    }
}

void CheckLoops(const std::vector<Record>& records, std::vector<CkEventFault>& faults)
{
    // A LOOP belongs to the next LOOPEND. When another LOOP comes first, that later one owns the
    // LOOPEND and the earlier is passed over, as is a LOOP that no LOOPEND follows.
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].code != EVENT_LOOP) continue;
        size_t end = i + 1;
        while (end < records.size() && records[end].code != EVENT_LOOPEND && records[end].code != EVENT_LOOP) ++end;
        if (end == records.size() || records[end].code != EVENT_LOOPEND) continue;
        if (!LoopWaits(records, i, end))
            faults.push_back({records[i].offset, "nothing waits between this LOOP and its LOOPEND at word " +
                                                     std::to_string(records[end].offset)});
    }
}

// Whether the event skip's run-ahead stops at the record: where a cut scene ends, or a
// command whose skipping form waits (NEXTSCENE, the waits on the boss, a catch, the
// camera, the players, and kinds that wait for nothing).
bool StopsSkip(const Record& r)
{
    switch (r.code) {
    case EVENT_HALT:
    case EVENT_END:
    case EVENT_ALLCLEAR:
    case EVENT_HOLDEND:
    case EVENT_SCENECHANGE:
    case EVENT_NEXTSCENE:
    case EVENT_FINISH: return true;
    case EVENT_WAIT: {
        if (r.argc < 1) return true;
        const int32_t kind = r.args[0];
        // The kinds the run-ahead passes are 261 to 265, 267, 269, 270, 276 and 277; every other
        // kind stops it. "WAIT 269, 600, 1" is passed, so a loop that waits by it alone gets the
        // warning.
        return kind == 266 || kind == 268 || kind < 261 || kind > 277 || (kind >= 271 && kind <= 275);
    }
    default: return false;
    }
}

void CheckSkipLoops(const std::vector<Record>& records, std::vector<CkEventFault>& warnings)
{
    // Follows the records in written order, whatever way the script would run. HOLDEND itself
    // stops a skip, so a loop that reaches past the end of its hold section is not warned about.
    bool hold = false;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].code == EVENT_HOLDSTART) hold = true;
        if (records[i].code == EVENT_HOLDEND) hold = false;
        if (!hold || records[i].code != EVENT_LOOP) continue;
        size_t end = i + 1;
        bool stops = false;
        for (; end < records.size() && records[end].code != EVENT_LOOPEND && records[end].code != EVENT_LOOP; ++end)
            if (StopsSkip(records[end])) stops = true;
        if (end == records.size() || records[end].code != EVENT_LOOPEND || stops) continue;
        warnings.push_back({records[i].offset, "an event skip in this hold section comes back to this LOOP (its LOOPEND at word " +
                                                   std::to_string(records[end].offset) +
                                                   ") without a record that ends it, and stops here"});
    }
}

// A multi-instance prop walks its entry records as one packed run that starts right
// after its template, each as long as its template's kind reads them: 14 arguments for
// the motion prop (kind 7), 11 for the crowds (kinds 4 and 5). Its end record makes
// the prop of the last template, so one must come before it.
void CheckMultiEntries(const std::vector<Record>& records, std::vector<CkEventFault>& faults)
{
    // The kind of the last template, which sets the length of the entries after it. -1 stands for
    // no template yet or one without a second argument.
    int32_t kind = -1;
    bool open = false;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (r.code == EVENT_ARTICLECREATEMULTI) {
            kind = r.argc > 1 ? r.args[1] : -1;
            open = true;
        } else if (r.code == EVENT_ARTICLECREATEMULTIEND) {
            if (!open) faults.push_back({r.offset, "ARTICLECREATEMULTIEND without an ARTICLECREATEMULTI before it"});
            open = false;
        } else if (r.code == EVENT_ARTICLEMULTIENTRY) {
            // Looks one record back, because the run must have no gap: in template, entry, entry,
            // WAIT, entry the last entry is a fault although the template is still open.
            const int32_t before = i > 0 ? records[i - 1].code : -1;
            if (!open || (before != EVENT_ARTICLECREATEMULTI && before != EVENT_ARTICLEMULTIENTRY)) {
                faults.push_back({r.offset, "ARTICLEMULTIENTRY not in the run of entries right after an ARTICLECREATEMULTI"});
                continue;
            }
            // Other kinds give -1, and the length of their entries is not tested here.
            const int want = kind == 7 ? 14 : kind == 4 || kind == 5 ? 11 : -1;
            if (want >= 0 && r.argc != want)
                faults.push_back({r.offset, "ARTICLEMULTIENTRY of a kind-" + std::to_string(kind) + " prop takes " +
                                                std::to_string(want) + " arguments, not " + std::to_string(r.argc)});
        }
    }
}

// The parser; with `implicitScript` a record or label before any `script` statement
// opens a script of that name.
bool ParseText(std::string_view text, std::string_view file, std::vector<CkEventScript>& out,
               std::vector<std::string>& errors, const char* implicitScript)
{
    // The caller's vector may already hold errors of other files, so success is told by whether
    // this call added one.
    const size_t errorsBefore = errors.size();
    // Points into `out`, whose push_back can move the scripts, so it is taken anew after each one.
    CkEventScript* script = nullptr;
    // A label marks the next record, so it waits here until that record is accepted and its offset
    // is known. Several labels may wait for the same record.
    std::vector<int32_t> pendingLabels;
    std::set<std::string> names;
    // Names already in `out` count too, so a second call on the same vector still finds a script
    // given twice.
    for (const CkEventScript& s : out) names.insert(s.name);
    const auto flushLabels = [&] {
        if (script == nullptr) return;
        for (int32_t id : pendingLabels) script->labels.push_back({id, int32_t(script->words.size())});
        pendingLabels.clear();
    };
    std::vector<std::string_view> argTexts;
    int line = 0;
    size_t pos = 0;
    // With <= a last line without a line feed is read as well: its end is text.size(), and `pos`
    // then moves one past that and ends the loop.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view s = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++line;
        const auto error = [&](const std::string& m) { errors.push_back(Located(file, line, m)); };
        // A label or record needs a script to go into.
        const auto inScript = [&](const char* what) {
            // Opened only while `out` is empty, so a text gets one implicit script at most, and a
            // real one before it rules it out.
            if (script == nullptr && implicitScript != nullptr && out.empty()) {
                out.push_back({implicitScript, {}, {}, 0, {}});
                script = &out.back();
            }
            if (script == nullptr) error(std::string(what) + " before any 'script' statement");
            return script != nullptr;
        };
        // Cut before anything else is looked at, so a ';' starts a comment wherever it stands in
        // the line.
        if (const size_t c = s.find(';'); c != std::string_view::npos) s = s.substr(0, c);
        s = Trim(s);
        if (s.empty()) continue;
        if (s.find('\0') != std::string_view::npos) {
            error("a NUL byte in the line");
            continue;
        }
        size_t split = 0;
        while (split < s.size() && s[split] != ' ' && s[split] != '\t') ++split;
        const std::string_view head = s.substr(0, split);
        const std::string_view rest = Trim(s.substr(split));
        if (head == "script") {
            // Must run before `script` changes: labels still waiting belong to the script that
            // ends here. They get the offset just past its last record, which CkCheckEventWords
            // then reports as marking none.
            flushLabels();
            if (!IsName(rest)) {
                error("'script' wants a name of letters, digits and _");
                // Closes the script before, so that the records under the bad name do not end up
                // in it.
                script = nullptr;
                continue;
            }
            // Reported, but the script is still opened, so that its own lines are read and their
            // errors shown as well.
            if (!names.insert(std::string(rest)).second) error("script " + std::string(rest) + " is given twice");
            out.push_back({std::string(rest), {}, {}, line, {}});
            script = &out.back();
            continue;
        }
        if (head == "label") {
            int32_t id = 0;
            if (!ParseInt(rest, id)) {
                error("'label' wants an integer id");
                continue;
            }
            if (!inScript("label")) continue;
            pendingLabels.push_back(id);
            continue;
        }
        // A record: [OFFSET:] COMMAND args
        std::string_view body = s;
        int32_t written = -1;
        // The offset is optional; the listing writes it, and a listed text can be parsed again.
        if (!head.empty() && IsDigit(head[0]) && head.back() == ':') {
            if (!ParseInt(head.substr(0, head.size() - 1), written)) {
                error("'" + std::string(head) + "' is no word offset");
                continue;
            }
            body = rest;
        }
        size_t nameEnd = 0;
        while (nameEnd < body.size() && body[nameEnd] != ' ' && body[nameEnd] != '\t') ++nameEnd;
        const std::string_view command = body.substr(0, nameEnd);
        int32_t code = -1;
        if (!command.empty() && command[0] == '#') {
            // Any integer is taken as a code here; a code without a command is found by CheckArgs
            // and not by the parser.
            if (!ParseInt(command.substr(1), code)) {
                error("'" + std::string(command) + "' is no code");
                continue;
            }
        } else {
            code = EventCodeOfName(command);
            if (code < 0) {
                error(command.empty() ? std::string("a record without command") : "unknown command " + std::string(command));
                continue;
            }
        }
        if (!inScript("record")) continue;
        if (!SplitArgs(body.substr(nameEnd), argTexts)) {
            error("an empty argument");
            continue;
        }
        std::vector<Token> tokens(argTexts.size());
        bool ok = true;
        for (size_t i = 0; i < argTexts.size() && ok; ++i) {
            std::string why;
            if (!ReadToken(argTexts[i], tokens[i], why)) {
                error("argument " + std::to_string(i + 1) + ": " + why);
                ok = false;
            }
        }
        if (!ok) continue;
        // The selector first: it decides the kinds of the rest.
        std::vector<int32_t> args(tokens.size());
        const int argc = int(tokens.size());
        const EventCommandRow* row = EventCommand(code);
        if (argc > 0 && row != nullptr && row->forms != nullptr) {
            std::string why;
            if (!TokenWord(tokens[0], 'k', args[0], why)) {
                error("argument 1 of " + CommandText(code) + ": " + why);
                continue;
            }
        }
        // Goes over the selector once more, now with the kind its form gives it. The places after
        // i still hold 0 when PlaceKind looks at them, so the form may hang on the selector and
        // the count, not on later arguments.
        for (int i = 0; i < argc && ok; ++i) {
            std::string why;
            if (!TokenWord(tokens[size_t(i)], PlaceKind(code, argc, args.data(), i), args[size_t(i)], why)) {
                error("argument " + std::to_string(i + 1) + " of " + CommandText(code) + ": " + why);
                ok = false;
            }
        }
        if (!ok) continue;
        // Reached only when the whole record has been read, so labels before a refused record stay
        // waiting and go to the next good one.
        flushLabels();
        // Guards against records added or dropped under written offsets: "WAIT 269, 600, 1" fills
        // five words, so after it at word 0 the next record must say 5 or nothing.
        if (written >= 0 && written != int32_t(script->words.size())) {
            error("offset " + std::to_string(written) + " written, the record is at word " +
                  std::to_string(script->words.size()));
            continue;
        }
        script->words.push_back(code);
        script->words.push_back(argc);
        script->words.insert(script->words.end(), args.begin(), args.end());
        // One entry for each record, in the same order in which Records finds them;
        // CkCheckEventScript pairs the two by index.
        script->recordLines.push_back(line);
    }
    flushLabels();
    return errors.size() == errorsBefore;
}

} // namespace

// Passes no implicit name, so source files must open each script with a 'script' statement.
bool CkParseEventSource(std::string_view text, std::string_view file, std::vector<CkEventScript>& out,
                        std::vector<std::string>& errors)
{
    return ParseText(text, file, out, errors, nullptr);
}

std::vector<CkEventFault> CkCheckEventWords(const int32_t* words, size_t count, const EventLabel* labels,
                                            size_t labelCount, int sceneRows)
{
    // A fault carries the word offset of its record, or -1 when it concerns the script as a whole.
    // Words past a broken record are reported once, and the records before them are still checked.
    std::vector<CkEventFault> faults;
    size_t tail = 0;
    const std::vector<Record> records = Records(words, count, tail);
    if (tail != count)
        faults.push_back({int(tail), "words " + std::to_string(tail) + " to " + std::to_string(count - 1) +
                                         " form no record (count beyond the script's end or below 0)"});
    for (const Record& r : records) CheckArgs(r, sceneRows, faults);
    if (records.empty()) faults.push_back({-1, "the script has no records"});
    else if (const int32_t last = records.back().code; last != EVENT_END && last != EVENT_HALT && last != EVENT_FINISH)
        faults.push_back({records.back().offset, "the last record is " + CommandText(last) + ", not END, HALT or FINISH"});
    CheckBlockEnd(records, faults);
    CheckLoops(records, faults);
    CheckMultiEntries(records, faults);

    std::set<int> starts;
    // A label must mark the first word of a record: an offset inside one would make the
    // interpreter take an argument for a code.
    for (const Record& r : records) starts.insert(r.offset);
    bool seen[3] = {false, false, false};
    for (size_t i = 0; i < labelCount; ++i) {
        const EventLabel& l = labels[i];
        const std::string title = "label " + std::to_string(l.id);
        if (l.id < 0 || l.id > 2) faults.push_back({-1, title + " is none of 0, 1, 2"});
        else if (seen[l.id]) faults.push_back({-1, title + " is given twice"});
        else seen[l.id] = true;
        if (starts.count(l.offset) == 0) faults.push_back({-1, title + " at word " + std::to_string(l.offset) + " marks no record"});
    }
    // Each of the labels 0, 1 and 2 must be given, and the loop above lets each be given just
    // once. Two of them may mark the same record.
    for (int id = 0; id < 3; ++id) {
        if (!seen[id]) faults.push_back({-1, "label " + std::to_string(id) + " is missing"});
    }
    return faults;
}

bool CkCheckEventScript(const CkEventScript& script, std::string_view file, std::vector<std::string>& errors,
                        int sceneRows)
{
    const std::vector<CkEventFault> faults =
        CkCheckEventWords(script.words.data(), script.words.size(), script.labels.data(), script.labels.size(), sceneRows);
    // Offsets to source lines, through the records in order.
    std::map<int, int> lines;
    size_t tail = 0;
    const std::vector<Record> records = Records(script.words.data(), script.words.size(), tail);
    // The parser notes one line for each record, so index i means the same record in both. The
    // second bound covers scripts that were filled without lines.
    for (size_t i = 0; i < records.size() && i < script.recordLines.size(); ++i) lines[records[i].offset] = script.recordLines[i];
    for (const CkEventFault& f : faults) {
        const auto at = lines.find(f.offset);
        // Faults with offset -1, and those at words that form no record, are not in the map and
        // are shown at the 'script' statement's line.
        errors.push_back(Located(file, at != lines.end() ? at->second : script.line, "script " + script.name + ": " + f.message));
    }
    return faults.empty();
}

// Kept apart from the faults: a script with these warnings still passes CkCheckEventScript.
std::vector<CkEventFault> CkEventSkipWarnings(const int32_t* words, size_t count)
{
    size_t tail = 0;
    std::vector<CkEventFault> warnings;
    CheckSkipLoops(Records(words, count, tail), warnings);
    return warnings;
}

void CkEventScriptWarnings(const CkEventScript& script, std::string_view file, std::vector<std::string>& warnings)
{
    size_t tail = 0;
    const std::vector<Record> records = Records(script.words.data(), script.words.size(), tail);
    // The same pairing of records and lines as in CkCheckEventScript, so a warning too points at
    // its source line.
    std::map<int, int> lines;
    for (size_t i = 0; i < records.size() && i < script.recordLines.size(); ++i) lines[records[i].offset] = script.recordLines[i];
    for (const CkEventFault& w : CkEventSkipWarnings(script.words.data(), script.words.size())) {
        const auto at = lines.find(w.offset);
        warnings.push_back(Located(file, at != lines.end() ? at->second : script.line, "warning: script " + script.name + ": " + w.message));
    }
}

std::string CkEventListing(std::string_view name, const int32_t* words, size_t count, const EventLabel* labels,
                           size_t labelCount)
{
    std::string out = "script " + std::string(name) + "\n";
    size_t tail = 0;
    const std::vector<Record> records = Records(words, count, tail);
    // Keeps a label from being listed twice and shows at the end which ones matched no record.
    std::vector<bool> placed(labelCount, false);
    const auto labelsAt = [&](int offset) {
        for (size_t i = 0; i < labelCount; ++i) {
            if (!placed[i] && labels[i].offset == offset) {
                out += "label " + std::to_string(labels[i].id) + "\n";
                placed[i] = true;
            }
        }
    };
    char offsetText[16];
    for (const Record& r : records) {
        labelsAt(r.offset);
        // The parser trims the leading blanks and compares the number with the record's place, so
        // the listing can be read back as it is.
        std::snprintf(offsetText, sizeof offsetText, "%5d: ", r.offset);
        out += offsetText + RecordText(r) + "\n";
    }
    // A label just past the last record is listed there and reads back to the same offset. When
    // words are left over that cannot be said in records, so they go into a ';' comment, which the
    // parser skips.
    if (tail == count) labelsAt(int(count));
    else {
        out += "; words " + std::to_string(tail) + " on form no record:";
        for (size_t i = tail; i < count; ++i) out += " " + RawText(words[i]);
        out += "\n";
    }
    for (size_t i = 0; i < labelCount; ++i) {
        if (!placed[i])
            out += "; label " + std::to_string(labels[i].id) + " at word " + std::to_string(labels[i].offset) +
                   " marks no record\n";
    }
    return out;
}

std::string CkEventListing(const CkEventScript& script)
{
    return CkEventListing(script.name, script.words.data(), script.words.size(), script.labels.data(),
                          script.labels.size());
}

// Takes a source that may leave out the 'script' statement and must hold one script. `errors` is
// written anew on each call, one message a line, and `out` is changed only on success.
bool CkAssembleEventScript(std::string_view source, CkEventScript& out, std::string& errors, bool check)
{
    std::vector<CkEventScript> scripts;
    std::vector<std::string> messages;
    bool ok = ParseText(source, "fixture", scripts, messages, "fixture");
    if (ok && scripts.size() != 1) {
        messages.push_back("fixture: " + std::to_string(scripts.size()) + " scripts, not one");
        ok = false;
    }
    if (ok && check) ok = CkCheckEventScript(scripts[0], "fixture", messages);
    errors.clear();
    for (const std::string& m : messages) errors += m + "\n";
    if (ok) out = std::move(scripts[0]);
    return ok;
}

const std::vector<CkEventTable>& CkEventTables()
{
    // The order matters: a scene change names its target by row number, counted from 0, so moving
    // a name changes which scene is meant. The last table is the one outside the stages, which
    // CkEventTableSource tells by its place. A name may stand in one row only, as each row with a
    // source writes its arrays.
    static const std::vector<CkEventTable> tables = {
        {"EventData_St01",
         {"stage01_intro", "stage0101", "stage0101F", "stage0101S", "stage0102L", "stage0102R", "stage0103",
          "stage01_boss"}},
        {"EventData_St02",
         {"stage0201", "stage0202F", "stage0202S", "stage0203", "stage0204L", "stage0204R", "stage0205", "stage0206F",
          "stage0206S", "stage0207", "stage0208", "stage02_boss", "stage0205_new", "stage0206F_new", "stage0206S_new",
          "stage0207_new", "stage0208_new"}},
        {"EventData_St03",
         {"stage0301", "stage0301B", "stage0302F", "stage0302S", "stage0303L", "stage0303R", "stage0304L",
          "stage0304R", "stage0305", "stage03_boss"}},
        {"EventData_St04", {"stage0401", "stage0402L", "stage0402R", "stage0403", "stage04_boss"}},
        {"EventData_St05", {"stage0501", "stage0502", "stage0503", "stage0504F", "stage0504S", "stage0505", "stage05_boss"}},
        {"EventData_St06", {"stage0601", "stage0602", "stage0603", "stage0604", "stage06_item", "stage06_boss", "stage06_item2"}},
        {"EventData_Etc", {"test_load", "test_enemy", "test_have_enemy"}},
        {"g_ExtraEventData", {"tutorial", "advertise", "ending"}},
    };
    return tables;
}

namespace {

// The script of a scene row that has no source: a stage scene that does nothing and
// ends.
constexpr std::string_view kStandInSource = "script standin\n"
                                            "label 0\nlabel 1\nSELECTINIT 0\n"
                                            "label 2\nSCENEINIT 0\nEND\n";

void WriteScript(const CkEventScript& s, std::string& out)
{
    // A const array at namespace scope is private to its source file in C++ unless it is declared
    // extern, hence the word on a definition.
    out += "extern const int32_t EventScript_" + s.name + "[" + std::to_string(s.words.size()) + "] = {\n";
    size_t tail = 0;
    // Writes whole records, so the array matches its stated size only when all words form records,
    // as those of the parser do. The text after each line is its listing.
    for (const Record& r : Records(s.words.data(), s.words.size(), tail)) {
        std::string line = "    ";
        for (int i = 0; i < 2 + r.argc; ++i) line += std::to_string(s.words[size_t(r.offset + i)]) + ", ";
        out += line + "// " + std::to_string(r.offset) + ": " + RecordText(r) + "\n";
    }
    out += "};\nextern const EventLabel EventIndex_" + s.name + "[" + std::to_string(s.labels.size()) + "] = {";
    for (size_t i = 0; i < s.labels.size(); ++i)
        out += (i == 0 ? "" : ", ") + std::string("{") + std::to_string(s.labels[i].id) + ", " +
               std::to_string(s.labels[i].offset) + "}";
    out += "};\n\n";
}

} // namespace

std::string CkEventTableSource(const std::vector<CkEventSourceFile>& files, std::vector<std::string>& errors)
{
    struct Found {
        const CkEventSourceFile* file;
        const CkEventScript* script;
    };
    // Holds pointers into `files`, which stays unchanged through the call. A second script of the
    // same name is reported and the first is kept.
    std::map<std::string, Found> byName;
    for (const CkEventSourceFile& f : files) {
        for (const CkEventScript& s : f.scripts) {
            const auto [at, fresh] = byName.insert({s.name, {&f, &s}});
            if (!fresh)
                errors.push_back(Located(f.path, s.line, "script " + s.name + " is also in " + at->second.file->path));
        }
    }
    std::vector<CkEventScript> standIn;
    std::vector<std::string> standInErrors;
    // Makes 8 words: SELECTINIT 0 at word 0, SCENEINIT 0 at 3 and END at 6. Labels 0 and 1 mark
    // word 0 and label 2 marks word 3.
    CkParseEventSource(kStandInSource, "stand-in", standIn, standInErrors);
    errors.insert(errors.end(), standInErrors.begin(), standInErrors.end());

    std::string out = "// Written by tools/evtasm from the event script sources; edit those, not this.\n"
                      "#include \"game/stage/events/EventData.h\"\n\n";
    // Written before the tables, whose rows name its arrays wherever a scene has no source.
    if (!standIn.empty()) WriteScript(standIn[0], out);
    std::set<std::string> named;
    std::string tables;
    const std::vector<CkEventTable>& all = CkEventTables();
    for (size_t t = 0; t < all.size(); ++t) {
        const CkEventTable& table = all[t];
        // True for every table but the last. It gives the scripts their row count for the scene
        // change test, which the last table's scripts go without.
        const bool stage = t + 1 < all.size();
        const int rows = int(table.scripts.size());
        tables += std::string(stage ? "extern " : "") + "const EventTableRow " + table.name + "[" + std::to_string(rows) +
                  "] = {\n";
        for (const std::string& name : table.scripts) {
            named.insert(name);
            const auto at = byName.find(name);
            std::string use = "standin";
            size_t labels = standIn.empty() ? 0 : standIn[0].labels.size();
            if (at != byName.end()) {
                labels = at->second.script->labels.size();
                // A script with faults is still written, so the returned text is fit for use only
                // when `errors` has gained nothing.
                CkCheckEventScript(*at->second.script, at->second.file->path, errors, stage ? rows : 0);
                WriteScript(*at->second.script, out);
                use = name;
            }
            tables += "    {EventScript_" + use + ", EventIndex_" + use + ", " + std::to_string(labels) + "}, // " + name + "\n";
        }
        tables += "};\n";
    }
    // A source that no table names would otherwise be left out without a word, for example after a
    // slip in its name.
    for (const auto& [name, found] : byName) {
        if (named.count(name) == 0) errors.push_back(Located(found.file->path, found.script->line, "script " + name + " is in no table"));
    }
    out += tables + "\nconst EventTableRow* const g_EventData[kEventStageTables] = {";
    // Both lists stop before the last table and run in the same order, so one index finds a
    // stage's table and its row count.
    for (size_t t = 0; t + 1 < all.size(); ++t) out += std::string(t == 0 ? "" : ", ") + all[t].name;
    out += "};\nconst int32_t g_EventDataRows[kEventStageTables] = {";
    for (size_t t = 0; t + 1 < all.size(); ++t) out += (t == 0 ? "" : ", ") + std::to_string(all[t].scripts.size());
    out += "};\n";
    return out;
}

bool CkReadEventSourceFile(const std::string& path, CkEventSourceFile& file, std::vector<std::string>& errors)
{
    file.path = path;
    file.scripts.clear();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // A file that cannot be opened fails without reaching its end. An empty file is no error here:
    // it gives no scripts.
    if (!in && !in.eof()) {
        errors.push_back(path + ": cannot be read");
        return false;
    }
    return CkParseEventSource(text.str(), path, file.scripts, errors);
}

std::vector<CkEventSourceFile> CkReadEventSourceDir(const std::string& dir, std::vector<std::string>& errors)
{
    std::vector<std::string> paths;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".evs") paths.push_back(entry.path().string());
    }
    if (ec) errors.push_back(dir + ": " + ec.message());
    // The directory gives its entries in no set order; sorting makes the errors, and which of two
    // equal names is kept, the same on each run.
    std::sort(paths.begin(), paths.end());
    std::vector<CkEventSourceFile> files(paths.size());
    // The results are not looked at: a file that fails has added its errors, and the others are
    // still read.
    for (size_t i = 0; i < paths.size(); ++i) CkReadEventSourceFile(paths[i], files[i], errors);
    return files;
}
