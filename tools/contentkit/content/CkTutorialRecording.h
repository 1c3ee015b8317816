// The tutorial's recording (bank 181 item 5, layout in game/screen/TutorialRecording.h):
// the writer of the stand-in recording and the check of what the replay reads.
//
// The stand-in: player 1's gun sweeps the screen left to right every 256 frames along
// a band across the middle of the screen (rows 64 to 159), moving down and up in it
// every 512, so that it crosses whatever stands in the tutorial room's view; the
// trigger is pressed on every 8th frame (and released on the others) while the gun is
// left of column 240; from there to the right edge the gun is taken off the screen
// (bit 1, which reloads) and not fired. No shake. The four random columns start at
// 10101 and step by the game's generator, the math library's float state once a
// frame, its integer state twice, the game's float state three times and its integer
// state four times, so that each column has values of its own. A sixth section of
// one zero byte a frame follows, so that the sixth address handed over lies inside
// the item.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/contentkit/formats/CkManifest.h"

constexpr int CK_TUTREC_TRIGGER_EVERY = 8;
constexpr int CK_TUTREC_OFF_SCREEN_X = 240;
constexpr int CK_TUTREC_BAND_TOP = 64;
constexpr uint8_t CK_TUTREC_RELOAD_BIT = 2;
constexpr uint32_t CK_TUTREC_SIXTH_SIZE = 16384;
constexpr uint64_t CK_TUTREC_SEED = 10101;

// The stand-in's columns at frame `frame`.
uint8_t CkTutorialGunX(int frame);
uint8_t CkTutorialGunY(int frame);
uint8_t CkTutorialButtons(int frame);
// Random column 0-3 (math float, math integer, game float, game integer).
uint64_t CkTutorialRandom(int column, int frame);

// The whole item: the bytes the replay reads (TUTREC_MIN_SIZE) and the sixth section.
std::string CkWriteTutorialRecording();
// As a bank item ("HSND" kept as data: only a bank's item 0 is a sound package).
CkItem CkTutorialRecordingItem();

// The item's payload as the replay will take it: long enough for every frame and for
// the sixth section, button bytes using bits 0-3 only, shake values finite, and
// random columns that the generator could have reached (no state of 0 in the game's
// columns, which would stall its integer stream). Appends one line per fault, naming
// `path`.
void CkCheckTutorialRecording(const void* data, uint32_t size, const char* path,
                              std::vector<std::string>* problems);
