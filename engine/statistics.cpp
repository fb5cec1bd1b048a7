// The whole command in one pass: the numbers are played through the passage as they are read,
// and the report is written from the win table that the play leaves behind.
#include "orderreader.h"
#include "report.h"
#include "tally.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>

namespace tally {

namespace {

constexpr std::uint64_t kLargestNumber = 2147483647;

// Eight bytes from p, the first one lowest, whatever the machine's byte order.
std::uint64_t Load8(const char* p) {
  std::uint64_t chunk = 0;
  for (int i = 0; i < 8; ++i)
    chunk |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  return chunk;
}

// Bit 7 set in every byte of chunk that is not an ASCII digit. Carries and borrows start only at
// such a byte and run towards later bytes, so the first marked byte is always right.
std::uint64_t NonDigits(std::uint64_t chunk) {
  return ((chunk + 0x4646464646464646) | (chunk - 0x3030303030303030)) & 0x8080808080808080;
}

// The value of the first count (1..8) bytes of chunk, all digits, the first one leading.
std::uint64_t DigitsValue(std::uint64_t chunk, int count) {
  std::uint64_t v = (chunk - 0x3030303030303030) << (8 * (8 - count));
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
  return (v * 10000 + (v >> 32)) & 0xFFFFFFFF;
}

constexpr std::uint64_t kPowersOfTen[] = {1,      10,      100,      1000,     10000,
                                          100000, 1000000, 10000000, 100000000};

// Whether the digits first..last stand for a number above the largest mouse number.
bool TooLarge(const char* first, const char* last) {
  while (first != last && *first == '0')
    ++first;
  if (last - first > 10)
    return true;
  std::uint64_t value = 0;
  for (; first != last; ++first)
    value = value * 10 + static_cast<std::uint64_t>(*first - '0');
  return value > kLargestNumber;
}

// The passage, played as the expected numbers arrive. The number of mice is known only at the
// end, so a mouse that leaves is counted as a winner at once, and the leavings after the last
// mouse went in (which met nobody waiting) are taken back at the end.
class Play {
public:
  // entries bounds the entries of the text: no more mice than that can ever come out.
  explicit Play(std::size_t entries)
      : m_passage(new std::int32_t[entries + 1]), m_winCounts(new std::uint8_t[entries + 1]) {
    // Below the first mouse a number that no entry has, so that an empty passage needs no test.
    m_passage[0] = -1;
  }

  // Takes the next expected number; remaining bounds the entries still to come after it.
  void Expect(std::int32_t expected, std::size_t remaining) {
    const auto mouse = static_cast<std::size_t>(expected);
    if (mouse > m_in) {
      // A larger number: the mice up to it go in now, the last of them over whoever is inside,
      // and it leaves at once. Every mouse inside needs an entry of its own to come out, so
      // without enough entries left the order cannot work, and nothing is sized by a huge
      // number; the bound also keeps the tables within the entries of the text.
      if (m_state != State::Playing || mouse > m_out + remaining + 1) {
        m_state = State::Impossible;
        return;
      }
      for (std::size_t waiting = m_in + 1; waiting < mouse; ++waiting) {
        m_winCounts[waiting] = m_depth > 0;
        m_passage[++m_depth] = static_cast<std::int32_t>(waiting);
      }
      m_winCounts[mouse] = static_cast<std::uint8_t>((m_depth > 0) + 1);
      m_in = mouse;
      m_depthAtLast = m_depth;
      ++m_out;
    } else if (m_passage[m_depth] == expected) {
      ++m_winCounts[mouse];
      --m_depth;
      ++m_out;
    } else if (m_depth == 0) {
      // Nobody inside and nobody that this number could mean: possible only if no larger
      // number follows, and then the rest is surplus.
      if (m_state == State::Playing)
        m_state = State::AllOut;
    } else {
      m_state = State::Impossible;
    }
  }

  // The report, or the impossibility text, once the text is read to its end.
  std::string Finish() {
    if (m_state == State::Impossible || m_depth > 0)
      return std::string(kImpossibleText);
    // The last mouse and those inside when it went in left without meeting anyone waiting;
    // their slots still hold them, since nobody went in after.
    for (std::size_t i = 1; i <= m_depthAtLast; ++i)
      --m_winCounts[static_cast<std::size_t>(m_passage[i])];
    if (m_in > 0)
      --m_winCounts[m_in];
    m_winCounts[0] = 0;
    return detail::WriteReport({m_winCounts.get(), m_in + 1});
  }

private:
  enum class State { Playing, AllOut, Impossible };

