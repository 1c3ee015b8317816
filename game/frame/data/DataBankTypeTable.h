// The bank table: one row per data bank, indexed by bank number. A bank is the file
// named by its row with ".bnk" appended, read whole from "data+". The content
// generator writes its files by these same names, so writer and loader cannot drift
// apart. The file substitutions for the mild-blood and language settings and the
// texture assignment of the banks' "VMDL" models live here too, for the same reason:
// the generated banks must match them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One row of the bank table. Rows are filled by position, and type and shaderTbl have the same
// integer type, so swapping two fields here would still compile and silently change the meaning of
// every row.
struct DATABANKTYPE {
    // Class 0 is held by banks 0, 62, 69, 72 and 73, and class 1 by the shared banks such as 60
    // "common" and 193 "zn00a". No row uses 2.
    int32_t type;       // load class: 0 and 1 resident from power-on, 3 one mode's
    // Bank 69 "primitive" is the only row with 0; the other rows all use 1.
    int32_t shaderTbl;  // index into ShaderFlagTblList; any other value: none
    const char* name;   // file name without ".bnk"
    // The rows with 0 are all "_morph" banks, but the suffix does not decide it: bank 216
    // "zp03a_morph" has 1. Read this field instead of testing the name.
    int32_t bind;       // 1: the bank's models bind their vertices into GL buffers
};

// Sizes both the bank table and the texture assignment table, so valid bank numbers run from 0 to
// 264. Raising it without adding a row still compiles and leaves a last row whose name is null.
constexpr int DATABANK_NUM = 265;

