// The whole command in one pass: the numbers are played through the passage as they are read,
// and the report is written from the win table that the play leaves behind.
#include "orderreader.h"
#include "report.h"
#include "tally.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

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
  std::uint64_t v = (chunk - 0x3030303030303030) << ((64 - 8 * count) & 63);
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

// The passage, played as the expected numbers arrive. A mouse that comes out wins if somebody
// still waits to go in, but the number of mice is known only at the end. Every mouse needs an
// entry of its own, so there are at most as many mice as entries: a mouse that comes out before
// that many went in is counted as a winner at once, and if the order ends below it, the
// leavings after the last mouse went in (which met nobody waiting) are taken back.
class Play {
public:
  // entries is the number of entries the text has: no more mice than that can ever come out.
  explicit Play(std::size_t entries)
      : m_slots(new std::int32_t[kSpare + entries + 1 + kRoom]), m_passage(m_slots.get() + kSpare),
        m_winCounts(new char8_t[entries + 2 + kRoom]), m_entries(entries), m_inLimit(entries) {
    // Below the first mouse a number that no entry has, so that an empty passage needs no test.
    m_passage[0] = -1;
  }

  // Takes the next expected number.
  //
  // In a mixed order, whether a number lets mice in or takes one out follows no pattern that the
  // processor could learn, so the usual cases are played without a branch on it: the next kRun
  // mice are written into the passage and the win table as if they all went in, the new depth
  // is chosen by a mask and the largest mouse by a maximum. Whatever was written beyond them is
  // written again before it is read. Everything else (more mice going in at once, the largest
  // mouse there can be, a number that does not fit) goes one step at a time.
  void Expect(std::int32_t expected) {
    const auto mouse = static_cast<std::size_t>(expected);
    // Mice going in that stay, or below 0 when the number is not above m_in.
    const std::int64_t staying = std::int64_t{expected} - static_cast<std::int64_t>(m_in) - 1;
    // Only a mouse inside can match the one at the open end, and each of them is below mouse
    // when mice go in. The two tests are combined by a product, which compilers do not split
    // into a branch on either.
    const auto cannotGoIn = static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(staying) >= kRun) | (mouse >= m_inLimit));
    const auto notAtEnd = static_cast<std::uint32_t>(m_passage[m_depth] ^ expected);
    if (cannotGoIn * notAtEnd != 0) [[unlikely]] {
      ExpectCarefully(expected);
      return;
    }
    // When a mouse comes out the slots above the passage stay as they are: after the last mouse
    // went in they still name who was inside then, which Finish needs. The mice go to the spare
    // slots below the sentinel instead.
    const auto out = static_cast<std::size_t>(staying >> 63); // all ones when one comes out
    std::int32_t* const first = m_passage + ((m_depth + 1 + kSpare) & ~out) - kSpare;
    for (std::size_t k = 0; k < kRun; ++k)
      first[k] = static_cast<std::int32_t>(m_in + 1 + k);
    // Going in, the first one meets whoever is inside, the others the one before them; coming
    // out, each one wins once more while more may follow. A mouse that goes in and out at once
    // gets both.
    m_winCounts[m_in + 1] = m_depth > 0;
    std::memset(&m_winCounts[m_in + 2], 1, kRun);
    m_in = std::max(m_in, mouse);
    m_winCounts[mouse] = static_cast<char8_t>(m_winCounts[mouse] + m_comingOutWins);
    // Deeper by those that stay, or one less (all ones added).
    m_depth += static_cast<std::size_t>(staying) | out;
  }

  // The report, or the impossibility text, once the text is read to its end.
  std::string Finish() {
    if (m_state == State::Impossible || m_depth > 0)
      return std::string(kImpossibleText);
    // Below the number of entries, the last mouse and those inside when it went in were
    // counted for coming out, though nobody was waiting. Their slots still hold them, since
    // nobody went in after, and the slot above them holds the last mouse itself.
    if (m_in > 0 && m_in < m_entries) {
      for (std::size_t i = 1; static_cast<std::size_t>(m_passage[i]) != m_in; ++i)
        --m_winCounts[static_cast<std::size_t>(m_passage[i])];
      --m_winCounts[m_in];
    }
    m_winCounts[0] = 0;
    // Reading char8_t objects as unsigned char is allowed.
    return detail::WriteReport(
        {reinterpret_cast<const std::uint8_t*>(m_winCounts.get()), m_in + 1});
  }

