// The whole command in two passes over the text: one counts its commas, which bounds every
// table, the other reads the numbers and plays each through the passage as it is read. The
// report is then written from the win table that the play leaves behind.
#include "check.h"
#include "digitchunk.h"
#include "orderreader.h"
#include "play.h"
#include "tally.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace tally {

namespace {

using detail::DigitsValue;
using detail::Load8;
using detail::NonDigits;
using detail::Play;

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
  return value > static_cast<std::uint64_t>(kLargestMouse);
}

// The reader's own words for a text with a fault somewhere, and where they name a character.
std::string Refusal(std::string_view text, std::optional<NamedCharacter>* named) {
  try {
    OrderReader reader(text);
    std::int32_t value = 0;
    while (reader.Next(value)) {
    }
  } catch (const InvalidOrder& refusal) {
    if (named)
      *named = refusal.named();
    return refusal.message();
  }
  // The scan stops only at a fault that the reader finds too. Were they ever to disagree, the
  // test builds stop here, and the others give the answer of the three steps one after another
  // rather than an empty box.
  TALLY_UNREACHABLE("the scan stopped at a fault that the reader does not find");
  const ExitOrder order = ReadExitOrder(text);
  return BuildReport(RunPassage(order.exitOrder, order.nMax));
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

std::string RunStatistics(std::string_view text, std::optional<NamedCharacter>* named) {
  if (named)
    named->reset();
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
        return Refusal(text, named);
    }
    if (p != end && *p != ',') {
      if (!IsBlank(*p))
        return Refusal(text, named);
      p = SkipBlanks(p, end);
      if (p != end && *p != ',')
        return Refusal(text, named);
    }
    play.Expect(static_cast<std::int32_t>(value));
    if (p == end)
      return play.Finish();
    ++p;
  }
}

} // namespace tally
