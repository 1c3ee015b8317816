// Upload stubs for fuzz targets that send DDS levels: a level's bytes are all read,
// so one lying outside its buffer is caught, and impossible level numbers or sizes
// trap.
#pragma once

#include <cstdint>

#include "nn/SpkDdsImage.h"

inline volatile uint32_t g_ddsFuzzSum = 0;

inline void DdsFuzzReadLevel(int glLevel, const SpkDdsLevel& l, const void* data)
{
    if (glLevel < 0 || l.width == 0 || l.height == 0)
        __builtin_trap();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < l.size; i++)
        sum += p[i];
    g_ddsFuzzSum = g_ddsFuzzSum + sum;
}

inline void DdsFuzzMaxLevel(int level)
{
    if (level < 0)
        __builtin_trap();
}
