#pragma once
// The command set of the event scripts, codes 0..138: each command's code and name (the
// assembler's word, the code's name without EVENT_), its argument forms and whether it
// can make the interpreter stop for the frame. One table serves the script assembler
// (tools/evtasm), its checks and listings, and the interpreter's log lines, so the
// three never disagree on a code.
#include <cstdint>
#include <string_view>

// The command codes, named as the handlers are (`CEvtMgr::EVENT_WAIT_func` runs
// EVENT_WAIT). Codes 9, 23, 34, 44, 45, 101, 112 and 114 have no command and no name.
enum EventCommandCode : int32_t {
    EVENT_HALT = 0,
    EVENT_SCENEINIT = 1,
    EVENT_SELECTINIT = 2,
    EVENT_END = 3,
    EVENT_ALLCLEAR = 4,
    EVENT_DATABANKLOAD = 5,
    EVENT_DATABANKFREE = 6,
    EVENT_STAGEBANKLOAD = 7,
    EVENT_JOBFLUSH = 8,
    EVENT_BGCLEAR = 10,
    EVENT_BGMODEL = 11,
    EVENT_BGREFLECTMODEL = 12,
    EVENT_BGCHANGETEXMODEL = 13,
    EVENT_BGSET = 14,
    EVENT_BGSETMISTRELADATA = 15,
    EVENT_BGADDMISTRELA = 16,
    EVENT_BGCLEARMISTRELA = 17,
    EVENT_BGSORTGROUP = 18,
    EVENT_REFLECTSTART = 19,
    EVENT_REFLECTFINISH = 20,
    EVENT_REFLECTPARAM = 21,
    EVENT_REFLECTDRAW = 22,
    EVENT_EFFECTMESSAGE = 24,
    EVENT_EFFECTCREATE = 25,
    EVENT_EFFECTDESTROY = 26,
    EVENT_AMBIENTSET = 27,
    EVENT_LIGHTSET = 28,
    EVENT_LIGHTUNIFORM = 29,
    EVENT_LIGHTUNIFORMINTER = 30,
    EVENT_FOGSET = 31,
    EVENT_FOGOFF = 32,
    EVENT_SUBTITLESETUP = 33,
    EVENT_SUBTITLE = 35,
    EVENT_SUBTITLERESTORE = 36,
    EVENT_HOLDSTART = 37,
    EVENT_HOLDEND = 38,
    EVENT_SELECTSTART = 39,
    EVENT_SELECTEND = 40,
    EVENT_SWTALKSTART = 41,
    EVENT_SWTALKEND = 42,
    EVENT_STAGESPRITESET = 43,
    EVENT_SETVAR = 46,
    EVENT_CAMMOTION = 47,
    EVENT_CAMMODE = 48,
    EVENT_CAMSHAKE = 49,
    EVENT_CAMCHANGEFRAME = 50,
    EVENT_CAMMOTIONFRAME = 51,
    EVENT_CAMENEMY = 52,
    EVENT_DIFFICULTYMARK = 53,
    EVENT_LASTBOSS = 54,
    EVENT_BOSSSTAGE = 55,
    EVENT_BOSSSTAGEPARAM = 56,
    EVENT_SCENECHANGE = 57,
    EVENT_NEXTSCENE = 58,
    EVENT_FINISH = 59,
    EVENT_WAIT = 60,
    EVENT_ATTACKLOCK = 61,
    EVENT_ATTACKUNLOCK = 62,
    EVENT_CATCHPLAYER = 63,
    EVENT_RELEASEPLAYER = 64,
    EVENT_SWINGRATE = 65,
    EVENT_PUSHDOWNPLAYER = 66,
    EVENT_DAMAGEPLAYER = 67,
    EVENT_PLAYERMSG10 = 68,
    EVENT_PLAYERMSG11 = 69,
    EVENT_IF = 70,
    EVENT_ELSEIF = 71,
    EVENT_ELSE = 72,
    EVENT_ENDIF = 73,
    EVENT_LOOP = 74,
    EVENT_LOOPEND = 75,
    EVENT_ZAKOCREATE = 76,
    EVENT_ZAKODESTROY = 77,
    EVENT_ZAKODESTROYBACK = 78,
    EVENT_ENEMYSTATE = 79,
    EVENT_ENEMYMODE = 80,
    EVENT_ENEMYEVTMESSAGE = 81,
    EVENT_BOSSCREATE = 82,
    EVENT_BOSSDESTROY = 83,
    EVENT_SETTAIGUNSE = 84,
    EVENT_ARTICLECREATE = 85,
    EVENT_ARTICLEDESTROY = 86,
    EVENT_ARTICLEMESSAGE = 87,
    EVENT_ARTICLESETPARAM = 88,
    EVENT_ARTICLEMESSAGERANDOM = 89,
    EVENT_ARTICLESETITEMMISTRELA = 90,
    EVENT_ARTICLECREATEMULTI = 91,
    EVENT_ARTICLECREATEMULTIEND = 92,
    EVENT_ARTICLEMULTIENTRY = 93,
    EVENT_TELOPCREATE = 94,
    EVENT_TELOPDESTROY = 95,
    EVENT_SOUNDREQUEST = 96,
    EVENT_BGMREQUEST = 97,
    EVENT_BGMSTOP = 98,
    EVENT_LOOPSOUNDREQUEST = 99,
    EVENT_LOOPSOUNDSTOP = 100,
    EVENT_WAITCAMFRAME = 102,
    EVENT_WHITEOUT = 103,
    EVENT_WHITEIN = 104,
    EVENT_BLACKOUT = 105,
    EVENT_BLACKIN = 106,
    EVENT_FADEOFF = 107,
    EVENT_CREATEBGCOLLISION = 108,
    EVENT_DESTROYBGCOLLISION = 109,
    EVENT_DESTROYBGCOLLISIONALL = 110,
    EVENT_SETENEMYCOLLISION = 111,
    EVENT_SETSUBWEAPONCOLLISION = 113,
    EVENT_ENABLESUBWEAPON = 115,
    EVENT_SCREENEFFECTON = 116,
    EVENT_SCREENEFFECTOFF = 117,
    EVENT_SCREENEFFECTONINTER = 118,
    EVENT_SCREENEFFECTOFFINTER = 119,
    EVENT_SHADOWON = 120,
    EVENT_SHADOWOFF = 121,
    EVENT_SETENEMYMISTRELA = 122,
    EVENT_DESTROYENEMYMISTRELA = 123,
    EVENT_PASSCHECKPOINT = 124,
    EVENT_SETSUBCHECKPOINTCOUNT = 125,
    EVENT_PASSSUBCHECKPOINT = 126,
    EVENT_SETTEXTURELODBIAS = 127,
    EVENT_SETFRAMERATE = 128,
    EVENT_SETEXTRASERVEREXEC = 129,
    EVENT_SETCREDITDISP = 130,
    EVENT_SHOWSERIALID = 131,
    EVENT_DECIDEENDINGPATTERN = 132,
    EVENT_MOVIELOAD = 133,
    EVENT_MOVIELOADNEXT = 134,
    EVENT_MOVIEPLAY = 135,
    EVENT_MOVIEPAUSE = 136,
    EVENT_MOVIERELEASE = 137,
    EVENT_EFFECTOFF = 138,
};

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
    Absent,      // no command: the record is never advanced past
    SteppedOver, // no command, but the interpreter steps over the record
};

