// The engine's entry points: read a text, run the passage and put the result into words.
#include "tally.h"

#include "orderreader.h"
#include "passage.h"

namespace tally {

namespace {

// Feeds the passage from numbers already held in memory.
class SpanSource {
public:
  explicit SpanSource(std::span<const std::int32_t> entries) : m_entries(entries) {}
  bool empty() const { return m_pos == m_entries.size(); }
  std::int32_t front() const { return m_entries[m_pos]; }
  void pop() { ++m_pos; }

private:
  std::span<const std::int32_t> m_entries;
  std::size_t m_pos = 0;
};

// Each mouse needs an entry of its own to come out, so fewer entries than mice can never work.
// Deciding this first keeps a single huge number from sizing anything.
bool TooFewEntries(std::size_t entries, std::int32_t nMax) {
  return entries < static_cast<std::size_t>(nMax);
}

// Reads every number of text, hands each to use and returns the largest (never below 0).
template <typename Use>
std::int32_t ReadNumbers(std::string_view text, Use&& use) {
  std::int32_t nMax = 0;
  OrderReader reader(text);
  std::int32_t value = 0;
  while (reader.Next(value)) {
    use(value);
    if (value > nMax)
      nMax = value;
  }
  return nMax;
}

} // namespace

ExitOrder ReadExitOrder(std::string_view text) {
  ExitOrder order;
  order.nMax =
      ReadNumbers(text, [&order](std::int32_t value) { order.exitOrder.push_back(value); });
  return order;
}

PassageResult RunPassage(std::span<const std::int32_t> exitOrder, std::int32_t nMax) {
  if (nMax < 0)
    throw std::invalid_argument("RunPassage: nMax must not be negative");
  if (TooFewEntries(exitOrder.size(), nMax))
    return detail::ImpossibleResult();
  SpanSource source(exitOrder);
  return detail::PlayPassage(source, nMax);
}

} // namespace tally
