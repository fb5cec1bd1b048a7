// Eight bytes of text at a time: loading them, finding the first non-digit, and the value of
// the digits in front of it. Each trick has its plain version beside it, which the tests hold
// it to.
#pragma once

#include <cstdint>

namespace tally::detail {

// Eight bytes from p, the first one lowest, whatever the machine's byte order.
inline std::uint64_t Load8(const char* p) {
  std::uint64_t chunk = 0;
  for (int i = 0; i < 8; ++i)
    chunk |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  return chunk;
}

// Bit 7 set in every byte of chunk that is not an ASCII digit, as far as the first of them.
//
// SIMD within a register, after the eight-digit test of Daniel Lemire's fast_float
// (is_made_of_eight_digits_fast): adding 0x46 sets bit 7 of a byte above '9', subtracting 0x30
// sets it for a byte below '0' and for one that has it already. Carries and borrows start only
// at such a byte and run towards later bytes, so the first marked byte is always right; later
// marks may be wrong, and callers look at the first one only.
inline std::uint64_t NonDigits(std::uint64_t chunk) {
  return ((chunk + 0x4646464646464646) | (chunk - 0x3030303030303030)) & 0x8080808080808080;
}

// The index (0..8) of the first byte of chunk that is not a digit, 8 when all are: the plain way.
inline int FirstNonDigitPlain(std::uint64_t chunk) {
  for (int i = 0; i < 8; ++i) {
    const auto byte = static_cast<unsigned char>(chunk >> (8 * i));
    if (byte < '0' || byte > '9')
      return i;
  }
  return 8;
}

// The value of the first count (1..8) bytes of chunk, all digits, the first one leading; the
// bytes after them do not matter.
//
// SIMD within a register, as in the eight-digit parsers of Wojciech Muła and of fast_float
// (parse_eight_digits_unrolled): the digits are shifted to the top bytes, so that the bytes freed
// below them read as leading zeros, then neighbouring bytes are combined into pairs, pairs into
// fours and fours into eight, each step one multiplication, one shift and one mask.
inline std::uint64_t DigitsValue(std::uint64_t chunk, int count) {
  std::uint64_t v = (chunk - 0x3030303030303030) << ((64 - 8 * count) & 63);
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
  return (v * 10000 + (v >> 32)) & 0xFFFFFFFF;
}

// The same value, one digit after the other.
inline std::uint64_t DigitsValuePlain(std::uint64_t chunk, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i)
    value = value * 10 + ((chunk >> (8 * i)) & 0xFF) - '0';
  return value;
}

} // namespace tally::detail