// A row's position is its bank number; the numbers in the margin are only comments and the
// compiler does not check them. Bank 7, for example, is the file "AAB_common_vr.bnk". Inserting or
// removing a row in the middle renumbers all the banks after it, and the substitution tables and
// the assignments in VrBankHddmAssignRows, which hold plain numbers, would then point at the wrong
// banks. A new bank is least disruptive at the end, together with a higher DATABANK_NUM.
inline constexpr DATABANKTYPE DataBankTypeTable[DATABANK_NUM] = {
    /*   0 */ {0, 1, "AAA_COMMONTEX_0system", 1},
    /*   1 */ {3, 1, "AAA_COMMONTEX_stage01_all", 1},
    /*   2 */ {3, 1, "AAA_COMMONTEX_stage02_all", 1},
    /*   3 */ {3, 1, "AAA_COMMONTEX_stage03_all", 1},
    /*   4 */ {3, 1, "AAA_COMMONTEX_stage04_all", 1},
    /*   5 */ {3, 1, "AAA_COMMONTEX_stage05_all", 1},
    /*   6 */ {3, 1, "AAA_COMMONTEX_stage06_all", 1},
    /*   7 */ {1, 1, "AAB_common_vr", 1},
    /*   8 */ {3, 1, "AAB_ranking_vr", 1},
    /*   9 */ {3, 1, "AAB_stage01_0common_vr", 1},
    /*  10 */ {3, 1, "AAB_stage02_0common_vr", 1},
    /*  11 */ {3, 1, "AAB_stage03_0common_vr", 1},
    /*  12 */ {3, 1, "AAB_stage04_0common_vr", 1},
    /*  13 */ {3, 1, "AAB_stage05_0common_vr", 1},
    /*  14 */ {3, 1, "AAB_stage06_0common_vr", 1},
    /*  15 */ {3, 1, "AAB_title_vr", 1},
    /*  16 */ {3, 1, "AAB_tutorial_vr", 1},
    /*  17 */ {3, 1, "AAB_zb03a_vr", 1},
    /*  18 */ {3, 1, "AAB_zb05a_vr", 1},
    /*  19 */ {3, 1, "AAB_zb06a_vr", 1},
    /*  20 */ {3, 1, "AAB_zm01a_vr", 1},
    /*  21 */ {3, 1, "AAB_zn02a_vr", 1},
    /*  22 */ {3, 1, "AAB_zn03a_vr", 1},
    /*  23 */ {3, 1, "AAB_zn05a_vr", 1},
    /*  24 */ {3, 1, "AAB_zn06a_vr", 1},
    /*  25 */ {3, 1, "AAB_zn09a_vr", 1},
    /*  26 */ {3, 1, "AAB_zn10a_vr", 1},
    /*  27 */ {3, 1, "AAB_zs03a_vr", 1},
    /*  28 */ {3, 1, "AAB_zs05a_vr", 1},
    /*  29 */ {3, 1, "AAB_zt06a_vr", 1},
    /*  30 */ {3, 1, "ENG_commonspr", 1},
    /*  31 */ {3, 1, "ENG_credit", 1},
    /*  32 */ {3, 1, "ENG_ending_spr", 1},
    /*  33 */ {3, 1, "ENG_stage01_0commonspr", 1},
    /*  34 */ {3, 1, "ENG_stage01_0intro_spr", 1},
    /*  35 */ {3, 1, "ENG_stage01_d00_spr", 1},
    /*  36 */ {3, 1, "ENG_stage02_0intro_spr", 1},
    /*  37 */ {3, 1, "ENG_stage05_0intro_spr", 1},
    /*  38 */ {3, 1, "ENG_stage06_0intro_spr", 1},
    /*  39 */ {3, 1, "MILD_zh05a", 1},
    /*  40 */ {3, 1, "MILD_zn00a", 1},
    /*  41 */ {3, 1, "MILD_zn01a", 1},
    /*  42 */ {3, 1, "MILD_zn03a", 1},
    /*  43 */ {3, 1, "MILD_zn04a", 1},
    /*  44 */ {3, 1, "MILD_zn05a", 1},
    /*  45 */ {3, 1, "MILD_zn06a", 1},
    /*  46 */ {3, 1, "MILD_zn07a", 1},
    /*  47 */ {3, 1, "MILD_zn09a", 1},
    /*  48 */ {3, 1, "MILD_zn11a", 1},
    /*  49 */ {3, 1, "MILD_zn11b", 1},
    /*  50 */ {3, 1, "MILD_zs01a", 1},
    /*  51 */ {3, 1, "MILD_zs02a", 1},
    /*  52 */ {3, 1, "MILD_zs03a", 1},
    /*  53 */ {3, 1, "MILD_zs04a", 1},
    /*  54 */ {3, 1, "MILD_zt01a", 1},
    /*  55 */ {3, 1, "MILD_zt02a", 1},
    /*  56 */ {3, 1, "MILD_zt03a", 1},
    /*  57 */ {3, 1, "MILD_zt04a", 1},
    /*  58 */ {3, 1, "MILD_zt05a", 1},
    /*  59 */ {3, 1, "advertise", 1},
    /*  60 */ {1, 1, "common", 1},
    /*  61 */ {1, 1, "commonspr", 1},
    /*  62 */ {0, 1, "credit", 1},
    /*  63 */ {3, 1, "ending", 1},
    /*  64 */ {3, 1, "ending_spr", 1},
    /*  65 */ {3, 1, "gameover", 1},
    /*  66 */ {3, 1, "kageo00", 1},
    /*  67 */ {3, 1, "logo", 1},
    /*  68 */ {3, 1, "playerranking", 1},
    /*  69 */ {0, 0, "primitive", 1},
    /*  70 */ {3, 1, "ranking", 1},
    /*  71 */ {3, 1, "result", 1},
    /*  72 */ {0, 1, "se_coin", 1},
    /*  73 */ {0, 1, "se_common", 1},
    /*  74 */ {3, 1, "se_st1", 1},
    /*  75 */ {3, 1, "se_st1boss", 1},
    /*  76 */ {3, 1, "se_st2", 1},
    /*  77 */ {3, 1, "se_st2boss", 1},
    /*  78 */ {3, 1, "se_st3", 1},
    /*  79 */ {3, 1, "se_st3boss", 1},
    /*  80 */ {3, 1, "se_st4", 1},
    /*  81 */ {3, 1, "se_st4boss", 1},
    /*  82 */ {3, 1, "se_st5", 1},
    /*  83 */ {3, 1, "se_st5boss", 1},
    /*  84 */ {3, 1, "se_st6", 1},
    /*  85 */ {3, 1, "se_st6boss", 1},
    /*  86 */ {3, 1, "se_zm01a", 1},
    /*  87 */ {3, 1, "se_zm02a", 1},
    /*  88 */ {3, 1, "se_zm03a", 1},
    /*  89 */ {3, 1, "se_zn00a", 1},
    /*  90 */ {3, 1, "se_zn01a", 1},
    /*  91 */ {3, 1, "se_zn02a", 1},
    /*  92 */ {3, 1, "se_zn03a", 1},
    /*  93 */ {3, 1, "se_zn05a", 1},
    /*  94 */ {3, 1, "se_zn06a", 1},
    /*  95 */ {3, 1, "se_zn07a", 1},
    /*  96 */ {3, 1, "se_zn09a", 1},
    /*  97 */ {3, 1, "se_zn10a", 1},
    /*  98 */ {3, 1, "se_zn11a", 1},
    /*  99 */ {3, 1, "se_zs01a", 1},
    /* 100 */ {3, 1, "se_zs02a", 1},
    /* 101 */ {3, 1, "se_zs03a", 1},
    /* 102 */ {3, 1, "se_zs04a", 1},
    /* 103 */ {3, 1, "se_zs05a", 1},
    /* 104 */ {3, 1, "se_zt01a", 1},
    /* 105 */ {3, 1, "se_zt02a", 1},
    /* 106 */ {3, 1, "se_zt03a", 1},
    /* 107 */ {3, 1, "se_zt04a", 1},
    /* 108 */ {3, 1, "se_zt05a", 1},
    /* 109 */ {3, 1, "se_zt06a", 1},
    /* 110 */ {3, 1, "stage01_00", 1},
    /* 111 */ {3, 1, "stage01_0common", 1},
    /* 112 */ {3, 1, "stage01_0commonspr", 1},
    /* 113 */ {3, 1, "stage01_0intro", 1},
    /* 114 */ {3, 1, "stage01_0intro_spr", 1},
    /* 115 */ {3, 1, "stage01_a00", 1},
    /* 116 */ {3, 1, "stage01_a00_morph", 0},
    /* 117 */ {3, 1, "stage01_b00", 1},
    /* 118 */ {3, 1, "stage01_c00", 1},
    /* 119 */ {3, 1, "stage01_d00", 1},
    /* 120 */ {3, 1, "stage01_d00_spr", 1},
    /* 121 */ {3, 1, "stage01_e00", 1},
    /* 122 */ {3, 1, "stage01_f00", 1},
    /* 123 */ {3, 1, "stage01_f00_morph", 0},
    /* 124 */ {3, 1, "stage01_g00", 1},
    /* 125 */ {3, 1, "stage01_zboss00", 1},
    /* 126 */ {3, 1, "stage01_zboss01", 1},
    /* 127 */ {3, 1, "stage01_zboss02", 1},
    /* 128 */ {3, 1, "stage01_zboss03", 1},
    /* 129 */ {3, 1, "stage02_0common", 1},
    /* 130 */ {3, 1, "stage02_0commonspr", 1},
    /* 131 */ {3, 1, "stage02_0intro", 1},
    /* 132 */ {3, 1, "stage02_0intro_spr", 1},
    /* 133 */ {3, 1, "stage02_a00", 1},
    /* 134 */ {3, 1, "stage02_b00", 1},
    /* 135 */ {3, 1, "stage02_c00", 1},
    /* 136 */ {3, 1, "stage02_d00", 1},
    /* 137 */ {3, 1, "stage02_e00", 1},
    /* 138 */ {3, 1, "stage02_f00", 1},
    /* 139 */ {3, 1, "stage02_g00", 1},
    /* 140 */ {3, 1, "stage02_zboss00", 1},
    /* 141 */ {3, 1, "stage02_zboss00_spr", 1},
    /* 142 */ {3, 1, "stage03_0common", 1},
    /* 143 */ {3, 1, "stage03_0commonspr", 1},
    /* 144 */ {3, 1, "stage03_0intro", 1},
    /* 145 */ {3, 1, "stage03_b00", 1},
    /* 146 */ {3, 1, "stage03_c00", 1},
    /* 147 */ {3, 1, "stage03_d00", 1},
    /* 148 */ {3, 1, "stage03_e00", 1},
    /* 149 */ {3, 1, "stage03_f00", 1},
    /* 150 */ {3, 1, "stage03_g00", 1},
    /* 151 */ {3, 1, "stage03_h00", 1},
    /* 152 */ {3, 1, "stage03_i00", 1},
    /* 153 */ {3, 1, "stage03_zboss00", 1},
    /* 154 */ {3, 1, "stage04_0common", 1},
    /* 155 */ {3, 1, "stage04_0intro", 1},
    /* 156 */ {3, 1, "stage04_a00", 1},
    /* 157 */ {3, 1, "stage04_b00", 1},
    /* 158 */ {3, 1, "stage04_c00", 1},
    /* 159 */ {3, 1, "stage04_d00", 1},
    /* 160 */ {3, 1, "stage04_zboss00", 1},
    /* 161 */ {3, 1, "stage05_0car", 1},
    /* 162 */ {3, 1, "stage05_0common", 1},
    /* 163 */ {3, 1, "stage05_0commonspr", 1},
    /* 164 */ {3, 1, "stage05_0intro", 1},
    /* 165 */ {3, 1, "stage05_0intro_spr", 1},
    /* 166 */ {3, 1, "stage05_a00", 1},
    /* 167 */ {3, 1, "stage05_b00", 1},
    /* 168 */ {3, 1, "stage05_zboss00", 1},
    /* 169 */ {3, 1, "stage06_0common", 1},
    /* 170 */ {3, 1, "stage06_0commonspr", 1},
    /* 171 */ {3, 1, "stage06_0intro", 1},
    /* 172 */ {3, 1, "stage06_0intro_spr", 1},
    /* 173 */ {3, 1, "stage06_a00", 1},
    /* 174 */ {3, 1, "stage06_b00", 1},
    /* 175 */ {3, 1, "stage06_c00", 1},
    /* 176 */ {3, 1, "stage06_zboss00", 1},
    /* 177 */ {3, 1, "stage06_zdremlow", 1},
    /* 178 */ {3, 1, "stage0t_0common", 1},
    /* 179 */ {3, 1, "stage0t_a00", 1},
    /* 180 */ {3, 1, "title", 1},
    /* 181 */ {3, 1, "tutorial", 1},
    /* 182 */ {3, 1, "zb01a", 1},
    /* 183 */ {3, 1, "zb02a", 1},
    /* 184 */ {3, 1, "zb03a", 1},
    /* 185 */ {3, 1, "zb04a", 1},
    /* 186 */ {3, 1, "zb05a", 1},
    /* 187 */ {3, 1, "zb06a", 1},
    /* 188 */ {3, 1, "zh05a", 1},
    /* 189 */ {3, 1, "zl01a", 1},
    /* 190 */ {3, 1, "zm01a", 1},
    /* 191 */ {3, 1, "zm02a", 1},
    /* 192 */ {3, 1, "zm03a", 1},
    /* 193 */ {1, 1, "zn00a", 1},
    /* 194 */ {3, 1, "zn00b", 1},
    /* 195 */ {3, 1, "zn00z", 1},
    /* 196 */ {1, 1, "zn01a", 1},
    /* 197 */ {3, 1, "zn01z", 1},
    /* 198 */ {3, 1, "zn02a", 1},
    /* 199 */ {3, 1, "zn02b", 1},
    /* 200 */ {3, 1, "zn02c", 1},
    /* 201 */ {3, 1, "zn03a", 1},
    /* 202 */ {3, 1, "zn04a", 1},
    /* 203 */ {3, 1, "zn05a", 1},
    /* 204 */ {3, 1, "zn06a", 1},
    /* 205 */ {3, 1, "zn07a", 1},
    /* 206 */ {3, 1, "zn09a", 1},
    /* 207 */ {3, 1, "zn10a", 1},
    /* 208 */ {3, 1, "zn11a", 1},
    /* 209 */ {3, 1, "zn11b", 1},
    /* 210 */ {1, 1, "znall", 1},
    /* 211 */ {1, 1, "zp01a", 1},
    /* 212 */ {1, 1, "zp01a_morph", 0},
    /* 213 */ {1, 1, "zp02a", 1},
    /* 214 */ {1, 1, "zp02a_morph", 0},
    /* 215 */ {3, 1, "zp03a", 1},
    /* 216 */ {3, 1, "zp03a_morph", 1},
    /* 217 */ {3, 1, "zp04a", 1},
    /* 218 */ {3, 1, "zp05a", 1},
    /* 219 */ {3, 1, "zp06a", 1},
    /* 220 */ {3, 1, "zp07a", 1},
    /* 221 */ {1, 1, "zpall", 1},
    /* 222 */ {3, 1, "zs01a", 1},
    /* 223 */ {3, 1, "zs02a", 1},
    /* 224 */ {3, 1, "zs03a", 1},
    /* 225 */ {3, 1, "zs04a", 1},
    /* 226 */ {3, 1, "zs05a", 1},
    /* 227 */ {1, 1, "zsall", 1},
    /* 228 */ {3, 1, "zt01a", 1},
    /* 229 */ {3, 1, "zt02a", 1},
    /* 230 */ {3, 1, "zt03a", 1},
    /* 231 */ {3, 1, "zt04a", 1},
    /* 232 */ {3, 1, "zt05a", 1},
    /* 233 */ {3, 1, "zt06a", 1},
    /* 234 */ {1, 1, "ztall", 1},
    /* 235 */ {3, 1, "zzz_MISTRELA_advertise", 1},
    /* 236 */ {3, 1, "zzz_MISTRELA_stage01", 1},
    /* 237 */ {3, 1, "zzz_MISTRELA_stage02", 1},
    /* 238 */ {3, 1, "zzz_MISTRELA_stage03", 1},
    /* 239 */ {3, 1, "zzz_MISTRELA_stage04", 1},
    /* 240 */ {3, 1, "zzz_MISTRELA_stage05a", 1},
    /* 241 */ {3, 1, "zzz_MISTRELA_stage05b", 1},
    /* 242 */ {3, 1, "zzz_MISTRELA_stage06", 1},
    /* 243 */ {3, 1, "zzz_HQ_ending", 1},
    /* 244 */ {3, 1, "zzz_HQ_stage03", 1},
    /* 245 */ {3, 1, "zzz_HQ_stage04", 1},
    /* 246 */ {3, 1, "zzz_HQ_title", 1},
    /* 247 */ {3, 1, "zzz_HQ_zb06a", 1},
    /* 248 */ {3, 1, "zzz_HQ_zp01a", 1},
    /* 249 */ {3, 1, "zzz_HQ_zp01a_morph", 0},
    /* 250 */ {3, 1, "zzz_HQ_zp02a", 1},
    /* 251 */ {3, 1, "zzz_HQ_zp02a_morph", 0},
    /* 252 */ {3, 1, "zzz_HQ_zp03a", 1},
    /* 253 */ {3, 1, "zzz_HQ_zp03a_morph", 0},
    /* 254 */ {3, 1, "zzz_pub01", 1},
    /* 255 */ {3, 1, "zzz_stage01_movie", 1},
    /* 256 */ {3, 1, "zzz_stage02_a01", 1},
    /* 257 */ {3, 1, "zzz_stage02_a02", 1},
    /* 258 */ {3, 1, "zzz_stage02_h00", 1},
    /* 259 */ {3, 1, "zzz_stage03_a00", 1},
    /* 260 */ {3, 1, "zzz_stage05_0car", 1},
    /* 261 */ {3, 1, "zzz_stage06_zboss00", 1},
    /* 262 */ {3, 1, "zzz_stage06_zdremlow", 1},
    /* 263 */ {3, 1, "zzz_stage99_a00", 1},
    /* 264 */ {3, 1, "zzz_stage99_jamma", 1},
};

