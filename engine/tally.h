// Tally engine: reads a typed exit order, plays the passage through and reports the wins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// All texts taken and returned here are Windows-1252 bytes.
namespace tally {

// The numbers read from a typed text, in reading order, and the largest of them (never below 0).
struct ExitOrder {
  std::vector<std::int32_t> exitOrder;
  std::int32_t nMax = 0;
};

// The verdict of a run and one win counter per mouse 0..nMax; index 0 is never counted.
struct PassageResult {
  bool bImpossible = false;
  std::vector<std::uint8_t> winCounts;
};

// Where a refusal names a character of the text: the character's index in the text (from 0) and
// the bytes of the message that name it, so that a caller who knows more of what was typed
// there than its byte can put its own name in their place.
struct NamedCharacter {
  std::size_t index = 0;
  std::size_t offset = 0;
  std::size_t length = 0;
};

// Thrown when a typed text cannot be read, with the German message to show the user.
class InvalidOrder : public std::runtime_error {
public:
  InvalidOrder(const std::string& message, std::size_t position,
               std::optional<NamedCharacter> named = std::nullopt);

  // The message, Windows-1252; it names an invisible character in words, never as itself.
  const std::string& message() const noexcept { return m_message; }

  // The 1-based position in the text of the first fault.
  std::size_t position() const noexcept { return m_position; }

  // Where the message names the refused character; nothing for a number that is too large.
  const std::optional<NamedCharacter>& named() const noexcept { return m_named; }

private:
  std::string m_message;
  std::size_t m_position;
  std::optional<NamedCharacter> m_named;
};

// The largest mouse number a text may hold: mouse numbers are signed 32-bit integers.
inline constexpr std::int32_t kLargestMouse = 2147483647;

// The message shown for an order that cannot come out of the passage.
inline constexpr std::string_view kImpossibleText =
    "Eingegebene Austrittsreihenfolge ist nicht m\xF6glich.";

// Reads numbers separated by commas; throws InvalidOrder for any other character or a number
// above kLargestMouse. Blanks (space, tab, line feed, carriage return, no-break space) next to a
// comma or at either end of the text are skipped.
ExitOrder ReadExitOrder(std::string_view text);

// Plays mice 1..nMax through the passage against the expected exit order; nMax must not be
// negative (std::invalid_argument otherwise).
PassageResult RunPassage(std::span<const std::int32_t> exitOrder, std::int32_t nMax);

// Formats one line per mouse 1..nMax, or the impossibility text.
std::string BuildReport(const PassageResult& result);

// Reads, runs and reports a typed text and returns what the user should see: the report, the
// impossibility text or the reason the text was refused. When named is given, it is set to where
// a refusal of a character names that character, and emptied for every other answer.
std::string RunStatistics(std::string_view text, std::optional<NamedCharacter>* named = nullptr);

} // namespace tally
