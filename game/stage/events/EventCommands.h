#pragma once
// The command set of the event scripts, codes 0..138: each command's name (without the
// EVENT_ prefix), its argument forms and whether it can make the interpreter stop for
// the frame. One table serves the script assembler (tools/evtasm), its checks and
// listings, and the interpreter's log lines, so the three never disagree on a code.
#include <cstdint>
#include <string_view>

// Argument kinds, one letter per argument of a form. A trailing '*' repeats the letter
// before it for every further argument.
//   i  integer                         f  float (IEEE bits)
//   a  angle: float radians, turned into 16-bit angle units when the command runs
//   k  the form's selector: a0, the keyword that picks the form
//   o  on/off keyword (258 on, 259 off)
//   v  event variable index 0..9       p  check point 0..39
//   b  route branch 290..293            z  zako creation 296 always, 297 two players
//   l  268, the unread second word of wait kind 261
//   s  catch-wait sub-kind 278..280    d  swing-rate destination 317, 318
//   r  swing-rate source 316..318      w  a data word the command hands on unread
//   e  zako type 0..32                 x  boss type 33..38
//   t  enemy type 0..38 (zako and bosses)
//   j  prop kind 0..42                 q  background layout row 0..26
inline constexpr int kEventCodeCount = 139;
inline constexpr int32_t kEventKeywordOn = 258;
inline constexpr int32_t kEventKeywordOff = 259;

// How a command can hold the interpreter.
enum class EventWaits : uint8_t {
    No,        // always finishes and goes on
    Yes,       // can return 0 and run again next frame
    Stops,     // HALT, END, FINISH: the context stays (or ends) there
    CrossFade, // waits only while a scene cross-fade runs
    Skipping,  // returns 0 only in its skipping form
};

// A code's place in the set.
enum class EventCodeUse : uint8_t {
    Command,     // has a command
    None,        // no command: the record is never advanced past
    SteppedOver, // no command, but the interpreter steps over the record
};

// One argument form: counts allowed (bit n set: n arguments) and the kinds.
struct EventForm {
    int32_t selector; // a0 that picks this form; 0 for a command of one form
    uint64_t counts;
    const char* kinds;
};

struct EventCommandRow {
    const char* name; // null for a code without command
    EventCodeUse use;
    EventWaits waits;
    EventForm form;         // the one form, when `forms` is null
    const EventForm* forms; // the forms picked by a0
    int formCount;
};

constexpr uint64_t EventCounts(int lo, int hi)
{
    uint64_t m = 0;
    for (int n = lo; n <= hi; ++n) m |= uint64_t(1) << n;
    return m;
}
constexpr uint64_t EventCount(int n) { return uint64_t(1) << n; }
// More arguments than any form takes; the variable-length commands stop here.
inline constexpr int kEventMaxArgs = 63;