// Mild-blood substitution, applied pair by pair in this order when the blood-colour
// setting is 1: the bank keeps its number, only its file is read from the other bank.
struct DATABANKFILEPAIR {
    // The bank being asked for; it goes on being known by this number after the substitution.
    int32_t from;
    // The bank whose row supplies the file name instead.
    int32_t to;
};
// One pair for each of the "MILD_" banks, 39 to 58. A count higher than the number of pairs would
// leave {0, 0} at the end, which only maps bank 0 to itself.
constexpr int MILDBANKFILE_NUM = 20;
// Each pair joins a bank to the one of the same name with "MILD_" in front: {193, 40} makes
// "zn00a" read "MILD_zn00a.bnk". The targets are banks 39 to 58 and none of them is also a source,
// so no pair can feed another and the result does not depend on the order. Keep that so when
// adding pairs, because a target that was also a source could be substituted twice.
inline constexpr DATABANKFILEPAIR MildBankFileTable[MILDBANKFILE_NUM] = {
    {193, 40}, {196, 41}, {201, 42}, {202, 43}, {203, 44}, {204, 45}, {205, 46}, {206, 47}, {208, 48}, {209, 49},
    {188, 39}, {222, 50}, {223, 51}, {224, 52}, {225, 53}, {228, 54}, {229, 55}, {230, 56}, {231, 57}, {232, 58},
};

