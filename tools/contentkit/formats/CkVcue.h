// Cue packages "VCUE" (layout in platform/PlVcue.h): the sound-effect payload of a
// data bank, one ADX stream per cue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CkVcueCue {
    uint16_t cue;
    bool loop;       // repeats until stopped
    std::string adx; // the cue's ADX stream
};

// Bytes of a package holding the cues, the table sorted by cue number and each stream
// on a 4-byte boundary after it. `defaultCue` names the cue an unknown number plays,
// or -1 for none. Empty when two cues share a number or the default names no cue.
std::string CkMakeVcuePackage(std::vector<CkVcueCue> cues, int defaultCue = -1);
