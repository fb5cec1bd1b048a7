// SelectionOffer: the field's selection as the primary selection other programs paste, made
// into text only when one of them asks for it.
#pragma once

#include "../lineeditmodel.h"

#include <QMimeData>

#include <vector>

namespace fw {

// The text that was selected when the offer was made, however the field's text changes after:
// the stock field copies the selection for that at once, which for an order of millions of
// characters costs more than the selecting itself. The offer instead reads the field's text
// where the selection still stands in it, and for what an edit took out of it keeps the text
// that the edit removed (which the undo step holds anyway), so making an offer and editing
// after it copy nothing. Qt's clipboard owns the offer; the field tells it of every edit.
class SelectionOffer : public QMimeData {
  Q_OBJECT
public:
  // Offers the text from start to end of model's text as it is now.
  SelectionOffer(const LineEditModel& model, TextIndex start, TextIndex end);

  // Follows an edit of the model's text, after it was made; where memory runs out for that,
  // the offer gives nothing from then on.
  void Edited(const LineEditModel::Change& change) noexcept;
  // The model goes away: what is still read from its text is no longer offered.
  void Forget();

  // Whether there is anything to offer.
  bool empty() const { return m_pieces.empty(); }
  // The offered text, for a paste in this program: shared where it is all of a text, else
  // copied; throws std::bad_alloc where memory runs out, so that the paste can say so.
  Utf16Text Text() const;

  // The text offered, as a program asks for it: in UTF-16 where a QString is wanted, otherwise
  // in UTF-8; nothing where memory runs out making it, which the asking program then sees as
  // an empty or failed transfer while this program goes on.
  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;
  qsizetype size() const;

protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
  // A stretch of the offered text: units from to to of the model's text where held is empty,
  // otherwise units from to to of held, a text an edit took out of the model's.
  struct Piece {
    Utf16Text held;
    TextIndex from;
    TextIndex to;
  };
  bool Live(const Piece& piece) const { return piece.held.empty(); }
  std::u16string_view View(const Piece& piece) const;

  const LineEditModel* m_model;
  std::vector<Piece> m_pieces;
};

} // namespace fw
