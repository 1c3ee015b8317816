// The tutorial's recording (bank 181 item 5, layout in game/screen/TutorialRecording.h):
// the writer of the stand-in recording and the check of what the replay reads.
//
// The stand-in: player 1's gun sweeps the screen left to right every 256 frames while
// it moves down and up every 512, the trigger is pressed on every 20th frame (and
// released on the others), no other button and no shake; the four random columns
// start at 10101 and step by the game's generator, the math library's float state
// once a frame, its integer state twice, the game's float state three times and its
// integer state four times, so that each column has values of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/contentkit/CkManifest.h"

constexpr int CK_TUTREC_TRIGGER_EVERY = 20;
constexpr uint64_t CK_TUTREC_SEED = 10101;

// The stand-in's columns at frame `frame`.
uint8_t CkTutorialGunX(int frame);
uint8_t CkTutorialGunY(int frame);
uint8_t CkTutorialButtons(int frame);
// Random column 0-3 (math float, math integer, game float, game integer).
uint64_t CkTutorialRandom(int column, int frame);

// The whole item: exactly the bytes the replay reads (TUTREC_MIN_SIZE).
std::string CkWriteTutorialRecording();
// As a bank item ("HSND" kept as data: only a bank's item 0 is a sound package).
CkItem CkTutorialRecordingItem();

// The item's payload as the replay will take it: long enough for every frame, button
// bytes using bits 0-3 only, shake values finite. Appends one line per fault, naming
// `path`.
void CkCheckTutorialRecording(const void* data, uint32_t size, const char* path,
                              std::vector<std::string>* problems);