private:
  enum class State { Playing, AllOut, Impossible };

  // Mice written ahead as if they went in, on every number: one vector of slots.
  static constexpr std::size_t kRun = 4;
  // Slots below the passage's sentinel, for the mice written ahead when one comes out.
  static constexpr std::size_t kSpare = kRun;
  // Many mice going in at once are written in runs of kWide, a few vectors each.
  static constexpr std::size_t kWide = 8;
  static constexpr std::size_t kBulk = 64;
  // Room beyond the last mouse there can be, for the runs written past it.
  static constexpr std::size_t kRoom = std::max(kRun, kWide);

  // Every case, one step at a time.
  void ExpectCarefully(std::int32_t expected) {
    const auto mouse = static_cast<std::size_t>(expected);
    if (mouse > m_in) {
      // A larger number: the mice up to it go in now, the last of them over whoever is inside,
      // and it leaves at once. Every mouse needs an entry of its own to come out, so a mouse
      // above the number of entries cannot: nothing is sized by a huge number, and the tables
      // stay within the entries of the text. (While the play goes on, every entry so far took a
      // mouse out, so this is the same as counting the entries still to come.)
      if (mouse > m_inLimit) {
        Decide(State::Impossible);
        return;
      }
      // Those that stay: the first meets whoever is inside, each other one the one before it.
      const std::size_t staying = mouse - m_in - 1;
      if (staying > 0) {
        std::int32_t* const slots = &m_passage[m_depth + 1];
        const auto next = static_cast<std::int32_t>(m_in + 1);
        InRuns(0, staying, [&](std::size_t k, auto run) {
          for (std::size_t j = 0; j < run; ++j)
            slots[k + j] = next + static_cast<std::int32_t>(k + j);
        });
        InRuns(m_in + 2, mouse,
               [&](std::size_t k, auto run) { std::memset(&m_winCounts[k], 1, run); });
        m_winCounts[m_in + 1] = m_depth > 0;
        m_depth += staying;
      }
      // The largest mouse there can be: nobody waits any more.
      if (mouse == m_entries)
        m_comingOutWins = 0;
      m_winCounts[mouse] = static_cast<char8_t>((m_depth > 0) + m_comingOutWins);
      m_passage[m_depth + 1] = expected; // as the quick way leaves it, for Finish
      m_in = mouse;
    } else if (m_passage[m_depth] == expected) {
      m_winCounts[mouse] = static_cast<char8_t>(m_winCounts[mouse] + m_comingOutWins);
      --m_depth;
    } else if (m_depth == 0) {
      // Nobody inside and nobody that this number could mean: possible only if no larger
      // number follows, and then the rest is surplus.
      if (m_state == State::Playing)
        Decide(State::AllOut);
    } else {
      Decide(State::Impossible);
    }
  }

  // Calls write(k, run) for k = first, first + run, ... below last, with run kBulk while that
  // fits and kWide after, as a constant, so that each call is a few vector stores; the last run
  // may go past last, where the tables have room.
  template <typename Write>
  static void InRuns(std::size_t first, std::size_t last, Write write) {
    std::size_t k = first;
    for (; k + kBulk <= last; k += kBulk)
      write(k, std::integral_constant<std::size_t, kBulk>{});
    for (; k < last; k += kWide)
      write(k, std::integral_constant<std::size_t, kWide>{});
  }

  // Once the order is decided no mouse may go in any more; taking one out changes nothing.
  void Decide(State state) {
    m_state = state;
    m_inLimit = 0;
  }

  // The mice inside, the one at the open end at m_passage[m_depth]; slot 0 is the sentinel.
  std::unique_ptr<std::int32_t[]> m_slots;
  std::int32_t* m_passage;
  // One count per mouse. char8_t rather than std::uint8_t: the same byte, but a write to it
  // cannot change any other object, so the compiler keeps the play's state in registers.
  std::unique_ptr<char8_t[]> m_winCounts;
  std::size_t m_entries;       // entries of the text
  std::size_t m_inLimit;       // the largest mouse that may still go in
  char8_t m_comingOutWins = 1; // 0 once the largest mouse there can be went in
  std::size_t m_in = 0;        // mice that went in: 1..m_in
  std::size_t m_depth = 0;     // mice inside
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

// The commas of a text. Sixty-four byte-sized lanes count the commas at each place of a 64-byte
// piece, for at most 255 pieces so that no lane overflows: a form that compilers turn into a few
// vector instructions per 16 bytes and no loop of their own.
std::size_t CountCommas(const char* p, std::size_t size) {
  constexpr std::size_t kPiece = 64;
  std::size_t commas = 0;
  while (size >= kPiece) {
    const std::size_t pieces = std::min<std::size_t>(size / kPiece, 255);
    std::uint8_t lanes[kPiece] = {};
    for (std::size_t piece = 0; piece < pieces; ++piece, p += kPiece)
      for (std::size_t i = 0; i < kPiece; ++i)
        lanes[i] = static_cast<std::uint8_t>(lanes[i] + (p[i] == ','));
    for (const std::uint8_t lane : lanes)
      commas += lane;
    size -= pieces * kPiece;
  }
  for (std::size_t i = 0; i < size; ++i)
    commas += p[i] == ',';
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
  // The same reading as OrderReader's, with the digits taken eight at a time. At the first
  // fault the reader itself words the refusal.
  p = SkipBlanks(p, end);
  if (p == end)
    return {};
  // Every comma but a leading one starts another entry.
  std::size_t entries = CountCommas(p, static_cast<std::size_t>(end - p)) + 1;
  if (*p == ',') {
    --entries;
    p = SkipBlanks(p + 1, end);
  }
  Play play(entries);
  // Eight bytes can be read from every place before this one.
  const char* const chunksEnd = end - p >= 8 ? end - 7 : p;
  // Each round reads one place of the text, from just after its comma (or the text's start).
  for (;;) {
    std::uint64_t value = 0;
    const std::uint64_t chunk = p < chunksEnd ? Load8(p) : 0;
    const std::uint64_t nonDigits = NonDigits(chunk);
    if (p < chunksEnd && nonDigits != 0) {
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
      if (*p == ',') {
        play.Expect(static_cast<std::int32_t>(value));
        ++p;
        continue;
      }
    } else {
      p = SkipBlanks(p, end);
      const char* const digits = p;
      while (p < chunksEnd) {
        const std::uint64_t more = Load8(p);
        const std::uint64_t stops = NonDigits(more);
        const int count = stops ? std::countr_zero(stops) / 8 : 8;
        if (count > 0)
          value = value * kPowersOfTen[count] + DigitsValue(more, count);
        p += count;
        if (count < 8)
          break;
      }
      if (p >= chunksEnd) {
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
    play.Expect(static_cast<std::int32_t>(value));
    if (p == end)
      return play.Finish();
    ++p;
  }
}

} // namespace tally
