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

template <std::size_t N>
char* Put(char* out, const char* text) {
  std::memcpy(out, text, N);
  return out + N;
}

// The mouse number as decimal digits, counted up in place: cheaper than formatting each line.
// The digits stand at the front of a fixed buffer, padded behind with blanks.
class DecimalCounter {
public:
  // Ten digits hold every positive 32-bit number.
  static constexpr std::size_t kCapacity = 10;

  DecimalCounter() {
    m_digits.fill(' ');
    m_digits[0] = '1';
  }

  const char* data() const { return m_digits.data(); }
  std::size_t size() const { return m_size; }

  void Increment() {
    std::size_t i = m_size;
    while (i > 0 && m_digits[i - 1] == '9')
      m_digits[--i] = '0';
    if (i > 0) {
      ++m_digits[i - 1];
    } else {
      // 9..9 became 0..0: one more digit, a leading 1.
      m_digits[0] = '1';
      m_digits[m_size++] = '0';
    }
  }

private:
  std::array<char, kCapacity> m_digits{};
  std::size_t m_size = 1;
};

} // namespace

std::string BuildReport(const PassageResult& result) {
  if (result.bImpossible)
    return std::string(kImpossibleText);
  if (result.winCounts.size() < 2)
    return {};

  // Work out the exact length first so that the text is written in one go.
  const std::size_t mice = result.winCounts.size() - 1;
  std::size_t length = mice * (kHead.size() + kMiddle.size() + kTail.size()) + DigitsUpTo(mice);
  for (std::size_t i = 1; i <= mice; ++i)
    length += DecimalDigits(result.winCounts[i]);

  // Every piece is copied with a fixed width, which the compiler turns into a few plain stores.
  // The mouse number is copied at its full capacity and then overwritten by what follows, so
  // the buffer has that much room to spare at the end.
  std::string report(length + DecimalCounter::kCapacity, '\0');
  char* out = report.data();
  DecimalCounter mouse;
  for (std::size_t i = 1; i <= mice; ++i, mouse.Increment()) {
    out = Put<kHead.size()>(out, kHead.data());
    Put<DecimalCounter::kCapacity>(out, mouse.data());
    out += mouse.size();
    out = Put<kMiddle.size()>(out, kMiddle.data());
    const unsigned count = result.winCounts[i];
    if (count >= 100)
      *out++ = static_cast<char>('0' + count / 100);
    if (count >= 10)
      *out++ = static_cast<char>('0' + count / 10 % 10);
    *out++ = static_cast<char>('0' + count % 10);
    out = Put<kTail.size()>(out, kTail.data());
  }
  report.resize(length);
  return report;
}

} // namespace tally
