// The board modules' diagnostic output: printed to standard output only while the
// module's debug level is above 0, and every level starts at 0.
#pragma once

#include <cstdarg>
#include <cstdio>

__attribute__((format(printf, 2, 3))) inline void amDebugLog(int level, const char* fmt, ...)
{
    if (level <= 0)
        return;
    va_list ap;
    va_start(ap, fmt);
    vprintf(fmt, ap);
    va_end(ap);
}
