// Reads the numbers of a typed exit order one at a time, so that callers can stream them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tally {

// A forward cursor over the numbers of a typed text; throws InvalidOrder at the first fault.
class OrderReader {
public:
  explicit OrderReader(std::string_view text);

  // Stores the next number in value and returns true, or returns false at the end of the text.
  bool Next(std::int32_t& value);

private:
  void SkipBlanks();
  [[noreturn]] void RefuseCharacter(std::size_t index) const;
  [[noreturn]] void RefuseNumber(std::size_t index) const;

  std::string_view m_text;
  std::size_t m_pos = 0;
};

} // namespace tally
