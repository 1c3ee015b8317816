/*
 * Stores the states of the two random streams, swaps them on request and makes the yes-or-no draw
 * on the float stream.
 */
#include "game/frame/app/ZellRandom.h"

#include "nn/SpkEssenceCellSprite.h"

uint64_t _zell_random_seed = 0;
uint64_t _zell_random_seed_int = 0;

int ZellRandomB(float p)
{
    // Written as "not greater than 0 nor less" so that a NaN lands here too.
    if (!(p > 0.0f || p < 0.0f))
        return 0;
    // A p of exactly 1 still draws: it always succeeds, but it advances the stream.
    if (p > 1.0f)
        return 1;
    const float r = ZellRandomF();
    return r <= p ? 1 : 0;
}

uint64_t ZellRandomSeed(uint64_t state)
{
    const uint64_t previous = _zell_random_seed;
    _zell_random_seed = state;
    return previous;
}

uint64_t ZellRandomSeedI(uint64_t state)
{
    const uint64_t previous = _zell_random_seed_int;
    _zell_random_seed_int = state;
    return previous;
}

unsigned int essenceCS_GetMatchingID() { return SPK_ID_DBLK; }

BUS_RAM::BUS_RAM() {}
FLOG_RAM::FLOG_RAM() {}
BELL_RAM::BELL_RAM() {}
