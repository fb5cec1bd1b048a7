// Holds the eight-byte digit helpers to their plain versions, place by place and byte by byte.
#include "digitchunk.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace {

using tally::detail::DigitsValue;
using tally::detail::DigitsValuePlain;
using tally::detail::FirstNonDigitPlain;
using tally::detail::Load8;
using tally::detail::NonDigits;

std::uint64_t Chunk(const std::string& bytes) {
  return Load8(bytes.data());
}

// The first non-digit as the trick finds it: the lowest marked byte.
int FirstNonDigit(std::uint64_t chunk) {
  const std::uint64_t marks = NonDigits(chunk);
  return marks == 0 ? 8 : std::countr_zero(marks) / 8;
}

TEST(DigitChunk, LoadPutsTheFirstByteLowest) {
  for (int place = 0; place < 8; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string bytes(8, '\x55');
      bytes[static_cast<std::size_t>(place)] = static_cast<char>(byte);
      const std::uint64_t chunk = Chunk(bytes);
      ASSERT_EQ((chunk >> (8 * place)) & 0xFF, static_cast<std::uint64_t>(byte))
          << "place " << place;
      ASSERT_EQ(chunk & ~(std::uint64_t{0xFF} << (8 * place)),
                0x5555555555555555 & ~(std::uint64_t{0xFF} << (8 * place)))
          << "place " << place << ", byte " << byte;
    }
  }
}

// Every byte value at every place, behind a run of digits and in front of bytes of each kind:
// the run's end must be found where the plain search finds it, whatever follows.
TEST(DigitChunk, FirstNonDigitAtEveryPlace) {
  const std::string behind[] = {"99999999",           "00000000", std::string(8, '\xFF'),
                                std::string(8, '\0'), ",,,,,,,,", "////::::"};
  for (const std::string& rest : behind) {
    for (int place = 0; place < 8; ++place) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string bytes = std::string("0918273645").substr(0, static_cast<std::size_t>(place)) +
                            static_cast<char>(byte) + rest;
        bytes.resize(8);
        const std::uint64_t chunk = Chunk(bytes);
        ASSERT_EQ(FirstNonDigit(chunk), FirstNonDigitPlain(chunk))
            << "place " << place << ", byte " << byte;
      }
    }
  }
  EXPECT_EQ(FirstNonDigit(Chunk("12345678")), 8);
  EXPECT_EQ(FirstNonDigitPlain(Chunk("12345678")), 8);
  EXPECT_EQ(FirstNonDigitPlain(Chunk("1234:678")), 4);
}

// Every digit at every place of runs of every length, with every byte value after the run.
TEST(DigitChunk, ValueOfEveryRun) {
  for (int count = 1; count <= 8; ++count) {
    for (int place = 0; place < count; ++place) {
      for (char digit = '0'; digit <= '9'; ++digit) {
        for (int after = 0; after < 256; ++after) {
          std::string bytes = std::string("73920841").substr(0, static_cast<std::size_t>(count)) +
                              std::string(8, static_cast<char>(after));
          bytes[static_cast<std::size_t>(place)] = digit;
          bytes.resize(8);
          const std::uint64_t chunk = Chunk(bytes);
          ASSERT_EQ(DigitsValue(chunk, count), DigitsValuePlain(chunk, count))
              << bytes.substr(0, static_cast<std::size_t>(count)) << ", byte " << after << " after";
        }
      }
    }
  }
  EXPECT_EQ(DigitsValuePlain(Chunk("99999999"), 8), 99999999u);
  EXPECT_EQ(DigitsValuePlain(Chunk("007,,,,,"), 3), 7u);
}

} // namespace