namespace evtcmd {

using W = EventWaits;
constexpr EventCodeUse C = EventCodeUse::Command;

constexpr EventForm kWait[] = {
    {261, EventCount(2), "kl"},
    {262, EventCount(2), "ki"},
    {263, EventCount(2), "ki"},
    {264, EventCounts(2, 3), "kif"},
    {265, EventCounts(2, 3), "kif"},
    {267, EventCounts(2, 4), "kiff"},
    {269, EventCount(3), "kii"},
    {270, EventCount(2), "kv"},
    {271, EventCount(1), "k"},
    {272, EventCount(1), "k"},
    {273, EventCounts(3, 4), "ksii"},
    {274, EventCount(1), "k"},
    {275, EventCount(1), "k"},
    {276, EventCounts(3, 4), "kiif"},
    {277, EventCount(2), "ki"},
};
constexpr EventForm kIf[] = {
    {270, EventCount(3), "kvi"}, {316, EventCount(1), "k"},   {319, EventCount(2), "ki"},
    {320, EventCount(2), "ki"},  {321, EventCount(3), "kii"}, {322, EventCount(2), "ki"},
    {323, EventCount(3), "kii"}, {324, EventCount(2), "ki"},  {325, EventCount(1), "k"},
};
// Light set a1, light a2, then per kind; 301 and 303 take their angles in angle units.
constexpr EventForm kLightSet[] = {
    {299, EventCount(3), "kii"},           {300, EventCount(9), "kiiffffff"},
    {301, EventCount(8), "kiifffii"},      {302, EventCount(12), "kii" "fff" "fff" "f" "ii"},
    {303, EventCount(11), "kiifffiifii"},  {304, EventCount(10), "kii" "fff" "fff" "f"},
    {305, EventCount(5), "kiiii"},         {306, EventCount(7), "kiiifff"},
    {307, EventCount(6), "kiiiii"},
};
constexpr EventForm kLightUniform[] = {{308, EventCount(4), "kfff"}, {309, EventCount(5), "kffff"}};
constexpr EventForm kLightUniformInter[] = {{308, EventCount(5), "kffff"}, {309, EventCount(6), "kfffff"}};
constexpr EventForm kScreenEffectOn[] = {{310, EventCount(4), "kfff"}, {311, EventCount(2), "kf"}};
constexpr EventForm kScreenEffectOff[] = {{310, EventCount(1), "k"}, {311, EventCount(1), "k"}};
constexpr EventForm kScreenEffectOnInter[] = {{310, EventCount(5), "kffff"}, {311, EventCount(4), "kffi"}};
constexpr EventForm kScreenEffectOffInter[] = {{310, EventCount(2), "kf"}, {311, EventCount(3), "kfi"}};
constexpr EventForm kCamMotionFrame[] = {{280, EventCounts(2, 3), "kfo"}, {281, EventCounts(1, 2), "ko"}};
constexpr EventForm kCamEnemy[] = {
    {282, EventCounts(2, 3), "koi"}, {283, EventCount(2), "kf"}, {284, EventCount(3), "kff"},
    {285, EventCount(2), "ko"},      {286, EventCount(2), "ko"},
};
constexpr EventForm kTexLodBias[] = {{312, EventCount(2), "kf"}, {313, EventCount(2), "kf"}};
constexpr EventForm kBossStage[] = {{287, EventCount(1), "k"}, {288, EventCount(1), "k"}, {289, EventCount(1), "k"}};

constexpr EventCommandRow One(const char* name, uint64_t counts, const char* kinds, W waits = W::No)
{
    return {name, C, waits, {0, counts, kinds}, nullptr, 0};
}
template <int N>
constexpr EventCommandRow Forms(const char* name, const EventForm (&forms)[N], W waits = W::No)
{
    return {name, C, waits, {0, 0, ""}, forms, N};
}
constexpr EventCommandRow Plain(const char* name, W waits = W::No) { return One(name, EventCount(0), "", waits); }
constexpr EventCommandRow NoCommand() { return {nullptr, EventCodeUse::None, W::No, {0, 0, ""}, nullptr, 0}; }
constexpr EventCommandRow SteppedOver() { return {nullptr, EventCodeUse::SteppedOver, W::No, {0, 0, ""}, nullptr, 0}; }

} // namespace evtcmd

