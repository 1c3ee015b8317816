#pragma once
// The fuzz targets' seed inputs, built in memory from the project's own writers.
#include <cstdint>
#include <string>
#include <vector>

struct FuzzSeed {
    std::string target; // the fuzz target's name, e.g. "hsl_fuzz"
    std::string name;   // unique within the target; written as seed-<name>
    std::vector<uint8_t> bytes;
};

// Every seed of `target` (of every target when it is empty), in a fixed order. A model
// image the checker refuses is left out and described in `errors`.
std::vector<FuzzSeed> FuzzSeedsFor(const std::string& target, std::vector<std::string>& errors);

// The seeds of the system, platform, board, audio and test-program formats
// (FormatSeeds.cpp), added to `out` for `target` (every target when it is empty).
void AddFormatSeeds(const std::string& target, std::vector<FuzzSeed>& out, std::vector<std::string>& errors);
