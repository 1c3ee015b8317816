// What the players say (CPlayer::TalkPlayer): for each line of each table, by
// player then line, its text in subtitle font 1's message table and its voice
// (voice.afs). The numbers stand in until the content exists: the generated font
// gives each of these texts a label naming its table, player and line.
#pragma once

constexpr int PLTALK_VOICE_ARCHIVE = 1;
constexpr int PlTalkVoice(int file) { return PLTALK_VOICE_ARCHIVE << 16 | file; }

inline constexpr int PLTALK_SWSHOT_TextTbl[2][3] = {{20, 21, 22}, {23, 24, 25}};
inline constexpr int PLTALK_SWSHOT_VoiceTbl[2][3] = {
    {PlTalkVoice(120), PlTalkVoice(121), PlTalkVoice(122)},
    {PlTalkVoice(123), PlTalkVoice(124), PlTalkVoice(125)},
};
inline constexpr int PLTALK_SWSUCCESS_TextTbl[2][4] = {{26, 27, 28, 29}, {30, 31, 32, 33}};
inline constexpr int PLTALK_SWSUCCESS_VoiceTbl[2][4] = {
    {PlTalkVoice(126), PlTalkVoice(127), PlTalkVoice(128), PlTalkVoice(129)},
    {PlTalkVoice(130), PlTalkVoice(131), PlTalkVoice(132), PlTalkVoice(133)},
};
inline constexpr int PLTALK_SWFAILED_TextTbl[2][4] = {{34, 35, 36, 37}, {38, 39, 40, 41}};
inline constexpr int PLTALK_SWFAILED_VoiceTbl[2][4] = {
    {PlTalkVoice(134), PlTalkVoice(135), PlTalkVoice(136), PlTalkVoice(137)},
    {PlTalkVoice(138), PlTalkVoice(139), PlTalkVoice(140), PlTalkVoice(141)},
};
inline constexpr int PLTALK_CATCH_TextTbl[2][3] = {{42, 43, 44}, {45, 46, 47}};
inline constexpr int PLTALK_CATCH_VoiceTbl[2][3] = {
    {PlTalkVoice(142), PlTalkVoice(143), PlTalkVoice(144)},
    {PlTalkVoice(145), PlTalkVoice(146), PlTalkVoice(147)},
};
inline constexpr int PLTALK_CATCHBOSS1_TextTbl[2][2] = {{48, 49}, {50, 51}};
inline constexpr int PLTALK_CATCHBOSS1_VoiceTbl[2][2] = {
    {PlTalkVoice(148), PlTalkVoice(149)},
    {PlTalkVoice(150), PlTalkVoice(151)},
};
inline constexpr int PLTALK_CATCHBOSS2_TextTbl[2][1] = {{52}, {53}};
inline constexpr int PLTALK_CATCHBOSS2_VoiceTbl[2][1] = {{PlTalkVoice(152)}, {PlTalkVoice(153)}};
inline constexpr int PLTALK_CATCHBOSS3_TextTbl[2][1] = {{54}, {55}};
inline constexpr int PLTALK_CATCHBOSS3_VoiceTbl[2][1] = {{PlTalkVoice(154)}, {PlTalkVoice(155)}};
inline constexpr int PLTALK_DAMAGE_TextTbl[2][2] = {{56, 57}, {58, 59}};
inline constexpr int PLTALK_DAMAGE_VoiceTbl[2][2] = {
    {PlTalkVoice(156), PlTalkVoice(157)},
    {PlTalkVoice(158), PlTalkVoice(159)},
};

// The tables in talk order: SW shot, SW success, SW failed, catch, boss 1, 2 and 3
// catch, hit warning. Line l of player p is entry p * lines + l.
struct PlayerTalkTable {
    const char* label;
    int lines;
    const int* text;
    const int* voice;
};
constexpr int PLAYER_TALK_TABLES = 8;
inline constexpr PlayerTalkTable PlayerTalkTables[PLAYER_TALK_TABLES] = {
    {"SW shot", 3, &PLTALK_SWSHOT_TextTbl[0][0], &PLTALK_SWSHOT_VoiceTbl[0][0]},
    {"SW success", 4, &PLTALK_SWSUCCESS_TextTbl[0][0], &PLTALK_SWSUCCESS_VoiceTbl[0][0]},
    {"SW failed", 4, &PLTALK_SWFAILED_TextTbl[0][0], &PLTALK_SWFAILED_VoiceTbl[0][0]},
    {"catch", 3, &PLTALK_CATCH_TextTbl[0][0], &PLTALK_CATCH_VoiceTbl[0][0]},
    {"boss 1 catch", 2, &PLTALK_CATCHBOSS1_TextTbl[0][0], &PLTALK_CATCHBOSS1_VoiceTbl[0][0]},
    {"boss 2 catch", 1, &PLTALK_CATCHBOSS2_TextTbl[0][0], &PLTALK_CATCHBOSS2_VoiceTbl[0][0]},
    {"boss 3 catch", 1, &PLTALK_CATCHBOSS3_TextTbl[0][0], &PLTALK_CATCHBOSS3_VoiceTbl[0][0]},
    {"hit warning", 2, &PLTALK_DAMAGE_TextTbl[0][0], &PLTALK_DAMAGE_VoiceTbl[0][0]},
};
