// The blocks of Utf16Text: an array of its own with room on both sides, or another owner's
// memory that is only read.
#include "utf16text.h"

#include <algorithm>
#include <cstring>

namespace fw {

struct Utf16Text::Block {
  // The array this block owns, or none for lent memory.
  std::unique_ptr<char16_t[]> units;
  TextIndex capacity = 0;
  std::shared_ptr<const void> owner;
};

namespace {

void Copy(char16_t* to, const char16_t* from, TextIndex count) {
  if (count > 0)
    std::memcpy(to, from, static_cast<std::size_t>(count) * sizeof(char16_t));
}

void Move(char16_t* to, const char16_t* from, TextIndex count) {
  if (count > 0)
    std::memmove(to, from, static_cast<std::size_t>(count) * sizeof(char16_t));
}

} // namespace

Utf16Text::Utf16Text(std::u16string_view text) {
  if (text.empty())
    return;
  auto block = std::make_shared<Block>();
  const auto size = static_cast<TextIndex>(text.size());
  // Without room: a text set or pasted whole is copied once more only when it is edited.
  block->units.reset(new char16_t[static_cast<std::size_t>(size)]);
  block->capacity = size;
  Copy(block->units.get(), text.data(), size);
  m_data = block->units.get();
  m_size = size;
  m_block = std::move(block);
}

Utf16Text Utf16Text::Lend(const char16_t* data, TextIndex size, std::shared_ptr<const void> owner) {
  Utf16Text text;
  if (size <= 0)
    return text;
  auto block = std::make_shared<Block>();
  block->owner = std::move(owner);
  text.m_block = std::move(block);
  text.m_data = data;
  text.m_size = size;
  return text;
}

Utf16Text Utf16Text::mid(TextIndex position, TextIndex count) const {
  position = std::clamp<TextIndex>(position, 0, m_size);
  count = std::clamp<TextIndex>(count, 0, m_size - position);
  if (position == 0 && count == m_size)
    return *this;
  return Utf16Text(
      view().substr(static_cast<std::size_t>(position), static_cast<std::size_t>(count)));
}

const std::shared_ptr<const void>& Utf16Text::lender() const {
  static const std::shared_ptr<const void> none;
  return m_block ? m_block->owner : none;
}

bool Utf16Text::Writable() const {
  return m_block && m_block->units && m_block.use_count() == 1;
}

void Utf16Text::replace(TextIndex position, TextIndex count, std::u16string_view first,
                        std::u16string_view second) {
  position = std::clamp<TextIndex>(position, 0, m_size);
  count = std::clamp<TextIndex>(count, 0, m_size - position);
  const auto firstSize = static_cast<TextIndex>(first.size());
  const auto inserted = firstSize + static_cast<TextIndex>(second.size());
  const TextIndex newSize = m_size - count + inserted;
  if (count == 0 && inserted == 0)
    return;
  if (newSize == 0) {
    *this = Utf16Text();
    return;
  }
  const TextIndex tail = m_size - position - count;
  const TextIndex grow = inserted - count;
  if (Writable()) {
    char16_t* begin = m_block->units.get();
    auto* data = const_cast<char16_t*>(m_data);
    const TextIndex before = data - begin;
    const TextIndex after = m_block->capacity - before - m_size;
    // The text can stay in its block: the part before the edit moves left, or the part after it
    // moves right, whichever is shorter and has the room; a shrinking edit closes the gap from
    // the shorter side.
    const bool moveFront = position < tail ? before >= grow : after < grow;
    if (moveFront && before >= grow) {
      Move(data - grow, data, position);
      data -= grow;
      Copy(data + position, first.data(), firstSize);
      Copy(data + position + firstSize, second.data(), inserted - firstSize);
      m_data = data;
      m_size = newSize;
      return;
    }
    if (!moveFront && after >= grow) {
      Move(data + position + inserted, data + position + count, tail);
      Copy(data + position, first.data(), firstSize);
      Copy(data + position + firstSize, second.data(), inserted - firstSize);
      m_size = newSize;
      return;
    }
  }
  // A block of its own with room on both sides, half as much again as the text, so that typing
  // on copies the text only now and then.
  const TextIndex room = std::max<TextIndex>(newSize / 2, 16);
  auto block = std::make_shared<Block>();
  block->units.reset(new char16_t[static_cast<std::size_t>(newSize + room)]);
  block->capacity = newSize + room;
  char16_t* data = block->units.get() + room / 2;
  Copy(data, m_data, position);
  Copy(data + position, first.data(), firstSize);
  Copy(data + position + firstSize, second.data(), inserted - firstSize);
  Copy(data + position + inserted, m_data + position + count, tail);
  m_block = std::move(block);
  m_data = data;
  m_size = newSize;
}

} // namespace fw
