// The engine's entry points: read a text, run the passage and put the result into words.
#include "tally.h"

#include "orderreader.h"
#include "passage.h"

namespace tally {

namespace {

// Each mouse needs an entry of its own to come out, so fewer entries than mice can never work.
// Deciding this first keeps a single huge number from sizing anything.
bool TooFewEntries(std::size_t entries, std::int32_t nMax) {
  return entries < static_cast<std::size_t>(nMax);
}

} // namespace

ExitOrder ReadExitOrder(std::string_view text) {
  ExitOrder order;
  OrderReader reader(text);
  std::int32_t value = 0;
  while (reader.Next(value)) {
    order.exitOrder.push_back(value);
    if (value > order.nMax)
      order.nMax = value;
  }
  return order;
}

PassageResult RunPassage(std::span<const std::int32_t> exitOrder, std::int32_t nMax) {
  if (nMax < 0)
    throw std::invalid_argument("RunPassage: nMax must not be negative");
  if (TooFewEntries(exitOrder.size(), nMax)) {
    PassageResult impossible;
    impossible.bImpossible = true;
    return impossible;
  }
  return detail::PlayPassage(exitOrder, nMax);
}

} // namespace tally