// Language substitution, applied row by row after the mild table when the language is
// not 0: a bank equal to column 0 is read from the column of the language.
constexpr int LANGBANKFILE_NUM = 8;
// Column 0 is the bank's own number and column 1 its replacement. The language picks the column
// directly, so a further language needs a further column in every row before its number may be
// used.
constexpr int LANGBANKFILE_LANGUAGES = 2;
// With language 1, bank 62 "credit" is read from bank 31 "ENG_credit", and bank 64 "ending_spr"
// from bank 32 "ENG_ending_spr". The banks in column 0 are neither sources nor targets of the mild
// table, so the two substitutions never meet on one bank and both settings can be on together.
inline constexpr int32_t LangBankFileTable[LANGBANKFILE_NUM][LANGBANKFILE_LANGUAGES] = {
    {62, 31}, {61, 30}, {120, 35}, {114, 34}, {132, 36}, {165, 37}, {172, 38}, {64, 32},
};

// Texture of each "VMDL" model of a bank, in model order: the item index of the
// bank's texture list for it, VRDDM_NONE for no texture, or VRDDM_NO_OBJECT for no 3D
// object at all. A row has exactly one entry per "VMDL" model of its bank.
constexpr int32_t VRDDM_NONE = -1;
// Kept apart from VRDDM_NONE because that model still gets its 3D object, only without a texture.
// Both are negative, so they cannot be mistaken for an item index, which starts at 0.
constexpr int32_t VRDDM_NO_OBJECT = -2;

