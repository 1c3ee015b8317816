/*
 * Passes a collection request to the installed collector, or else trims the C heap and returns 0.
 */
#include "platform/PlSystem.h"

#include <malloc.h>

namespace {
PlMemswapCollector g_collector;
}

int memswap_collect(int pages)
{
    if (g_collector)
        return g_collector(pages);
    malloc_trim(0);
    return 0;
}

void PlSetMemswapCollector(PlMemswapCollector collector) { g_collector = std::move(collector); }