// Indexed by code.
inline constexpr EventCommandRow kEventCommands[kEventCodeCount] = {
    /*   0 */ evtcmd::Plain("HALT", EventWaits::Stops),
    /*   1 */ evtcmd::One("SCENEINIT", EventCount(1), "i"),
    /*   2 */ evtcmd::One("SELECTINIT", EventCount(1), "i"),
    /*   3 */ evtcmd::Plain("END", EventWaits::Stops),
    /*   4 */ evtcmd::Plain("ALLCLEAR"),
    /*   5 */ evtcmd::One("DATABANKLOAD", EventCount(1), "i"),
    /*   6 */ evtcmd::One("DATABANKFREE", EventCount(1), "i"),
    /*   7 */ evtcmd::One("STAGEBANKLOAD", EventCounts(1, 2), "ii"),
    /*   8 */ evtcmd::Plain("JOBFLUSH"),
    /*   9 */ evtcmd::NoCommand(),
    /*  10 */ evtcmd::Plain("BGCLEAR"),
    // Position, rotation and scroll speeds come in whole groups or not at all.
    /*  11 */ evtcmd::One("BGMODEL", EventCount(2) | EventCount(5) | EventCount(8) | EventCount(10), "iifffaaaff"),
    /*  12 */ evtcmd::One("BGREFLECTMODEL", EventCount(2) | EventCount(5), "iifff"),
    // a2 render environment, a3 texture, a4 and a5 scroll speeds, then the position.
    /*  13 */ evtcmd::One("BGCHANGETEXMODEL", EventCount(6) | EventCount(9), "iiiiff" "fff"),
    /*  14 */ evtcmd::One("BGSET", EventCount(1) | EventCount(4), "qfff"),
    /*  15 */ evtcmd::One("BGSETMISTRELADATA", EventCount(3), "iii"),
    /*  16 */ evtcmd::One("BGADDMISTRELA", EventCount(8), "iifffaaa"),
    /*  17 */ evtcmd::One("BGCLEARMISTRELA", EventCounts(0, 1), "i"),
    /*  18 */ evtcmd::One("BGSORTGROUP", EventCount(1), "i"),
    // Plane point and normal, slot, environment, camera, type, aspect camera.
    /*  19 */ evtcmd::One("REFLECTSTART", EventCounts(10, 11), "ffffff" "iiiii", EventWaits::CrossFade),
    /*  20 */ evtcmd::One("REFLECTFINISH", EventCount(1), "i"),
    /*  21 */ evtcmd::One("REFLECTPARAM", EventCount(7), "ffffff" "i", EventWaits::CrossFade),
    /*  22 */ evtcmd::One("REFLECTDRAW", EventCount(2), "io"),
    /*  23 */ evtcmd::NoCommand(),
    /*  24 */ evtcmd::One("EFFECTMESSAGE", EventCounts(2, 3), "iii"),
    /*  25 */ evtcmd::One("EFFECTCREATE", EventCounts(4, 6), "iiiioi"),
    /*  26 */ evtcmd::One("EFFECTDESTROY", EventCount(1), "i"),
    /*  27 */ evtcmd::One("AMBIENTSET", EventCount(4), "ifff"),
    /*  28 */ evtcmd::Forms("LIGHTSET", evtcmd::kLightSet),
    /*  29 */ evtcmd::Forms("LIGHTUNIFORM", evtcmd::kLightUniform),
    /*  30 */ evtcmd::Forms("LIGHTUNIFORMINTER", evtcmd::kLightUniformInter),
    /*  31 */ evtcmd::One("FOGSET", EventCounts(5, 6), "fffff" "o"),
    /*  32 */ evtcmd::Plain("FOGOFF"),
    /*  33 */ evtcmd::One("SUBTITLESETUP", EventCount(2), "ii"),
    /*  34 */ evtcmd::SteppedOver(),
    /*  35 */ evtcmd::One("SUBTITLE", EventCount(4), "iiii"),
    /*  36 */ evtcmd::Plain("SUBTITLERESTORE"),
    /*  37 */ evtcmd::One("HOLDSTART", EventCounts(0, 1), "o"),
    /*  38 */ evtcmd::Plain("HOLDEND"),
    /*  39 */ evtcmd::Plain("SELECTSTART"),
    /*  40 */ evtcmd::Plain("SELECTEND"),
    /*  41 */ evtcmd::Plain("SWTALKSTART"),
    /*  42 */ evtcmd::Plain("SWTALKEND"),
    /*  43 */ evtcmd::One("STAGESPRITESET", EventCount(5), "iiiii"),
    /*  44 */ evtcmd::NoCommand(),
    /*  45 */ evtcmd::NoCommand(),
    /*  46 */ evtcmd::One("SETVAR", EventCount(2), "vi"),
    /*  47 */ evtcmd::One("CAMMOTION", EventCount(2), "ii"),
    /*  48 */ evtcmd::One("CAMMODE", EventCounts(1, 3), "ioo"),
    /*  49 */ evtcmd::Plain("CAMSHAKE"),
    // The camera controller keeps at most 32 change frames.
    /*  50 */ evtcmd::One("CAMCHANGEFRAME", EventCounts(1, 32), "f*"),
    /*  51 */ evtcmd::Forms("CAMMOTIONFRAME", evtcmd::kCamMotionFrame),
    /*  52 */ evtcmd::Forms("CAMENEMY", evtcmd::kCamEnemy),
    /*  53 */ evtcmd::Plain("DIFFICULTYMARK"),
    /*  54 */ evtcmd::Plain("LASTBOSS"),
    /*  55 */ evtcmd::Forms("BOSSSTAGE", evtcmd::kBossStage),
    /*  56 */ evtcmd::One("BOSSSTAGEPARAM", EventCount(2), "ii"),
    // Branch, scene, cut (294 a hard cut, anything else a cross-fade), keep sub-weapon.
    /*  57 */ evtcmd::One("SCENECHANGE", EventCounts(3, 4), "biii"),
    /*  58 */ evtcmd::One("NEXTSCENE", EventCounts(3, 4), "biii", EventWaits::Skipping),
    /*  59 */ evtcmd::Plain("FINISH", EventWaits::Stops),
    /*  60 */ evtcmd::Forms("WAIT", evtcmd::kWait, EventWaits::Yes),
    /*  61 */ evtcmd::Plain("ATTACKLOCK"),
    /*  62 */ evtcmd::Plain("ATTACKUNLOCK"),
    /*  63 */ evtcmd::One("CATCHPLAYER", EventCounts(4, 5), "iffii"),
    /*  64 */ evtcmd::Plain("RELEASEPLAYER"),
    /*  65 */ evtcmd::One("SWINGRATE", EventCounts(2, 3), "drf"),
    /*  66 */ evtcmd::One("PUSHDOWNPLAYER", EventCount(2), "ii"),
    /*  67 */ evtcmd::One("DAMAGEPLAYER", EventCount(2), "ii"),
    /*  68 */ evtcmd::Plain("PLAYERMSG10"),
    /*  69 */ evtcmd::Plain("PLAYERMSG11"),
    /*  70 */ evtcmd::Forms("IF", evtcmd::kIf),
    /*  71 */ evtcmd::Forms("ELSEIF", evtcmd::kIf),
    /*  72 */ evtcmd::Plain("ELSE"),
    /*  73 */ evtcmd::Plain("ENDIF"),
    /*  74 */ evtcmd::Plain("LOOP"),
    /*  75 */ evtcmd::Plain("LOOPEND"),
    // When, event id, type, create flags, state, position, rotation, four delays, then
    // the two mount arguments and the last word when given.
    /*  76 */ evtcmd::One("ZAKOCREATE", EventCounts(15, 18), "zieiifffaaaiiii" "iii"),
    /*  77 */ evtcmd::One("ZAKODESTROY", EventCount(1), "i"),
    /*  78 */ evtcmd::One("ZAKODESTROYBACK", EventCount(1), "i"),
    /*  79 */ evtcmd::One("ENEMYSTATE", EventCount(2), "ii"),
    /*  80 */ evtcmd::One("ENEMYMODE", EventCount(2), "ii"),
    /*  81 */ evtcmd::One("ENEMYEVTMESSAGE", EventCount(3), "iii"),
    /*  82 */ evtcmd::One("BOSSCREATE", EventCount(9), "ixifffaaa"),
    /*  83 */ evtcmd::Plain("BOSSDESTROY"),
    /*  84 */ evtcmd::One("SETTAIGUNSE", EventCount(2), "ii"),
    // Id, kind, word, parameter, position, rotation, scale, model; then the motion and
    // its start frame together or not at all.
    /*  85 */ evtcmd::One("ARTICLECREATE", EventCount(15) | EventCount(18), "ijiifffaaafffii" "iii"),
    /*  86 */ evtcmd::One("ARTICLEDESTROY", EventCount(1), "i"),
    /*  87 */ evtcmd::One("ARTICLEMESSAGE", EventCount(3), "iii"),
    /*  88 */ evtcmd::One("ARTICLESETPARAM", EventCounts(2, kEventMaxArgs - 1), "iiw*"),
    /*  89 */ evtcmd::One("ARTICLEMESSAGERANDOM", EventCount(4), "iiii"),
    /*  90 */ evtcmd::One("ARTICLESETITEMMISTRELA", EventCount(3), "iii"),
    /*  91 */ evtcmd::One("ARTICLECREATEMULTI", EventCount(4), "ijii"),
    /*  92 */ evtcmd::Plain("ARTICLECREATEMULTIEND"),
    // Instance data the prop reads itself: 11 words for the crowds (kinds 4 and 5), 14
    // for the motion prop (kind 7); the checks hold each to its template's kind.
    /*  93 */ evtcmd::One("ARTICLEMULTIENTRY", EventCount(11) | EventCount(14), "w*"),
    /*  94 */ evtcmd::One("TELOPCREATE", EventCount(7), "iiiiiii"),
    /*  95 */ evtcmd::One("TELOPDESTROY", EventCount(1), "i"),
    /*  96 */ evtcmd::One("SOUNDREQUEST", EventCount(1), "i"),
    /*  97 */ evtcmd::One("BGMREQUEST", EventCounts(1, 2), "ii"),
    /*  98 */ evtcmd::One("BGMSTOP", EventCounts(0, 1), "i"),
    /*  99 */ evtcmd::One("LOOPSOUNDREQUEST", EventCount(1), "i"),
    /* 100 */ evtcmd::One("LOOPSOUNDSTOP", EventCount(1), "i"),
    /* 101 */ evtcmd::NoCommand(),
    /* 102 */ evtcmd::One("WAITCAMFRAME", EventCount(1), "i", EventWaits::Yes),
    /* 103 */ evtcmd::One("WHITEOUT", EventCount(1), "i"),
    /* 104 */ evtcmd::One("WHITEIN", EventCount(1), "i"),
    /* 105 */ evtcmd::One("BLACKOUT", EventCount(1), "i"),
    /* 106 */ evtcmd::One("BLACKIN", EventCount(1), "i"),
    /* 107 */ evtcmd::Plain("FADEOFF"),
    /* 108 */ evtcmd::One("CREATEBGCOLLISION", EventCount(2) | EventCount(5), "iifff"),
    /* 109 */ evtcmd::One("DESTROYBGCOLLISION", EventCount(2), "ii"),
    /* 110 */ evtcmd::Plain("DESTROYBGCOLLISIONALL"),
    /* 111 */ evtcmd::One("SETENEMYCOLLISION", EventCount(3), "iii"),
    /* 112 */ evtcmd::SteppedOver(),
    /* 113 */ evtcmd::One("SETSUBWEAPONCOLLISION", EventCount(3), "iii"),
    /* 114 */ evtcmd::SteppedOver(),
    /* 115 */ evtcmd::Plain("ENABLESUBWEAPON"),
    /* 116 */ evtcmd::Forms("SCREENEFFECTON", evtcmd::kScreenEffectOn),
    /* 117 */ evtcmd::Forms("SCREENEFFECTOFF", evtcmd::kScreenEffectOff),
    /* 118 */ evtcmd::Forms("SCREENEFFECTONINTER", evtcmd::kScreenEffectOnInter),
    /* 119 */ evtcmd::Forms("SCREENEFFECTOFFINTER", evtcmd::kScreenEffectOffInter),
    /* 120 */ evtcmd::One("SHADOWON", EventCount(1), "i"),
    /* 121 */ evtcmd::One("SHADOWOFF", EventCount(1), "i"),
    /* 122 */ evtcmd::One("SETENEMYMISTRELA", EventCount(4), "tiii"),
    /* 123 */ evtcmd::One("DESTROYENEMYMISTRELA", EventCount(1), "t"),
    /* 124 */ evtcmd::One("PASSCHECKPOINT", EventCount(1), "p"),
    /* 125 */ evtcmd::One("SETSUBCHECKPOINTCOUNT", EventCount(1), "i"),
    /* 126 */ evtcmd::Plain("PASSSUBCHECKPOINT"),
    /* 127 */ evtcmd::Forms("SETTEXTURELODBIAS", evtcmd::kTexLodBias),
    /* 128 */ evtcmd::One("SETFRAMERATE", EventCount(2), "ii"),
    /* 129 */ evtcmd::One("SETEXTRASERVEREXEC", EventCount(1), "i"),
    /* 130 */ evtcmd::One("SETCREDITDISP", EventCount(1), "o"),
    /* 131 */ evtcmd::Plain("SHOWSERIALID"),
    /* 132 */ evtcmd::Plain("DECIDEENDINGPATTERN"),
    /* 133 */ evtcmd::One("MOVIELOAD", EventCounts(3, 4), "iiii"),
    /* 134 */ evtcmd::One("MOVIELOADNEXT", EventCount(2), "ii"),
    /* 135 */ evtcmd::One("MOVIEPLAY", EventCount(1), "i"),
    /* 136 */ evtcmd::One("MOVIEPAUSE", EventCount(2), "ii"),
    /* 137 */ evtcmd::One("MOVIERELEASE", EventCount(1), "i"),
    /* 138 */ evtcmd::Plain("EFFECTOFF"),
};

