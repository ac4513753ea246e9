// The matrix editor's words: it composes every text itself. A cell is named by the word
// "cell", its row and its column; the texts answer only while a row editor has the focus.
#include <QGuiApplication>
#include <algorithm>

#include "app/FrmMatrix.h"
#include "app/OrlimoEdit.h"
#include "app/SpeechHandle.h"
#include "config/OrlimoMsg.h"
#include "speech/SpeakTTS.h"

namespace orlimo {

namespace {

std::string Without(std::string whole, const std::string& part) {
  if (!part.empty())
    for (size_t at = whole.find(part); at != std::string::npos; at = whole.find(part, at)) whole.erase(at, part.size());
  return whole;
}

// What was added to (taken from) a selection reading: the pieces of the longer text that the
// shorter one lacks, without the no-text marks and a trailing blank.
std::string Difference(const std::string& longer, const std::string& shorter) {
  std::string rest = Without(Without(longer, shorter), std::string(NoSpeech));
  if (!rest.empty() && rest.back() == ' ') rest.pop_back();
  return rest;
}

std::string Elements(const TOrlimoFormula& cell, int first, int end, bool lineMode) {
  std::string text;
  for (int i = first; i < end; ++i) text += TSpeechText::ElementSpeech(cell[i], lineMode);
  return TSpeechText::CleanSpeech(text);
}

}  // namespace

std::optional<TSpeechControl> TFrm_Matrix::SpeechControl() const {
  if (!Current || !isVisible() || Editors.empty()) return std::nullopt;
  const TOrlimoEdit* editor = Editors[static_cast<size_t>(std::clamp(St.Row, 1, static_cast<int>(Editors.size())) - 1)];
  const bool focused = std::any_of(Editors.begin(), Editors.end(), [](const TOrlimoEdit* e) { return e->hasFocus(); });
  return TSpeechControl{CurrentHandle(*editor), {nullptr, const_cast<TFrm_Matrix*>(this)}, focused};
}

bool TFrm_Matrix::OwnFocusedControl(TWindowHandle control) const { return RowOfHandle(control) > 0; }

// The row of the focused row editor with that handle; 0 for none.
int TFrm_Matrix::RowOfHandle(TWindowHandle control) const {
  if (control == 0 || !Current) return 0;
  const bool focused = std::any_of(Editors.begin(), Editors.end(), [](const TOrlimoEdit* e) { return e->hasFocus(); });
  if (!focused) return 0;
  for (size_t i = 0; i < Editors.size(); ++i)
    if (CurrentHandle(*Editors[i]) == control) return static_cast<int>(i) + 1;
  return 0;
}

std::string TFrm_Matrix::CellName(int row, int column) const {
  return Messages().Text(TMsgKey::msg_Cell) + " " + std::to_string(row) + " " + std::to_string(column);
}

std::string TFrm_Matrix::CellWords(int row, int column) const {
  const TOrlimoFormula* cell = Current ? Current->CellAt(row, column) : nullptr;
  const std::string words = cell && !cell->Empty() ? Elements(*cell, 0, cell->Count(), false) : ElementSpeech(nullptr, false);
  return CellName(row, column) + "," + words;
}

void TFrm_Matrix::Speak(const std::string& text) const { SpeakTTS().Speak(text); }

TWindowHandle TFrm_Matrix::SpokenHandle() const {
  if (Editors.empty()) return 0;
  return SpeakingHandle(*Editors[static_cast<size_t>(std::clamp(St.Row, 1, static_cast<int>(Editors.size())) - 1)]);
}

// The place a reading is about: the caret, or a column of the row editor asked about.
TFrm_Matrix::TCellPlace TFrm_Matrix::PlaceOf(TWindowHandle control, std::optional<TTextPos> at) const {
  if (!at) return {St.Row, St.Column, St.CellIndex};
  return PlaceAtColumn(RowOfHandle(control), std::max(at->Column, 0));
}

std::string TFrm_Matrix::CharText(TWindowHandle control, std::optional<TTextPos> at) {
  if (!OwnFocusedControl(control)) return {};
  const TCellPlace place = PlaceOf(control, at);
  int& last = at ? LastPositionColumn : LastCharColumn;
  const bool ctrl = KeyModifiers.value_or(QGuiApplication::keyboardModifiers()) & Qt::ControlModifier;
  std::string text;
  if (!ctrl && place.Column == last) {
    const TOrlimoFormula* cell = Current->CellAt(place.Row, place.Column);
    text = ElementSpeech(cell ? cell->GetElement(place.Index) : nullptr, false);
  } else {
    text = CellWords(place.Row, place.Column);
  }
  last = place.Column;
  return text;
}

std::string TFrm_Matrix::LineText(TWindowHandle control, std::optional<TTextPos> at) { return WordText(control, at); }

std::string TFrm_Matrix::ParagraphText(TWindowHandle, std::optional<TTextPos>) { return {}; }

std::string TFrm_Matrix::FromCursorText(TWindowHandle control, std::optional<TTextPos> at) {
  if (!OwnFocusedControl(control)) return {};
  const TCellPlace place = PlaceOf(control, at);
  const TOrlimoFormula* cell = Current->CellAt(place.Row, place.Column);
  return cell ? Elements(*cell, std::min(place.Index, cell->Count()), cell->Count(), true) : std::string();
}

std::string TFrm_Matrix::ToCursorText(TWindowHandle control, std::optional<TTextPos> at) {
  if (!OwnFocusedControl(control)) return {};
  const TCellPlace place = PlaceOf(control, at);
  const TOrlimoFormula* cell = Current->CellAt(place.Row, place.Column);
  return cell ? Elements(*cell, 0, std::min(place.Index, cell->Count()), true) : std::string();
}

std::string TFrm_Matrix::WordText(TWindowHandle control, std::optional<TTextPos> at) {
  if (!OwnFocusedControl(control)) return {};
  const TCellPlace place = PlaceOf(control, at);
  return CellWords(place.Row, place.Column);
}

std::string TFrm_Matrix::AllText(TWindowHandle control) {
  return OwnFocusedControl(control) ? std::string(NoSpeech) : std::string();
}

std::string TFrm_Matrix::InsertedEchoText(TWindowHandle control) {
  return OwnFocusedControl(control) ? std::exchange(InsertedEcho, {}) : std::string();
}

std::string TFrm_Matrix::PreviousElementText(TWindowHandle control) {
  if (!OwnFocusedControl(control)) return {};
  const TOrlimoFormula* cell = Current->CellAt(St.Row, St.Column);
  const int index = cell ? std::min(St.CellIndex, cell->Count()) : 0;
  return ElementSpeech(cell && index > 0 ? cell->GetElement(index - 1) : nullptr, false);
}

std::string TFrm_Matrix::SelectedText(TWindowHandle control) {
  if (!OwnFocusedControl(control)) return {};
  if (!St.HasBlock()) return std::string(NoSpeech);
  std::string text;
  for (int r = St.BlockRow; r < St.BlockRow + St.BlockRows; ++r)
    for (int c = St.BlockColumn; c < St.BlockColumn + St.BlockColumns; ++c) text += CellName(r, c) + std::string(NoSpeech);
  return text;
}

std::string TFrm_Matrix::SelectionChangeText(TWindowHandle control, const std::string& previous) {
  if (!OwnFocusedControl(control)) return {};
  const std::string selected = SelectedText(control);
  if (previous.size() < selected.size())
    return Difference(selected, previous) + ", " + Messages().Text(TMsgKey::msg_Selected);
  if (selected.size() < previous.size())
    return Difference(previous, selected) + ", " + Messages().Text(TMsgKey::msg_Deselected);
  return {};
}

std::string TFrm_Matrix::HighlightedText(TWindowHandle control) {
  if (!OwnFocusedControl(control)) return {};
  if (!St.HasBlock()) return std::string(NoSpeech);
  std::string text = Messages().Text(TMsgKey::msg_Cell) + " " + std::to_string(St.Row) + " ";
  for (int c = St.BlockColumn; c < St.BlockColumn + St.BlockColumns; ++c) text += std::to_string(c) + " ";
  return text;
}

std::string TFrm_Matrix::DeletedEchoText(TWindowHandle control) {
  return OwnFocusedControl(control) ? std::exchange(DeletedEcho, {}) : std::string();
}

}  // namespace orlimo