// One argument form: counts allowed (bit n set: n arguments) and the kinds.
struct EventForm {
    int32_t selector; // a0 that picks this form; 0 for a command of one form
    uint64_t counts;
    const char* kinds;
};

struct EventCommandRow {
    int32_t code;     // the row's own code; -1 for a code without command
    const char* name; // the assembler's word; null for a code without command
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

constexpr EventCommandRow One(EventCommandCode code, const char* name, uint64_t counts, const char* kinds,
                              W waits = W::No)
{
    return {code, name, C, waits, {0, counts, kinds}, nullptr, 0};
}
template <int N>
constexpr EventCommandRow Forms(EventCommandCode code, const char* name, const EventForm (&forms)[N], W waits = W::No)
{
    return {code, name, C, waits, {0, 0, ""}, forms, N};
}
constexpr EventCommandRow Plain(EventCommandCode code, const char* name, W waits = W::No)
{
    return One(code, name, EventCount(0), "", waits);
}
constexpr EventCommandRow NoCommand() { return {-1, nullptr, EventCodeUse::Absent, W::No, {0, 0, ""}, nullptr, 0}; }
constexpr EventCommandRow SteppedOver()
{
    return {-1, nullptr, EventCodeUse::SteppedOver, W::No, {0, 0, ""}, nullptr, 0};
}

} // namespace evtcmd

