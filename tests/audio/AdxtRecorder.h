// A recording stand-in for the kit's stream layer (ADXT_*), defined in
// AdxtRecorder.cpp of the audio test program, so the audio layer links against it
// instead of the FFmpeg player: each call is logged with its arguments, and the
// answers the layer reads (status, error code, volume, pan, loop count) are set by
// the test.
#pragma once

#include "platform/PlAdx.h"

#include <map>
#include <string>
#include <vector>

struct AdxtCall {
    std::string name;
    std::vector<long> args; // handle arguments are left out
    std::string text;       // a path argument
};

struct AdxtHandleState {
    int stat = 0;
    int err = 0;
    int volume = 0;
    int pan[2] = {0, 0};
    int loops = 0;
};

struct AdxtRecorder {
    std::vector<AdxtCall> calls;
    std::map<ADXT, AdxtHandleState> handles;
    char store[64] = {}; // handle addresses
    int next = 0;

    void Reset()
    {
        calls.clear();
        handles.clear();
        next = 0;
    }
    // The calls named so, in order.
    std::vector<AdxtCall> Named(const std::string& name) const
    {
        std::vector<AdxtCall> out;
        for (const AdxtCall& c : calls)
            if (c.name == name)
                out.push_back(c);
        return out;
    }
    AdxtHandleState& State(ADXT h) { return handles[h]; }
};

inline AdxtRecorder& Adxt()
{
    static AdxtRecorder r;
    return r;
}

namespace adxt_recorder {
inline void Log(const char* name, std::vector<long> args = {}, const char* text = nullptr)
{
    Adxt().calls.push_back({name, std::move(args), text ? text : ""});
}
inline ADXT Make()
{
    ADXT h = reinterpret_cast<ADXT>(&Adxt().store[Adxt().next++ % 64]);
    Adxt().handles[h] = AdxtHandleState{};
    return h;
}
} // namespace adxt_recorder
