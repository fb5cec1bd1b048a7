// The primary selection made into text when a program asks for it.
#include "selectionoffer.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <memory>
#include <new>
#include <string>

namespace fw {

namespace {

const QString kPlainText = QStringLiteral("text/plain");
const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");

bool IsHigh(char16_t unit) {
  return unit >= 0xD800 && unit < 0xDC00;
}
bool IsLow(char16_t unit) {
  return unit >= 0xDC00 && unit < 0xE000;
}

// Walks the code points of the pieces one after the other, a surrogate pair split between two
// of them included; a lone surrogate comes as U+FFFD, as Qt turns it into UTF-8.
template <typename Pieces, typename Visit>
void ForEachCodePoint(const Pieces& pieces, Visit visit) {
  char16_t pending = 0;
  for (const std::u16string_view piece : pieces) {
    for (const char16_t unit : piece) {
      if (pending) {
        const char16_t high = pending;
        pending = 0;
        if (IsLow(unit)) {
          visit(0x10000 + ((char32_t(high) - 0xD800) << 10) + (unit - 0xDC00));
          continue;
        }
        visit(0xFFFD);
      }
      if (IsHigh(unit))
        pending = unit;
      else
        visit(IsLow(unit) ? char32_t(0xFFFD) : char32_t(unit));
    }
  }
  if (pending)
    visit(0xFFFD);
}

qsizetype Utf8Length(char32_t code) {
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

} // namespace

SelectionOffer::SelectionOffer(const LineEditModel& model, TextIndex start, TextIndex end)
    : m_model(&model) {
  if (start < end)
    m_pieces.push_back({{}, start, end});
}

void SelectionOffer::Edited(const LineEditModel::Change& change) noexcept {
  if (!change.text || !m_model)
    return;
  const TextIndex at = change.position;
  const TextIndex removedEnd = at + change.removed.size();
  const TextIndex shift = change.inserted.size() - change.removed.size();
  // An edit splits at most the piece it starts in and the one it ends in, each adding one, so
  // the pieces after it fit in what is reserved here and the loop allocates nothing.
  std::vector<Piece> pieces;
  try {
    pieces.reserve(m_pieces.size() + 2);
  } catch (const std::bad_alloc&) {
    // The edit stands; the selection it can no longer follow is offered no more.
    m_pieces.clear();
    return;
  }
  for (Piece& piece : m_pieces) {
    if (!Live(piece) || piece.to <= at) {
      pieces.push_back(std::move(piece));
      continue;
    }
    // What lay before the edit stays where it was, what the edit took out is now read from the
    // removed text, which is shared, and what lay after it moved with the edit.
    if (piece.from < at)
      pieces.push_back({{}, piece.from, at});
    const TextIndex takenFrom = std::max(piece.from, at);
    const TextIndex takenTo = std::min(piece.to, removedEnd);
    if (takenFrom < takenTo)
      pieces.push_back({change.removed, takenFrom - at, takenTo - at});
    if (piece.to > removedEnd)
      pieces.push_back({{}, std::max(piece.from, removedEnd) + shift, piece.to + shift});
  }
  m_pieces = std::move(pieces);
}

void SelectionOffer::Forget() {
  m_model = nullptr;
  m_pieces.erase(std::remove_if(m_pieces.begin(), m_pieces.end(),
                                [this](const Piece& piece) { return Live(piece); }),
                 m_pieces.end());
}

std::u16string_view SelectionOffer::View(const Piece& piece) const {
  const std::u16string_view text = Live(piece) ? m_model->text().view() : piece.held.view();
  return text.substr(static_cast<std::size_t>(piece.from),
                     static_cast<std::size_t>(piece.to - piece.from));
}

Utf16Text SelectionOffer::Text() const {
  if (m_pieces.size() == 1) {
    const Piece& piece = m_pieces.front();
    const Utf16Text& source = Live(piece) ? m_model->text() : piece.held;
    return source.mid(piece.from, piece.to - piece.from);
  }
  // Joined once, in the block the text then reads, so that the selection is not copied twice.
  auto joined = std::make_shared<std::u16string>();
  joined->reserve(static_cast<std::size_t>(size()));
  for (const Piece& piece : m_pieces)
    *joined += View(piece);
  const char16_t* const data = joined->data();
  const auto units = static_cast<TextIndex>(joined->size());
  return Utf16Text::Lend(data, units, std::move(joined));
}

qsizetype SelectionOffer::size() const {
  qsizetype units = 0;
  for (const Piece& piece : m_pieces)
    units += piece.to - piece.from;
  return units;
}

QStringList SelectionOffer::formats() const {
  if (m_pieces.empty())
    return {};
  return {kPlainText, kUtf8Text};
}

bool SelectionOffer::hasFormat(const QString& mimeType) const {
  return !m_pieces.empty() && (mimeType == kPlainText || mimeType == kUtf8Text);
}

QVariant SelectionOffer::retrieveData(const QString& mimeType, QMetaType type) const {
  if (!hasFormat(mimeType))
    return {};
  std::vector<std::u16string_view> views;
  try {
    views.reserve(m_pieces.size());
    for (const Piece& piece : m_pieces)
      views.push_back(View(piece));
    if (type.id() == QMetaType::QString) {
      QString text(size(), Qt::Uninitialized);
      if (text.size() != size())
        return {};
      char16_t* to = reinterpret_cast<char16_t*>(text.data());
      for (const std::u16string_view view : views)
        to = std::copy(view.begin(), view.end(), to);
      return text;
    }
    // Written straight from the UTF-16 text in one block of the size it needs, where Qt would
    // make a QString first and then reserve three bytes a unit.
    qsizetype bytes = 0;
    ForEachCodePoint(views, [&](char32_t code) { bytes += Utf8Length(code); });
    QByteArray utf8(bytes, Qt::Uninitialized);
    if (utf8.size() != bytes)
      return {};
    auto* to = reinterpret_cast<unsigned char*>(utf8.data());
    ForEachCodePoint(views, [&](char32_t code) {
      if (code < 0x80) {
        *to++ = static_cast<unsigned char>(code);
      } else if (code < 0x800) {
        *to++ = static_cast<unsigned char>(0xC0 | (code >> 6));
        *to++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
      } else if (code < 0x10000) {
        *to++ = static_cast<unsigned char>(0xE0 | (code >> 12));
        *to++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        *to++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
      } else {
        *to++ = static_cast<unsigned char>(0xF0 | (code >> 18));
        *to++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
        *to++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        *to++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
      }
    });
    return utf8;
  } catch (const std::bad_alloc&) {
    // Another program asked; this one goes on without having answered it.
    return {};
  }
}

} // namespace fw