// The row of a code; null outside 0..138.
constexpr const EventCommandRow* EventCommand(int32_t code)
{
    return code >= 0 && code < kEventCodeCount ? &kEventCommands[code] : nullptr;
}

// "WAIT" for code 60; null for a code without command or outside the set.
constexpr const char* EventCommandName(int32_t code)
{
    const EventCommandRow* row = EventCommand(code);
    return row != nullptr ? row->name : nullptr;
}

// The code of a command name (without EVENT_); -1 when there is none.
constexpr int32_t EventCommandCode(std::string_view name)
{
    for (int32_t c = 0; c < kEventCodeCount; ++c) {
        if (kEventCommands[c].name != nullptr && name == kEventCommands[c].name) return c;
    }
    return -1;
}

// The form a record takes by its first argument; null when the command has no form
// for it (no command, no a0 for a command of several forms, or an unknown selector).
// The count is not checked here.
constexpr const EventForm* EventFormOf(int32_t code, int argc, const int32_t* args)
{
    const EventCommandRow* row = EventCommand(code);
    if (row == nullptr || row->use != EventCodeUse::Command) return nullptr;
    if (row->forms == nullptr) return &row->form;
    if (argc < 1 || args == nullptr) return nullptr;
    for (int i = 0; i < row->formCount; ++i) {
        if (row->forms[i].selector == args[0]) return &row->forms[i];
    }
    return nullptr;
}