  // The mice inside, the one at the open end at m_passage[m_depth]; slot 0 is the sentinel.
  std::unique_ptr<std::int32_t[]> m_passage;
  std::unique_ptr<std::uint8_t[]> m_winCounts;
  std::size_t m_in = 0;          // mice that went in: 1..m_in
  std::size_t m_out = 0;         // mice that came out
  std::size_t m_depth = 0;       // mice inside
  std::size_t m_depthAtLast = 0; // inside when the largest mouse so far went in
  State m_state = State::Playing;
};

// The reader's own words for a text with a fault somewhere.
std::string Refusal(std::string_view text) {
  try {
    OrderReader reader(text);
    std::int32_t value = 0;
    while (reader.Next(value)) {
    }
  } catch (const InvalidOrder& refusal) {
    return refusal.message();
  }
  // Not reached: the scan stops only at a fault that the reader finds too.
  return {};
}

// The commas of a text, counted in byte-sized lanes in blocks that cannot overflow them, a form
// that compilers turn into a few vector instructions per 16 bytes.
std::size_t CountCommas(const char* p, std::size_t size) {
  std::size_t commas = 0;
  while (size > 0) {
    const std::size_t block = std::min<std::size_t>(size, 255);
    std::uint8_t inBlock = 0;
    for (std::size_t i = 0; i < block; ++i)
      inBlock = static_cast<std::uint8_t>(inBlock + (p[i] == ','));
    commas += inBlock;
    p += block;
    size -= block;
  }
  return commas;
}

const char* SkipBlanks(const char* p, const char* end) {
  while (p != end && IsBlank(*p))
    ++p;
  return p;
}

} // namespace

std::string RunStatistics(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  std::size_t commas = CountCommas(p, text.size());
  Play play(commas + 1);

  // The same reading as OrderReader's, with the digits taken eight at a time. At the first
  // fault the reader itself words the refusal.
  p = SkipBlanks(p, end);
  if (p == end)
    return play.Finish();
  if (*p == ',') {
    --commas;
    p = SkipBlanks(p + 1, end);
  }
  // Each round reads one place of the text, from just after its comma (or the text's start).
  for (;;) {
    std::uint64_t value = 0;
    const std::uint64_t chunk = end - p >= 8 ? Load8(p) : 0;
    const std::uint64_t nonDigits = NonDigits(chunk);
    if (end - p >= 8 && nonDigits != 0) {
      // Most numbers end within eight bytes; seven digits are never too large.
      const int count = std::countr_zero(nonDigits) / 8;
      if (count == 0 && IsBlank(*p)) {
        // Blanks before the number: the place is read again after them.
        p = SkipBlanks(p, end);
        continue;
      }
      value = count > 0 ? DigitsValue(chunk, count) : 0;
      p += count;
      // Mostly a comma follows, still within the eight bytes: the number goes to the play and
      // the next place is read at once.
      if (((chunk >> (8 * count)) & 0xFF) == ',') {
        play.Expect(static_cast<std::int32_t>(value), commas);
        --commas;
        ++p;
        continue;
      }
    } else {
      p = SkipBlanks(p, end);
      const char* const digits = p;
      while (end - p >= 8) {
        const std::uint64_t more = Load8(p);
        const std::uint64_t stops = NonDigits(more);
        const int count = stops ? std::countr_zero(stops) / 8 : 8;
        if (count > 0)
          value = value * kPowersOfTen[count] + DigitsValue(more, count);
        p += count;
        if (count < 8)
          break;
      }
      if (end - p < 8) {
        while (p != end && IsDigit(*p))
          value = value * 10 + static_cast<std::uint64_t>(*p++ - '0');
      }
      if (p - digits > 9 && TooLarge(digits, p))
        return Refusal(text);
    }
    if (p != end && *p != ',') {
      if (!IsBlank(*p))
        return Refusal(text);
      p = SkipBlanks(p, end);
      if (p != end && *p != ',')
        return Refusal(text);
    }
    // The entries still to come are the commas still to come.
    play.Expect(static_cast<std::int32_t>(value), commas);
    if (p == end)
      return play.Finish();
    --commas;
    ++p;
  }
}

} // namespace tally
