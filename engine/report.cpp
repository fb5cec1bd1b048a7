// Puts a passage result into the German words the user reads, byte for byte.
#include "tally.h"

#include <array>
#include <cstring>

namespace tally {

namespace {

constexpr std::string_view kHead = "Maus ";
constexpr std::string_view kMiddle = " gewann ";
constexpr std::string_view kTail = "mal.\n";

std::size_t DecimalDigits(std::size_t value) {
  std::size_t digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// The total of DecimalDigits(i) for i = 1..last, without visiting every i.
std::size_t DigitsUpTo(std::size_t last) {
  std::size_t total = 0;
  std::size_t width = 1;
  for (std::size_t low = 1; low <= last; low *= 10, ++width) {
    const std::size_t high = (last / 10 >= low) ? low * 10 - 1 : last;
    total += (high - low + 1) * width;
  }
  return total;
}

char *Put(char *out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The mouse number as decimal digits, counted up in place: cheaper than formatting each line.
class DecimalCounter {
public:
  DecimalCounter() { m_digits[m_first] = '1'; }

  std::string_view text() const { return {m_digits.data() + m_first, m_digits.size() - m_first}; }

  void Increment() {
    std::size_t i = m_digits.size();
    while (i > m_first && m_digits[i - 1] == '9')
      m_digits[--i] = '0';
    if (i == m_first)
      m_digits[--m_first] = '1';
    else
      ++m_digits[i - 1];
  }

private:
  // Ten digits hold every positive 32-bit number.
  std::array<char, 10> m_digits{};
  std::size_t m_first = 9;
};

} // namespace

std::string BuildReport(const PassageResult &result) {
  if (result.bImpossible)
    return std::string(kImpossibleText);
  if (result.winCounts.size() < 2)
    return {};

  // Work out the exact length first so that the text is written in one go.
  const std::size_t mice = result.winCounts.size() - 1;
  std::size_t length = mice * (kHead.size() + kMiddle.size() + kTail.size()) + DigitsUpTo(mice);
  for (std::size_t i = 1; i <= mice; ++i)
    length += DecimalDigits(result.winCounts[i]);

  std::string report(length, '\0');
  char *out = report.data();
  DecimalCounter mouse;
  for (std::size_t i = 1; i <= mice; ++i, mouse.Increment()) {
    out = Put(out, kHead);
    out = Put(out, mouse.text());
    out = Put(out, kMiddle);
    const unsigned count = result.winCounts[i];
    if (count >= 100)
      *out++ = static_cast<char>('0' + count / 100);
    if (count >= 10)
      *out++ = static_cast<char>('0' + count / 10 % 10);
    *out++ = static_cast<char>('0' + count % 10);
    out = Put(out, kTail);
  }
  return report;
}

} // namespace tally
