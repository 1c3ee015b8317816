// The tables and constants of enemy hits: the hit sounds by the hit part's sound kind,
// the knock-back of a blast death and the sounds and points the damage rules use.
#pragma once

#include <cstdint>

constexpr int HITSND_KIND_NUM = 7;
// Row = hit sound kind (1 to 6; row 0 plays nothing), three ids drawn from at random.
extern const int32_t g_HitSndTbl[HITSND_KIND_NUM][3];

// A blast death flings the zako up by this much (twice as high when no player threw
// the blast), then scales the knock-back down with its length, never below the
// minimum power.
constexpr float g_ZakoBase_Bomb_UpPower = 10.0f;
constexpr float g_ZakoBase_Bomb_MinPower = 0.75f;
constexpr float g_ZakoBase_Bomb_BasePower = 1.55f;
constexpr float ZAKO_BOMB_UNCREDITED_UP = 20.0f;
constexpr float ZAKO_BOMB_REACH = 80.0f;

constexpr int ZAKO_DEAD_SOUND = 76560;
constexpr int ZAKO_DEAD_POINT = 100;
// A boss of at most 1 HP (a stand-in the script kills) gives fewer points.
constexpr int ENEMY_DEAD_POINT_SMALL = 10;
constexpr float ZAKO_KNOCK_OVER_LOCK = 90.0f;

// Hit part codes with a meaning of their own.
constexpr int HIT_PART_BLAST = -1;
constexpr int HIT_PART_UNCREDITED = -2;


// The damage part of a hit part code by a type's damage-parts map (`length` entries,
// each a part below `parts` or -1): -1 when the code lies outside the map (a blast,
// or a node number of the collision data past the map), when its entry is negative
// or names no part the zako has.
int EnemyHit_DamagePart(const int32_t* map, int length, int parts, int code);
