#pragma once

#include <cstdint>
#include <cstdlib>
#include <iterator>

// The module ids of effect_module_fuzz in the order its selector byte picks them
// (selector modulo the count): the translate animators, the goal probe, the path
// translates, rotate, scale, wrap, send-param, material colour, the model, motion and
// timing modules with the game's two, the particle emitters, the line emitter and
// the thunder, the texture, UV and screen texture modules, the scene modules (camera,
// turn-camera, lights, fog, background), the place emitters, then the lens flare and
// the contact lens, then the two tails, the blur belts and the scratch, and the game's
// screen and texture modules, then the game's scene-state modules. The target stops at
// start when its registrations differ; the seed writer finds selectors here.
inline constexpr unsigned int kEffectFuzzModuleIds[] = {
    0,   1,   2,   3,   4,   5,   6,   7,   9100, 8,   9,   10,  11,  20,   21,   22,  23,  24,  25,  26,
    27,  28,  29,  30,  31,  40,  41,  42,  43,   44,  45,  46,  47,  48,   49,   50,  810001, 700, 701,
    702, 703, 704, 705, 706, 707, 708, 709, 710,  711, 712, 200, 201, 202,  203,  204, 205, 206, 207, 230,
    500, 501, 502, 650, 602, 5000, 5080, 101, 103, 106,
    102, 600, // line emitter, thunder
    250, 251, 253, 254, 255, 256, 300, 301, 302, 303, 611,
    150, 370, 373, 374, 401, 450, 451, 452, 550, 607,
    60,  61,  62,  63,
    613, 612,
    122, 105, // billboard tail, sparkling tail
    120, 5031, 5032, // blur belt, blur belt 2, scratch
    810004, 810003, 810008, 5021, 5022, // the game's screen and texture modules
    371, 372, 400, 5001, 5002, 5003, 5004, 5008, // the game's scene-state modules
};

// The selector byte that picks `id`; an id the list lacks is a fault of the caller.
inline uint8_t EffectFuzzSelector(unsigned int id)
{
    for (size_t i = 0; i < std::size(kEffectFuzzModuleIds); ++i) {
        if (kEffectFuzzModuleIds[i] == id) return uint8_t(i);
    }
    std::abort();
}
