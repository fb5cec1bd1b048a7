// Utf16Text: a text in UTF-16, as both window systems hold it, shared between copies until one
// of them changes it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace fw {

// Positions and lengths in a text, counted in UTF-16 units; as wide as the Qt back end counts.
using TextIndex = long long;

// Copies share one block of memory, so that an order of millions of characters that the field,
// its undo and the clipboard all hold is there once. A change of a copy that shares, or of a
// text that lends another owner's memory, first copies it; an unshared text keeps room before
// and after it and moves the shorter side of an edit, so that typing at either end of a huge
// text moves nothing and typing in its middle moves at most half of it. A change that cannot
// get memory throws std::bad_alloc and leaves the text as it was.
class Utf16Text {
public:
  Utf16Text() = default;
  Utf16Text(std::u16string_view text);
  Utf16Text(const char16_t* text) : Utf16Text(std::u16string_view(text)) {}
  // A text that reads owner's memory at data without copying it, keeping owner alive as long as
  // a copy reads it; the first change copies it.
  static Utf16Text Lend(const char16_t* data, TextIndex size, std::shared_ptr<const void> owner);

  TextIndex size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  const char16_t* data() const { return m_data; }
  char16_t operator[](TextIndex at) const { return m_data[at]; }
  char16_t front() const { return m_data[0]; }
  std::u16string_view view() const { return {m_data, static_cast<std::size_t>(m_size)}; }
  operator std::u16string_view() const { return view(); }
  std::u16string toU16String() const { return std::u16string(view()); }
  // The owner whose memory this text reads, given to Lend; none for a text of its own.
  const std::shared_ptr<const void>& lender() const;

  // The count units from position, clamped to the text; the whole text is shared, a part copied
  // so that it does not keep the whole alive.
  Utf16Text mid(TextIndex position, TextIndex count) const;

  void insert(TextIndex position, std::u16string_view text) { replace(position, 0, text); }
  void remove(TextIndex position, TextIndex count) { replace(position, count, {}); }
  // Replaces count units from position with text.
  void replace(TextIndex position, TextIndex count, std::u16string_view text) {
    replace(position, count, text, {});
  }

  // The two texts one after the other, in a block of its own.
  friend Utf16Text operator+(const Utf16Text& a, std::u16string_view b) {
    Utf16Text joined = a.mid(0, 0);
    joined.replace(0, 0, a.view(), b);
    return joined;
  }
  friend bool operator==(const Utf16Text& a, const Utf16Text& b) { return a.view() == b.view(); }
  friend bool operator==(const Utf16Text& a, std::u16string_view b) { return a.view() == b; }

private:
  struct Block;
  // Replaces count units from position with first and second one after the other.
  void replace(TextIndex position, TextIndex count, std::u16string_view first,
               std::u16string_view second);
  // Whether this text alone holds its block and may write in the room around it.
  bool Writable() const;

  std::shared_ptr<Block> m_block;
  const char16_t* m_data = u"";
  TextIndex m_size = 0;
};

} // namespace fw
