/*
 * Turns create flags into the zako's equipment, reach and body size, and difficulty into the hit
 * points of what it carries.
 */
#include "game/zako_zt_zs_zm_zh/ZT03A.h"

#include "game/zako_zt_zs_zm_zh/ZT02A.h"

SZt03AKind Zt03A_Kind(uint32_t flags, float typeAttackDist)
{
    constexpr uint32_t kRock = ZT03A_CF_ROCK_STAY | ZT03A_CF_ROCK | ZT03A_CF_ROCK_VANISH;
    constexpr uint32_t kDrum = ZT03A_CF_DRUM_STAY | ZT03A_CF_DRUM | ZT03A_CF_DRUM_VANISH;
    SZt03AKind k;
    k.pipe = (flags & ZT03A_CF_PIPE) ? 1 : 0;
    k.carry = (flags & kDrum) ? ZT03A_CARRY_DRUM : (flags & kRock) ? ZT03A_CARRY_ROCK : ZT03A_CARRY_NONE;
    // Read from both groups whatever is carried, so a rock's stay flag also counts for a drum.
    k.stay = (flags & (ZT03A_CF_ROCK_STAY | ZT03A_CF_DRUM_STAY)) ? 1 : 0;
    k.vanish = (flags & (ZT03A_CF_ROCK_VANISH | ZT03A_CF_DRUM_VANISH)) ? 1 : 0;
    k.attackDist = typeAttackDist + (k.pipe ? ZT03A_PIPE_REACH : 0.0f);
    k.radius = k.pipe ? 8.8f : 6.8f;
    return k;
}

int Zt03A_RockHP(int playersNow, int difficulty) { return Zt02A_MissileHP(playersNow, difficulty); }

int Zt03A_DrumHP(int playersNow, int difficulty)
{
    if (playersNow == 2)
        return difficulty <= 5 ? 7 : difficulty <= 11 ? 8 : 9;
    // Alone, the bands end at 3, 7 and 11: difficulty 4 gives 5 and difficulty 12 gives 7.
    return difficulty <= 3 ? 4 : difficulty <= 7 ? 5 : difficulty <= 11 ? 6 : 7;
}
