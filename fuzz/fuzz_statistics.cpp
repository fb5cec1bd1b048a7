// Fuzzes the whole statistics command: every text must end in one of the three kinds of answer,
// well formed, and the very answer that reading, running and reporting step by step give.
#include "tally.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "fuzz_statistics: %s\n", why);
  std::abort();
}

bool StartsWith(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

// Reads a plain decimal number (no sign, no leading zero) at the front of text.
bool TakeNumber(std::string_view& text, std::uint64_t& value) {
  std::size_t length = 0;
  value = 0;
  while (length < text.size() && length < 11 && text[length] >= '0' && text[length] <= '9')
    value = value * 10 + static_cast<std::uint64_t>(text[length++] - '0');
  if (length == 0 || (length > 1 && text[0] == '0'))
    return false;
  text.remove_prefix(length);
  return true;
}

bool Take(std::string_view& text, std::string_view head) {
  if (!StartsWith(text, head))
    return false;
  text.remove_prefix(head.size());
  return true;
}

// The C0 controls, DEL, and the five bytes Windows-1252 leaves without a character, which
// show as nothing or as a box.
bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
         byte == 0x90 || byte == 0x9D;
}

// Whether name is how a refusal names c: in quotes if it can be seen, in words if not.
bool Names(std::string_view name, char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(c);
  switch (c) {
  case ' ':
    return name == "(Leerzeichen)";
  case '\t':
    return name == "(Tabulator)";
  case '\n':
  case '\r':
    return name == "(Zeilenumbruch)";
  case '\xA0':
    return name == "(gesch\xFCtztes Leerzeichen)";
  case '\xAD':
    return name == "(bedingter Trennstrich)";
  default:
    if (IsControl(c))
      return name == std::string("(Steuerzeichen 0x") + kHex[byte >> 4] + kHex[byte & 0xF] + ')';
    return name == std::string("\x84") + c + '\x93';
  }
}

// A refusal names a position inside the text, and for a character the character found there.
void CheckRefusal(std::string_view shown, std::string_view input) {
  for (const char c : shown)
    if (IsControl(c))
      Fail("control character in a refusal");
  std::uint64_t position = 0;
  std::string_view rest = shown;
  if (Take(rest, "Ung\xFCltiges Zeichen ")) {
    const std::size_t end = rest.find(" an Stelle ");
    if (end == std::string_view::npos)
      Fail("malformed character refusal");
    const std::string_view name = rest.substr(0, end);
    rest.remove_prefix(end + std::string_view(" an Stelle ").size());
    if (!TakeNumber(rest, position) || rest != ". Erlaubt sind nur Ziffern und Kommas.")
      Fail("malformed character refusal");
    if (position == 0 || position > input.size() || !Names(name, input[position - 1]))
      Fail("refusal names the wrong character");
    return;
  }
  if (!Take(rest, "Die Zahl an Stelle ") || !TakeNumber(rest, position) ||
      rest !=
          " ist zu gro\xDF. Erlaubt sind Zahlen bis " + std::to_string(tally::kLargestMouse) + ".")
    Fail("unknown answer");
  if (position == 0 || position > input.size() || input[position - 1] < '0' ||
      input[position - 1] > '9')
    Fail("number refusal points at no digit");
}

// A report is "Maus i gewann Cmal.\n" for i = 1, 2, … with C at most 2.
void CheckReport(std::string_view shown) {
  std::uint64_t expected = 1;
  while (!shown.empty()) {
    std::uint64_t mouse = 0;
    std::uint64_t count = 0;
    if (!Take(shown, "Maus ") || !TakeNumber(shown, mouse) || mouse != expected ||
        !Take(shown, " gewann ") || !TakeNumber(shown, count) || count > 2 ||
        !Take(shown, "mal.\n"))
      Fail("malformed report line");
    ++expected;
  }
}

// The answer of the three steps one after another: the reader (with its refusal), the run and
// the report.
std::string Steps(std::string_view input) {
  tally::ExitOrder order;
  try {
    order = tally::ReadExitOrder(input);
  } catch (const tally::InvalidOrder& refusal) {
    return refusal.message();
  }
  return tally::BuildReport(tally::RunPassage(order.exitOrder, order.nMax));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string shown = tally::RunStatistics(input);
  // Whatever the answer, the one-pass command and the three steps must agree on it.
  if (Steps(input) != shown)
    Fail("the command and the three steps disagree");
  if (shown == tally::kImpossibleText)
    return 0;
  if (StartsWith(shown, "Maus ") || shown.empty())
    CheckReport(shown);
  else
    CheckRefusal(shown, input);
  return 0;
}