// Indexed by code; a row without command carries its code in a comment.
inline constexpr EventCommandRow kEventCommands[kEventCodeCount] = {
    evtcmd::Plain(EVENT_HALT, "HALT", EventWaits::Stops),
    evtcmd::One(EVENT_SCENEINIT, "SCENEINIT", EventCount(1), "i"),
    evtcmd::One(EVENT_SELECTINIT, "SELECTINIT", EventCount(1), "i"),
    evtcmd::Plain(EVENT_END, "END", EventWaits::Stops),
    evtcmd::Plain(EVENT_ALLCLEAR, "ALLCLEAR"),
    evtcmd::One(EVENT_DATABANKLOAD, "DATABANKLOAD", EventCount(1), "i"),
    evtcmd::One(EVENT_DATABANKFREE, "DATABANKFREE", EventCount(1), "i"),
    evtcmd::One(EVENT_STAGEBANKLOAD, "STAGEBANKLOAD", EventCounts(1, 2), "ii"),
    evtcmd::Plain(EVENT_JOBFLUSH, "JOBFLUSH"),
    evtcmd::NoCommand(), // 9
    evtcmd::Plain(EVENT_BGCLEAR, "BGCLEAR"),
    // Position, rotation and scroll speeds come in whole groups or not at all.
    evtcmd::One(EVENT_BGMODEL, "BGMODEL", EventCount(2) | EventCount(5) | EventCount(8) | EventCount(10), "iifffaaaff"),
    evtcmd::One(EVENT_BGREFLECTMODEL, "BGREFLECTMODEL", EventCount(2) | EventCount(5), "iifff"),
    // a2 render environment, a3 texture, a4 and a5 scroll speeds, then the position.
    evtcmd::One(EVENT_BGCHANGETEXMODEL, "BGCHANGETEXMODEL", EventCount(6) | EventCount(9), "iiiiff" "fff"),
    evtcmd::One(EVENT_BGSET, "BGSET", EventCount(1) | EventCount(4), "qfff"),
    evtcmd::One(EVENT_BGSETMISTRELADATA, "BGSETMISTRELADATA", EventCount(3), "iii"),
    evtcmd::One(EVENT_BGADDMISTRELA, "BGADDMISTRELA", EventCount(8), "iifffaaa"),
    evtcmd::One(EVENT_BGCLEARMISTRELA, "BGCLEARMISTRELA", EventCounts(0, 1), "i"),
    evtcmd::One(EVENT_BGSORTGROUP, "BGSORTGROUP", EventCount(1), "i"),
    // Plane point and normal, slot, environment, camera, type, aspect camera.
    evtcmd::One(EVENT_REFLECTSTART, "REFLECTSTART", EventCounts(10, 11), "ffffff" "iiiii", EventWaits::CrossFade),
    evtcmd::One(EVENT_REFLECTFINISH, "REFLECTFINISH", EventCount(1), "i"),
    evtcmd::One(EVENT_REFLECTPARAM, "REFLECTPARAM", EventCount(7), "ffffff" "i", EventWaits::CrossFade),
    evtcmd::One(EVENT_REFLECTDRAW, "REFLECTDRAW", EventCount(2), "io"),
    evtcmd::NoCommand(), // 23
    evtcmd::One(EVENT_EFFECTMESSAGE, "EFFECTMESSAGE", EventCounts(2, 3), "iii"),
    evtcmd::One(EVENT_EFFECTCREATE, "EFFECTCREATE", EventCounts(4, 6), "iiiioi"),
    evtcmd::One(EVENT_EFFECTDESTROY, "EFFECTDESTROY", EventCount(1), "i"),
    evtcmd::One(EVENT_AMBIENTSET, "AMBIENTSET", EventCount(4), "ifff"),
    evtcmd::Forms(EVENT_LIGHTSET, "LIGHTSET", evtcmd::kLightSet),
    evtcmd::Forms(EVENT_LIGHTUNIFORM, "LIGHTUNIFORM", evtcmd::kLightUniform),
    evtcmd::Forms(EVENT_LIGHTUNIFORMINTER, "LIGHTUNIFORMINTER", evtcmd::kLightUniformInter),
    evtcmd::One(EVENT_FOGSET, "FOGSET", EventCounts(5, 6), "fffff" "o"),
    evtcmd::Plain(EVENT_FOGOFF, "FOGOFF"),
    evtcmd::One(EVENT_SUBTITLESETUP, "SUBTITLESETUP", EventCount(2), "ii"),
    evtcmd::SteppedOver(), // 34
    evtcmd::One(EVENT_SUBTITLE, "SUBTITLE", EventCount(4), "iiii"),
    evtcmd::Plain(EVENT_SUBTITLERESTORE, "SUBTITLERESTORE"),
    evtcmd::One(EVENT_HOLDSTART, "HOLDSTART", EventCounts(0, 1), "o"),
    evtcmd::Plain(EVENT_HOLDEND, "HOLDEND"),
    evtcmd::Plain(EVENT_SELECTSTART, "SELECTSTART"),
    evtcmd::Plain(EVENT_SELECTEND, "SELECTEND"),
    evtcmd::Plain(EVENT_SWTALKSTART, "SWTALKSTART"),
    evtcmd::Plain(EVENT_SWTALKEND, "SWTALKEND"),
    evtcmd::One(EVENT_STAGESPRITESET, "STAGESPRITESET", EventCount(5), "iiiii"),
    evtcmd::NoCommand(), // 44
    evtcmd::NoCommand(), // 45
    evtcmd::One(EVENT_SETVAR, "SETVAR", EventCount(2), "vi"),
    evtcmd::One(EVENT_CAMMOTION, "CAMMOTION", EventCount(2), "ii"),
    evtcmd::One(EVENT_CAMMODE, "CAMMODE", EventCounts(1, 3), "ioo"),
    evtcmd::Plain(EVENT_CAMSHAKE, "CAMSHAKE"),
    // The camera controller keeps at most 32 change frames.
    evtcmd::One(EVENT_CAMCHANGEFRAME, "CAMCHANGEFRAME", EventCounts(1, 32), "f*"),
    evtcmd::Forms(EVENT_CAMMOTIONFRAME, "CAMMOTIONFRAME", evtcmd::kCamMotionFrame),
    evtcmd::Forms(EVENT_CAMENEMY, "CAMENEMY", evtcmd::kCamEnemy),
    evtcmd::Plain(EVENT_DIFFICULTYMARK, "DIFFICULTYMARK"),
    evtcmd::Plain(EVENT_LASTBOSS, "LASTBOSS"),
    evtcmd::Forms(EVENT_BOSSSTAGE, "BOSSSTAGE", evtcmd::kBossStage),
    evtcmd::One(EVENT_BOSSSTAGEPARAM, "BOSSSTAGEPARAM", EventCount(2), "ii"),
    // Branch, scene, cut (294 a hard cut, anything else a cross-fade), keep sub-weapon.
    evtcmd::One(EVENT_SCENECHANGE, "SCENECHANGE", EventCounts(3, 4), "biii"),
    evtcmd::One(EVENT_NEXTSCENE, "NEXTSCENE", EventCounts(3, 4), "biii", EventWaits::Skipping),
    evtcmd::Plain(EVENT_FINISH, "FINISH", EventWaits::Stops),
    evtcmd::Forms(EVENT_WAIT, "WAIT", evtcmd::kWait, EventWaits::Yes),
    evtcmd::Plain(EVENT_ATTACKLOCK, "ATTACKLOCK"),
    evtcmd::Plain(EVENT_ATTACKUNLOCK, "ATTACKUNLOCK"),
    evtcmd::One(EVENT_CATCHPLAYER, "CATCHPLAYER", EventCounts(4, 5), "iffii"),
    evtcmd::Plain(EVENT_RELEASEPLAYER, "RELEASEPLAYER"),
    evtcmd::One(EVENT_SWINGRATE, "SWINGRATE", EventCounts(2, 3), "drf"),
    evtcmd::One(EVENT_PUSHDOWNPLAYER, "PUSHDOWNPLAYER", EventCount(2), "ii"),
    evtcmd::One(EVENT_DAMAGEPLAYER, "DAMAGEPLAYER", EventCount(2), "ii"),
    evtcmd::Plain(EVENT_PLAYERMSG10, "PLAYERMSG10"),
    evtcmd::Plain(EVENT_PLAYERMSG11, "PLAYERMSG11"),
    evtcmd::Forms(EVENT_IF, "IF", evtcmd::kIf),
    evtcmd::Forms(EVENT_ELSEIF, "ELSEIF", evtcmd::kIf),
    evtcmd::Plain(EVENT_ELSE, "ELSE"),
    evtcmd::Plain(EVENT_ENDIF, "ENDIF"),
    evtcmd::Plain(EVENT_LOOP, "LOOP"),
    evtcmd::Plain(EVENT_LOOPEND, "LOOPEND"),
    // When, event id, type, create flags, state, position, rotation, four delays, then
    // the two mount arguments and the last word when given.
    evtcmd::One(EVENT_ZAKOCREATE, "ZAKOCREATE", EventCounts(15, 18), "zieiifffaaaiiii" "iii"),
    evtcmd::One(EVENT_ZAKODESTROY, "ZAKODESTROY", EventCount(1), "i"),
    evtcmd::One(EVENT_ZAKODESTROYBACK, "ZAKODESTROYBACK", EventCount(1), "i"),
    evtcmd::One(EVENT_ENEMYSTATE, "ENEMYSTATE", EventCount(2), "ii"),
    evtcmd::One(EVENT_ENEMYMODE, "ENEMYMODE", EventCount(2), "ii"),
    evtcmd::One(EVENT_ENEMYEVTMESSAGE, "ENEMYEVTMESSAGE", EventCount(3), "iii"),
    evtcmd::One(EVENT_BOSSCREATE, "BOSSCREATE", EventCount(9), "ixifffaaa"),
    evtcmd::Plain(EVENT_BOSSDESTROY, "BOSSDESTROY"),
    evtcmd::One(EVENT_SETTAIGUNSE, "SETTAIGUNSE", EventCount(2), "ii"),
    // Id, kind, word, parameter, position, rotation, scale, model; then the motion and
    // its start frame together or not at all.
    evtcmd::One(EVENT_ARTICLECREATE, "ARTICLECREATE", EventCount(15) | EventCount(18), "ijiifffaaafffii" "iii"),
    evtcmd::One(EVENT_ARTICLEDESTROY, "ARTICLEDESTROY", EventCount(1), "i"),
    evtcmd::One(EVENT_ARTICLEMESSAGE, "ARTICLEMESSAGE", EventCount(3), "iii"),
    evtcmd::One(EVENT_ARTICLESETPARAM, "ARTICLESETPARAM", EventCounts(2, kEventMaxArgs - 1), "iiw*"),
    evtcmd::One(EVENT_ARTICLEMESSAGERANDOM, "ARTICLEMESSAGERANDOM", EventCount(4), "iiii"),
    evtcmd::One(EVENT_ARTICLESETITEMMISTRELA, "ARTICLESETITEMMISTRELA", EventCount(3), "iii"),
    evtcmd::One(EVENT_ARTICLECREATEMULTI, "ARTICLECREATEMULTI", EventCount(4), "ijii"),
    evtcmd::Plain(EVENT_ARTICLECREATEMULTIEND, "ARTICLECREATEMULTIEND"),
    // Instance data the prop reads itself: 11 words for the crowds (kinds 4 and 5), 14
    // for the motion prop (kind 7); the checks hold each to its template's kind.
    evtcmd::One(EVENT_ARTICLEMULTIENTRY, "ARTICLEMULTIENTRY", EventCount(11) | EventCount(14), "w*"),
    evtcmd::One(EVENT_TELOPCREATE, "TELOPCREATE", EventCount(7), "iiiiiii"),
    evtcmd::One(EVENT_TELOPDESTROY, "TELOPDESTROY", EventCount(1), "i"),
    evtcmd::One(EVENT_SOUNDREQUEST, "SOUNDREQUEST", EventCount(1), "i"),
    evtcmd::One(EVENT_BGMREQUEST, "BGMREQUEST", EventCounts(1, 2), "ii"),
    evtcmd::One(EVENT_BGMSTOP, "BGMSTOP", EventCounts(0, 1), "i"),
    evtcmd::One(EVENT_LOOPSOUNDREQUEST, "LOOPSOUNDREQUEST", EventCount(1), "i"),
    evtcmd::One(EVENT_LOOPSOUNDSTOP, "LOOPSOUNDSTOP", EventCount(1), "i"),
    evtcmd::NoCommand(), // 101
    evtcmd::One(EVENT_WAITCAMFRAME, "WAITCAMFRAME", EventCount(1), "i", EventWaits::Yes),
    evtcmd::One(EVENT_WHITEOUT, "WHITEOUT", EventCount(1), "i"),
    evtcmd::One(EVENT_WHITEIN, "WHITEIN", EventCount(1), "i"),
    evtcmd::One(EVENT_BLACKOUT, "BLACKOUT", EventCount(1), "i"),
    evtcmd::One(EVENT_BLACKIN, "BLACKIN", EventCount(1), "i"),
    evtcmd::Plain(EVENT_FADEOFF, "FADEOFF"),
    evtcmd::One(EVENT_CREATEBGCOLLISION, "CREATEBGCOLLISION", EventCount(2) | EventCount(5), "iifff"),
    evtcmd::One(EVENT_DESTROYBGCOLLISION, "DESTROYBGCOLLISION", EventCount(2), "ii"),
    evtcmd::Plain(EVENT_DESTROYBGCOLLISIONALL, "DESTROYBGCOLLISIONALL"),
    evtcmd::One(EVENT_SETENEMYCOLLISION, "SETENEMYCOLLISION", EventCount(3), "iii"),
    evtcmd::SteppedOver(), // 112
    evtcmd::One(EVENT_SETSUBWEAPONCOLLISION, "SETSUBWEAPONCOLLISION", EventCount(3), "iii"),
    evtcmd::SteppedOver(), // 114
    evtcmd::Plain(EVENT_ENABLESUBWEAPON, "ENABLESUBWEAPON"),
    evtcmd::Forms(EVENT_SCREENEFFECTON, "SCREENEFFECTON", evtcmd::kScreenEffectOn),
    evtcmd::Forms(EVENT_SCREENEFFECTOFF, "SCREENEFFECTOFF", evtcmd::kScreenEffectOff),
    evtcmd::Forms(EVENT_SCREENEFFECTONINTER, "SCREENEFFECTONINTER", evtcmd::kScreenEffectOnInter),
    evtcmd::Forms(EVENT_SCREENEFFECTOFFINTER, "SCREENEFFECTOFFINTER", evtcmd::kScreenEffectOffInter),
    evtcmd::One(EVENT_SHADOWON, "SHADOWON", EventCount(1), "i"),
    evtcmd::One(EVENT_SHADOWOFF, "SHADOWOFF", EventCount(1), "i"),
    evtcmd::One(EVENT_SETENEMYMISTRELA, "SETENEMYMISTRELA", EventCount(4), "tiii"),
    evtcmd::One(EVENT_DESTROYENEMYMISTRELA, "DESTROYENEMYMISTRELA", EventCount(1), "t"),
    evtcmd::One(EVENT_PASSCHECKPOINT, "PASSCHECKPOINT", EventCount(1), "p"),
    evtcmd::One(EVENT_SETSUBCHECKPOINTCOUNT, "SETSUBCHECKPOINTCOUNT", EventCount(1), "i"),
    evtcmd::Plain(EVENT_PASSSUBCHECKPOINT, "PASSSUBCHECKPOINT"),
    evtcmd::Forms(EVENT_SETTEXTURELODBIAS, "SETTEXTURELODBIAS", evtcmd::kTexLodBias),
    evtcmd::One(EVENT_SETFRAMERATE, "SETFRAMERATE", EventCount(2), "ii"),
    evtcmd::One(EVENT_SETEXTRASERVEREXEC, "SETEXTRASERVEREXEC", EventCount(1), "i"),
    evtcmd::One(EVENT_SETCREDITDISP, "SETCREDITDISP", EventCount(1), "o"),
    evtcmd::Plain(EVENT_SHOWSERIALID, "SHOWSERIALID"),
    evtcmd::Plain(EVENT_DECIDEENDINGPATTERN, "DECIDEENDINGPATTERN"),
    evtcmd::One(EVENT_MOVIELOAD, "MOVIELOAD", EventCounts(3, 4), "iiii"),
    evtcmd::One(EVENT_MOVIELOADNEXT, "MOVIELOADNEXT", EventCount(2), "ii"),
    evtcmd::One(EVENT_MOVIEPLAY, "MOVIEPLAY", EventCount(1), "i"),
    evtcmd::One(EVENT_MOVIEPAUSE, "MOVIEPAUSE", EventCount(2), "ii"),
    evtcmd::One(EVENT_MOVIERELEASE, "MOVIERELEASE", EventCount(1), "i"),
    evtcmd::Plain(EVENT_EFFECTOFF, "EFFECTOFF"),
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

// The code of an assembler word (the command name without EVENT_); -1 when there is none.
constexpr int32_t EventCodeOfName(std::string_view name)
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

// The table checks itself: every row stands at its own code, every form's letters are
// known and cover exactly its largest count, the forms of one command have distinct
// selectors, and names are unique.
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
        if (r.code != c || EventCodeOfName(r.name) != c) return false;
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
