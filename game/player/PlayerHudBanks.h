// The banks a player's HUD plays for its pop-ups and damage screens, shared with the
// content kit, which draws what each bank stands for. Each table has a plain set
// (screen-ratio class 2) and a _VGA set (every other class).
#pragma once

constexpr int PLAYER_DAMAGE_KINDS = 39;

// The item pop-up by item kind: the score and its bank.
struct ItemEntry {
    int score;
    int bank;
    int bankVga;
};
inline constexpr ItemEntry ItemTable[] = {
    {200, 1, 13}, {400, 3, 15}, {600, 5, 17}, {800, 7, 19}, {100, 0, 12},
    {1000, 9, 21}, {2000, 10, 22}, {3000, 11, 23}, {0, 0, 12},
};

// The headshot pop-up by its place in the chain (2 to 5): the score and its bank.
inline constexpr int HeadshotScoreTable[6] = {0, 0, 120, 150, 200, 280};
inline constexpr int HeadshotTable[6] = {0, 0, 0, 1, 2, 3};
inline constexpr int HeadshotTable_VGA[6] = {0, 0, 4, 5, 6, 7};

// Damage screen A by damage kind: its texture kind (0 the common HUD's, 1 the stage's)
// and its bank for player 0 of two, player 1 of two and one player.
struct DamageScreen {
    int texKind;
    int bank[3];
};
inline constexpr DamageScreen PDS_S_Table_VGA[PLAYER_DAMAGE_KINDS] = {
    {0, {55, 55, 38}}, {0, {56, 56, 39}}, {0, {54, 54, 37}}, {0, {53, 53, 36}}, {0, {57, 57, 40}},
    {0, {58, 58, 41}}, {0, {59, 59, 42}}, {0, {61, 61, 44}}, {0, {60, 60, 43}}, {0, {63, 63, 46}},
    {0, {62, 62, 45}}, {0, {65, 65, 48}}, {0, {64, 64, 47}}, {0, {66, 66, 49}}, {0, {51, 51, 34}},
    {0, {52, 52, 35}}, {0, {66, 66, 49}}, {0, {66, 66, 49}}, {0, {66, 66, 49}}, {0, {67, 67, 50}},
    {0, {71, 71, 70}}, {1, {3, 3, 2}},    {1, {15, 15, 10}}, {1, {16, 16, 11}}, {1, {17, 17, 12}},
    {1, {18, 18, 13}}, {1, {19, 19, 14}}, {1, {15, 15, 10}}, {1, {16, 16, 11}}, {1, {17, 17, 12}},
    {1, {18, 18, 13}}, {1, {19, 19, 14}}, {1, {15, 15, 10}}, {1, {16, 16, 11}}, {1, {17, 17, 12}},
    {1, {18, 18, 13}}, {1, {19, 19, 14}}, {1, {6, 6, 4}},    {1, {7, 7, 5}},
};
inline constexpr DamageScreen PDS_S_Table[PLAYER_DAMAGE_KINDS] = {
    {0, {21, 21, 4}},  {0, {22, 22, 5}},  {0, {20, 20, 3}},  {0, {19, 19, 2}},  {0, {23, 23, 6}},
    {0, {24, 24, 7}},  {0, {25, 25, 8}},  {0, {27, 27, 10}}, {0, {26, 26, 9}},  {0, {29, 29, 12}},
    {0, {28, 28, 11}}, {0, {31, 31, 14}}, {0, {30, 30, 13}}, {0, {32, 32, 15}}, {0, {17, 17, 0}},
    {0, {18, 18, 1}},  {0, {32, 32, 15}}, {0, {32, 32, 15}}, {0, {32, 32, 15}}, {0, {33, 33, 16}},
    {0, {69, 69, 68}}, {1, {1, 1, 0}},    {1, {5, 5, 0}},    {1, {6, 6, 1}},    {1, {7, 7, 2}},
    {1, {8, 8, 3}},    {1, {9, 9, 4}},    {1, {5, 5, 0}},    {1, {6, 6, 1}},    {1, {7, 7, 2}},
    {1, {8, 8, 3}},    {1, {9, 9, 4}},    {1, {5, 5, 0}},    {1, {6, 6, 1}},    {1, {7, 7, 2}},
    {1, {8, 8, 3}},    {1, {9, 9, 4}},    {1, {2, 2, 0}},    {1, {3, 3, 1}},
};

// Damage screen B, under screen A at every hit: one player's bank and two players'.
constexpr int PLHUD_HURT_BANK_ONE = 16, PLHUD_HURT_BANK_ONE_VGA = 50;
constexpr int PLHUD_HURT_BANK_TWO = 33, PLHUD_HURT_BANK_TWO_VGA = 67;