constexpr bool EventFormTakes(const EventForm& form, int argc)
{
    return argc >= 0 && argc < 64 && (form.counts >> argc & 1) != 0;
}

// The kind letter of argument i of a form; 'w' past the letters it gives.
constexpr char EventArgKind(const EventForm& form, int i)
{
    int n = 0;
    while (form.kinds[n] != '\0') ++n;
    if (n > 0 && form.kinds[n - 1] == '*') return i < n - 2 ? form.kinds[i] : form.kinds[n - 2];
    return i < n ? form.kinds[i] : 'w';
}

// Whether a word fits a keyword or index kind; every word fits the other kinds.
constexpr bool EventArgFits(char kind, int32_t v)
{
    switch (kind) {
    case 'o': return v == kEventKeywordOn || v == kEventKeywordOff;
    case 'v': return v >= 0 && v <= 9;
    case 'p': return v >= 0 && v <= 39;
    case 'b': return v >= 290 && v <= 293;
    case 'z': return v == 296 || v == 297;
    case 'l': return v == 268;
    case 's': return v >= 278 && v <= 280;
    case 'd': return v == 317 || v == 318;
    case 'r': return v >= 316 && v <= 318;
    case 'e': return v >= 0 && v <= 32;
    case 'x': return v >= 33 && v <= 38;
    case 't': return v >= 0 && v <= 38;
    case 'j': return v >= 0 && v <= 42;
    case 'q': return v >= 0 && v <= 26;
    default: return true;
    }
}

