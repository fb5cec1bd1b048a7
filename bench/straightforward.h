// The command written the plain way, the yardstick the engine is measured against.
#pragma once

#include <string>

// Reads a text of digits and commas, plays the passage with lists and formats each line with
// snprintf; only for the benchmark's well-formed texts.
std::string StraightforwardStatistics(const std::string& text);
