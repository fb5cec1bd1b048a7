// Splits a typed text into numbers: single commas separate them, an empty place reads as 0.
#include "orderreader.h"

#include "tally.h"

#include <string>

namespace tally {

namespace {

// A character as a refusal names it: a visible one in quotes, one that shows as nothing (or
// would break the message's line) in words. Of the upper half, the soft hyphen shows only where
// a line breaks at it, and the five bytes that Windows-1252 leaves undefined stand for control
// points.
std::string NameOf(char c) {
  switch (c) {
  case ' ':
    return "(Leerzeichen)";
  case '\t':
    return "(Tabulator)";
  case '\n':
  case '\r':
    return "(Zeilenumbruch)";
  case '\xA0':
    return "(gesch\xFCtztes Leerzeichen)";
  case '\xAD':
    return "(bedingter Trennstrich)";
  default:
    break;
  }
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 ||
      byte == 0x9D) {
    constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("(Steuerzeichen 0x") + kHex[byte >> 4] + kHex[byte & 0xF] + ')';
  }
  return std::string("\x84") + c + '\x93';
}

} // namespace

InvalidOrder::InvalidOrder(const std::string& message, std::size_t position,
                           std::optional<NamedCharacter> named)
    : std::runtime_error(message), m_message(message), m_position(position), m_named(named) {}

OrderReader::OrderReader(std::string_view text) : m_text(text) {
  // Blanks at the start of the text are skipped.
  SkipBlanks();
}

bool OrderReader::Next(std::int32_t& value) {
  if (m_pos == m_text.size())
    return false;

  // One comma in front of a number belongs to it; blanks after that comma are skipped.
  if (m_text[m_pos] == ',') {
    ++m_pos;
    SkipBlanks();
  }

  // The longest run of digits, possibly empty, which then reads as 0. The value is held wider
  // than 32 bits so that going past the limit is seen before anything wraps.
  const std::size_t start = m_pos;
  std::uint64_t number = 0;
  while (m_pos < m_text.size() && IsDigit(m_text[m_pos])) {
    number = number * 10 + static_cast<std::uint64_t>(m_text[m_pos] - '0');
    if (number > static_cast<std::uint64_t>(kLargestMouse))
      RefuseNumber(start);
    ++m_pos;
  }

  // Blanks after a number are allowed only before a comma or the end of the text.
  if (m_pos < m_text.size() && IsBlank(m_text[m_pos])) {
    const std::size_t blanks = m_pos;
    SkipBlanks();
    if (m_pos < m_text.size() && IsDigit(m_text[m_pos]))
      RefuseCharacter(blanks);
  }

  // What follows a number is a comma (taken by the next call), the end, or a fault.
  if (m_pos < m_text.size() && m_text[m_pos] != ',')
    RefuseCharacter(m_pos);

  value = static_cast<std::int32_t>(number);
  return true;
}

void OrderReader::SkipBlanks() {
  while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
    ++m_pos;
}

void OrderReader::RefuseCharacter(std::size_t index) const {
  const std::size_t position = index + 1;
  const std::string lead = "Ung\xFCltiges Zeichen ";
  const std::string name = NameOf(m_text[index]);
  throw InvalidOrder(lead + name + " an Stelle " + std::to_string(position) +
                         ". Erlaubt sind nur Ziffern und Kommas.",
                     position, NamedCharacter{index, lead.size(), name.size()});
}

void OrderReader::RefuseNumber(std::size_t index) const {
  const std::size_t position = index + 1;
  throw InvalidOrder("Die Zahl an Stelle " + std::to_string(position) +
                         " ist zu gro\xDF. Erlaubt sind Zahlen bis " +
                         std::to_string(kLargestMouse) + ".",
                     position);
}

} // namespace tally
