// Header rewriting for ADX streams made by libavcodec's encoder, which writes no loop
// points: the stream player loops a stream only where its header says so.
#pragma once

#include <cstdint>
#include <string>

// The same stream with a version-3 header that carries enabled loop points
// [start, end) in samples; the header grows so the fields lie before the copyright.
// Empty when `adx` is too short to hold a header.
std::string CkAdxWithLoopPoints(const std::string& adx, uint32_t start, uint32_t end);

// Stores the low `bytes` bytes of `value` big-endian (as ADX headers hold their
// fields) at `at`, which must lie inside `s` with them.
void CkPutBe(std::string& s, size_t at, uint32_t value, int bytes);
