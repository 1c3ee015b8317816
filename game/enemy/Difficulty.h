// The difficulty tables: the operator's difficulty (0-4) and the game manager's
// moving difficulty (0-15) turned into the numbers enemies and the player manager
// use. One- or two-player rows by who plays; the tutorial uses fixed entries so that
// its recorded play comes out the same whatever the cabinet's settings.
#pragma once

constexpr int DIFFICULTY_GAME_COUNT = 16;
constexpr int DIFFICULTY_SYSTEM_COUNT = 5;
constexpr int DIFFICULTY_GAUGE_COUNT = 24;

float Difficulty_GetEnemyDashComp();
float Difficulty_GetEnemyPushDownComp();
float Difficulty_GetEnemyCatchComp();
float Difficulty_GetEnemyHPPlus();
float Difficulty_GetEnemyHPRate();
float Difficulty_GetBossHPRate();
// Draws once from the game's float stream on every call, also in the tutorial.
float Difficulty_GetSmallAnimalSpeed();
float Difficulty_GetGachaInputRate();
float Difficulty_GetGachaGaugeRate(int gaugeClass);
float Difficulty_GetGachaPushDownEventRate();