// Radians to 16-bit angle units, truncated toward zero, with pi as the single float
// the stored data was made with. Out-of-range input (which the assembler refuses)
// saturates rather than being undefined.
inline constexpr float kEventPi = 3.1415927f;
constexpr int32_t EventAngleUnits(float radians)
{
    const float units = radians * 32768.0f / kEventPi;
    if (!(units == units)) return 0;
    if (units >= 2147483648.0f) return INT32_MAX;
    if (units <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(units);
}

// The table checks itself: every form's letters are known and cover exactly its
// largest count, the forms of one command have distinct selectors, and names are unique.
namespace evtcmd {
constexpr bool KnownKind(char c) { return std::string_view("ifakovpbzlsdrwextjq").find(c) != std::string_view::npos; }
constexpr bool FormSound(const EventForm& f)
{
    int n = 0;
    while (f.kinds[n] != '\0') ++n;
    const bool repeat = n > 0 && f.kinds[n - 1] == '*';
    for (int i = 0; i < n - (repeat ? 1 : 0); ++i) {
        if (!KnownKind(f.kinds[i])) return false;
    }
    if (f.counts == 0) return false;
    int top = 63;
    while ((f.counts >> top & 1) == 0) --top;
    if (repeat) return top >= n - 2;
    return top == n && (f.selector == 0 || f.kinds[0] == 'k');
}
constexpr bool TableSound()
{
    for (int c = 0; c < kEventCodeCount; ++c) {
        const EventCommandRow& r = kEventCommands[c];
        if ((r.name != nullptr) != (r.use == EventCodeUse::Command)) return false;
        if (r.use != EventCodeUse::Command) continue;
        if (EventCommandCode(r.name) != c) return false;
        if (r.forms == nullptr && !FormSound(r.form)) return false;
        for (int i = 0; i < r.formCount; ++i) {
            if (!FormSound(r.forms[i]) || r.forms[i].selector < 256) return false;
            for (int j = 0; j < i; ++j) {
                if (r.forms[j].selector == r.forms[i].selector) return false;
            }
        }
    }
    return true;
}
static_assert(TableSound(), "event command table");
} // namespace evtcmd
