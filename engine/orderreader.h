// Reads the numbers of a typed exit order one at a time, so that callers can stream them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tally {

// What comes along when an order is copied from a terminal, an editor or a web page: spaces,
// tabs, line breaks of either kind and the no-break space (0xA0).
inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\xA0';
}

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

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
