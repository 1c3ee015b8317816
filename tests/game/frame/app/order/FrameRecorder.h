// The log the recording stand-ins of the game's start-up and frame write into, and
// the values they answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FrameRecorder {
    std::vector<std::string> log;
    bool taskInitFails = false;
    uint64_t nowMicro = 1000000; // the timer, one count a microsecond
    void Clear() { log.clear(); }
    // The entries that start with prefix, in order.
    std::vector<std::string> Only(const std::string& prefix) const;
};

extern FrameRecorder g_Rec;
