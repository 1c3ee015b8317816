// 16-bit printer text as the game passes it: the byte-order mark, the characters and
// the terminator.
#pragma once

#include <vector>

inline std::vector<unsigned short> U16(const char16_t* s)
{
    std::vector<unsigned short> v{0xFEFF};
    for (; *s; ++s)
        v.push_back(*s);
    v.push_back(0);
    return v;
}
