// The passage run itself, step by step over exit numbers already read into a table.
#pragma once

#include "tally.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tally::detail {

// Plays mice 1..nMax through a one-ended passage while they come out in the order exitOrder
// gives. The caller has checked that it holds at least nMax entries, so every table below is
// bounded by the length of the input.
inline PassageResult PlayPassage(std::span<const std::int32_t> exitOrder, std::int32_t nMax) {
  const auto mice = static_cast<std::size_t>(nMax);
  std::size_t front = 0; // the next expected entry
  PassageResult result;
  result.winCounts.assign(mice + 1, 0);

  // The mice still waiting are always next..nMax, so they need no storage of their own.
  std::int32_t next = 1;
  std::vector<std::int32_t> passage;
  passage.reserve(mice);

  while (!result.bImpossible && (next <= nMax || !passage.empty())) {
    if (next > nMax) {
      // Everybody is inside: the rest must come out in order without meeting anyone.
      while (!passage.empty() && front < exitOrder.size() && passage.back() == exitOrder[front]) {
        passage.pop_back();
        ++front;
      }
      result.bImpossible = !passage.empty();
    } else if (passage.empty()) {
      passage.push_back(next++);
    } else if (front < exitOrder.size() && passage.back() == exitOrder[front]) {
      // The mouse at the open end leaves past the one waiting and wins that encounter.
      ++result.winCounts[static_cast<std::size_t>(passage.back())];
      passage.pop_back();
      ++front;
    } else {
      // The waiting mouse pushes in over the one at the open end and wins.
      ++result.winCounts[static_cast<std::size_t>(next)];
      passage.push_back(next++);
    }
  }
  return result;
}

} // namespace tally::detail