// A view of one bank's entry list. It does not own the list, and entries is null when count is 0,
// so a reader has to check the count or the pointer before looking up a model.
struct VRDDMTBL {
    const int32_t* entries;
    int32_t count;
};

// The position is the model and the value is the texture: model 0 of bank 7 takes texture item 21,
// model 1 item 31, and so on to model 6 with item 43. Adding, removing or reordering models in the
// bank requires the same change here, or the later models take their neighbours' textures.
inline constexpr int32_t VRDDMTBL_AAB_common_vr[] = {21, 31, 36, 37, 39, 41, 43};
inline constexpr int32_t VRDDMTBL_AAB_ranking_vr[] = {1};
// Both special values occur in this row, written as numbers: model 7 has -1 and gets an object
// without a texture, while model 11, the last, has -2 and gets no object.
inline constexpr int32_t VRDDMTBL_AAB_stage01_0common_vr[] = {23, 25, 27, 46, 48, 49, 50, -1, 53, 54, 62, -2};
inline constexpr int32_t VRDDMTBL_AAB_stage02_0common_vr[] = {13, 18, 20, 21, 27, 31, 35, 42, -1, 60, 61};
// The leading 0 is a real texture item, not a mark for an empty entry.
inline constexpr int32_t VRDDMTBL_AAB_stage03_0common_vr[] = {0, 2, 3, 4, 15, 19, 21, 26, 32, 37, 39, 40, 48};
inline constexpr int32_t VRDDMTBL_AAB_stage04_0common_vr[] = {3, 10, 14, 16, 31, 32, 33, 34, 39, 41};
inline constexpr int32_t VRDDMTBL_AAB_stage05_0common_vr[] = {7, 10};
inline constexpr int32_t VRDDMTBL_AAB_stage06_0common_vr[] = {3, 21};
// All three models of this bank are left without a 3D object. The row still needs its three
// entries, since it must match the number of models.
inline constexpr int32_t VRDDMTBL_AAB_title_vr[] = {-2, -2, -2};
inline constexpr int32_t VRDDMTBL_AAB_tutorial_vr[] = {3};
// Entries need be neither rising nor unique: models 10 and 12 share item 32, with item 30 between
// them. Sorting the list or dropping repeats would break the match by position.
inline constexpr int32_t VRDDMTBL_AAB_zb03a_vr[] = {9, 10, 17, 21, 22, 23, 24, 25, 26, 29, 32, 30, 32, -1, 38};
inline constexpr int32_t VRDDMTBL_AAB_zb05a_vr[] = {6, 20, 21, 23, 28};
// The long run of 18 is many models sharing one texture; each still needs its own entry so that
// the items after the run stay on their models.
inline constexpr int32_t VRDDMTBL_AAB_zb06a_vr[] = {0, 13, 14, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 19, 23, 25, -1, -1, 28};
inline constexpr int32_t VRDDMTBL_AAB_zm01a_vr[] = {3};
inline constexpr int32_t VRDDMTBL_AAB_zn02a_vr[] = {2, 4};
inline constexpr int32_t VRDDMTBL_AAB_zn03a_vr[] = {7};
inline constexpr int32_t VRDDMTBL_AAB_zn06a_vr[] = {0, 1};
inline constexpr int32_t VRDDMTBL_AAB_zn10a_vr[] = {1};
inline constexpr int32_t VRDDMTBL_AAB_zs03a_vr[] = {3};
inline constexpr int32_t VRDDMTBL_AAB_zs05a_vr[] = {3, 4};

