#pragma once
// Collects the texts the ADX layer reports through its error callback, for the tests
// that check a failure was reported.
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_errors;
void Collect(void*, const char* text) { g_errors.push_back(text); }

} // namespace
