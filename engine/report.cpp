// Puts a passage result into the German words the user reads, byte for byte.
#include "report.h"
#include "tally.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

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

// The lines of a table whose counts all have one digit, as every run gives: each line is kept
// ready in a small buffer with its mouse number counted up in place, copied out with a fixed
// width and given its count. The text is gathered in small blocks and appended, so that the report
// is written once and never filled beforehand.
std::string WriteShortCounts(std::span<const std::uint8_t> winCounts, std::size_t length) {
  constexpr std::size_t kLineRoom = 32; // "Maus " + 10 digits + " gewann 0mal.\n" fit
  constexpr std::size_t kBlock = 2048;
  std::string report;
  report.reserve(length);
  char block[kBlock];
  std::size_t used = 0;

  char line[kLineRoom + 8] = "Maus 1 gewann 0mal.\n";
  std::size_t lineLength = 20;
  std::size_t lastDigit = 5; // where the mouse number ends
  const std::size_t mice = winCounts.size() - 1;
  for (std::size_t i = 1; i <= mice;) {
    if (used > kBlock - 10 * kLineRoom) {
      report.append(block, used);
      used = 0;
    }
    if (line[lastDigit] == '0' && mice - i >= 9) {
      // Ten mice whose numbers differ in the last digit only: the same line ten times, written
      // out without a loop, so that every offset is a constant times the line's length.
      char* const out = block + used;
      const std::uint8_t* const counts = &winCounts[i];
      [&]<std::size_t... K>(std::index_sequence<K...>) {
        ((std::memcpy(out + K * lineLength, line, kLineRoom),
          out[K * lineLength + lastDigit] = static_cast<char>('0' + K),
          out[K * lineLength + lineLength - 6] = static_cast<char>('0' + counts[K])),
         ...);
      }
      (std::make_index_sequence<10>{});
      used += 10 * lineLength;
      i += 10;
      line[lastDigit] = '9';
    } else {
      std::memcpy(block + used, line, kLineRoom);
      block[used + lineLength - 6] = static_cast<char>('0' + winCounts[i]);
      used += lineLength;
      ++i;
    }

    std::size_t digit = lastDigit;
    while (line[digit] == '9')
      line[digit--] = '0';
    if (digit >= 5) {
      ++line[digit];
    } else {
      // 9..9 became 0..0: the number gains a digit, a leading 1, and the rest moves along.
      std::memmove(line + 6, line + 5, lineLength - 5);
      line[5] = '1';
      ++lineLength;
      ++lastDigit;
    }
  }
  report.append(block, used);
  return report;
}

namespace detail {

std::string WriteReport(std::span<const std::uint8_t> winCounts) {
  if (winCounts.size() < 2)
    return {};

  const std::size_t mice = winCounts.size() - 1;
  const std::size_t shortLength =
      mice * (kHead.size() + kMiddle.size() + kTail.size() + 1) + DigitsUpTo(mice);
  if (*std::max_element(winCounts.begin() + 1, winCounts.end()) < 10)
    return WriteShortCounts(winCounts, shortLength);

  // Counts of 10 or more come only from a table made by hand: each line is put together.
  std::size_t length = shortLength;
  for (std::size_t i = 1; i <= mice; ++i)
    length += DecimalDigits(winCounts[i]) - 1;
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
    const unsigned count = winCounts[i];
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

} // namespace detail

std::string BuildReport(const PassageResult& result) {
  if (result.bImpossible)
    return std::string(kImpossibleText);
  return detail::WriteReport(result.winCounts);
}

} // namespace tally