// Takes the array by reference so that its length N is deduced and the count always agrees with
// the list. The result keeps only a pointer, so the array must outlive it; the lists above do, as
// they have static storage, but a local array would not.
template <size_t N> constexpr VRDDMTBL VrDdm(const int32_t (&entries)[N]) { return {entries, int32_t(N)}; }

// Builds the table by assigning rows at their bank numbers, so only the banks that have a list
// need a line. It runs at compile time for the constant below, where an index outside the table is
// a compile error rather than a stray write.
constexpr std::array<VRDDMTBL, DATABANK_NUM> VrBankHddmAssignRows()
{
    // The empty braces matter: they set every row to {null, 0}, which is what the banks not
    // assigned below keep.
    std::array<VRDDMTBL, DATABANK_NUM> t{};
    // Each index must be the bank whose name the list bears: 7 is "AAB_common_vr" in
    // DataBankTypeTable. Nothing checks this pairing, so a wrong number compiles and gives the
    // textures to another bank.
    t[7] = VrDdm(VRDDMTBL_AAB_common_vr);
    t[8] = VrDdm(VRDDMTBL_AAB_ranking_vr);
    t[9] = VrDdm(VRDDMTBL_AAB_stage01_0common_vr);
    t[10] = VrDdm(VRDDMTBL_AAB_stage02_0common_vr);
    t[11] = VrDdm(VRDDMTBL_AAB_stage03_0common_vr);
    t[12] = VrDdm(VRDDMTBL_AAB_stage04_0common_vr);
    t[13] = VrDdm(VRDDMTBL_AAB_stage05_0common_vr);
    t[14] = VrDdm(VRDDMTBL_AAB_stage06_0common_vr);
    t[15] = VrDdm(VRDDMTBL_AAB_title_vr);
    t[16] = VrDdm(VRDDMTBL_AAB_tutorial_vr);
    t[17] = VrDdm(VRDDMTBL_AAB_zb03a_vr);
    t[18] = VrDdm(VRDDMTBL_AAB_zb05a_vr);
    t[19] = VrDdm(VRDDMTBL_AAB_zb06a_vr);
    t[20] = VrDdm(VRDDMTBL_AAB_zm01a_vr);
    t[21] = VrDdm(VRDDMTBL_AAB_zn02a_vr);
    t[22] = VrDdm(VRDDMTBL_AAB_zn03a_vr);
    // The numbers skip here: banks 23, 25 and 29 also have "AAB_" names but get no list, so they
    // stay at {null, 0}.
    t[24] = VrDdm(VRDDMTBL_AAB_zn06a_vr);
    t[26] = VrDdm(VRDDMTBL_AAB_zn10a_vr);
    t[27] = VrDdm(VRDDMTBL_AAB_zs03a_vr);
    t[28] = VrDdm(VRDDMTBL_AAB_zs05a_vr);
    return t;
}

// Indexed by bank number; {null, 0} for a bank without a row.
inline constexpr std::array<VRDDMTBL, DATABANK_NUM> VrBankHddmAssignTable = VrBankHddmAssignRows();
