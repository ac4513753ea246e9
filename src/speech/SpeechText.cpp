/*
 * Builds spoken strings for formula controls. A window handle is looked up through the sources
 * registered in TSpeechControls. A TCompleteSpeechForm owner supplies its texts itself. For a
 * TSpeechForm owner, the form gives a line and an element index, FormulaAt normalizes the index,
 * and a helper reads the elements through ElementSpeech and joins them with CleanSpeech. Reading
 * carries this dispatch for every reading that takes a place, and the sources are asked anew at
 * each lookup, so answers follow the windows' current state.
 */
#include "speech/SpeechText.h"

#include <cctype>

#include "config/OrlimoConfig.h"
#include "config/OrlimoMsg.h"
#include "model/Expressions.h"

namespace orlimo {

namespace {

// The cast keeps characters with the high bit set from reaching isdigit as negative values.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The elements first..end-1 of a line, each read on its own, then cleaned.
std::string Elements(const TOrlimoFormula& line, int first, int end, bool lineMode) {
  std::string text;
  // All element texts are joined before one cleaning, so double blanks and digits split across
  // neighbouring elements merge over the whole stretch.
  for (int i = first; i < end; ++i) text += TSpeechText::ElementSpeech(line[i], lineMode);
  return TSpeechText::CleanSpeech(text);
}

// The element is read outside line mode, so a text marker is spoken whatever ReadTextMarker says.
std::string Char(const TFormulaAt& at) { return TSpeechText::ElementSpeech(at.Formula->GetElement(at.Index), false); }
std::string Line(const TFormulaAt& at) { return Elements(*at.Formula, 0, at.Formula->Count(), true); }
// FromCursor reads the caret's element and everything after it; ToCursor stops just before it, so
// together they cover the line once.
std::string FromCursor(const TFormulaAt& at) { return Elements(*at.Formula, at.Index, at.Formula->Count(), true); }
std::string ToCursor(const TFormulaAt& at) { return Elements(*at.Formula, 0, at.Index, true); }
// Plain forms have no paragraphs; the reading is always empty.
std::string Paragraph(const TFormulaAt&) { return {}; }

std::string Word(const TFormulaAt& at) {
  const TOrlimoFormula& line = *at.Formula;
  // An empty line has no element and no word.
  if (line.Empty()) return {};
  const TOrlimoElement* e = line.GetElement(at.Index);
  // A text character starts a word lookup; any other element is read alone.
  return TSpeechText::CleanSpeech(IsTextChar(e) ? TSpeechText::WordSpeech(line, at.Index)
                                                : TSpeechText::ElementSpeech(e, false));
}

// Every occurrence of part taken out of whole, without a blank at the end.
std::string Without(std::string whole, const std::string& part) {
  // An empty part would be found at every position without end, so it is skipped.
  if (!part.empty())
    for (size_t at = whole.find(part); at != std::string::npos; at = whole.find(part, at)) whole.erase(at, part.size());
  // Only one trailing blank is dropped.
  if (!whole.empty() && whole.back() == ' ') whole.pop_back();
  return whole;
}

}  // namespace

int CaretIndex(const TOrlimoFormula& line, int column) {
  const int index = line.IndexAtPos(column);
  // A negative answer from IndexAtPos becomes the line's count, the index just past the last
  // element.
  return index < 0 ? line.Count() : index;
}

std::optional<TFormulaAt> FormulaAtColumn(const TOrlimoFormulaList& lines, int line, int column) {
  const TOrlimoFormula* formula = lines.Lines(line);
  // A line number outside the list gives no place at all.
  if (!formula) return std::nullopt;
  return TFormulaAt{formula, CaretIndex(*formula, column)};
}

std::unique_ptr<TOrlimoFormulaList> CopyOfLines(const TOrlimoFormulaList& lines) {
  auto copy = std::make_unique<TOrlimoFormulaList>();
  copy->AppendCopies(lines);
  return copy;
}

std::string TCompleteSpeechForm::ElementSpeech(const TOrlimoElement* element, bool lineMode) {
  return TSpeechText::ElementSpeech(element, lineMode);
}

void TSpeechControls::Install(TSpeechControlKind kind, TSource source) {
  // Each kind has one slot, so installing again replaces the earlier source.
  Sources[static_cast<size_t>(kind)] = std::move(source);
}

std::optional<TSpeechControl> TSpeechControls::FindSpeechControl(TWindowHandle handle) const {
  // Handle 0 belongs to controls without a native window and never matches.
  if (handle == 0) return std::nullopt;
  // Sources are asked in enum order and the first control with this handle wins.
  for (const TSource& source : Sources) {
    if (!source) continue;
    if (std::optional<TSpeechControl> control = source(); control && control->Handle == handle) return control;
  }
  return std::nullopt;
}

std::optional<TSpeechControl> TSpeechControls::FocusedSpeechControl() const {
  for (const TSource& source : Sources) {
    if (!source) continue;
    // The first focused control in kind order answers, whatever its handle.
    if (std::optional<TSpeechControl> control = source(); control && control->Focused) return control;
  }
  return std::nullopt;
}

TSpeechControls& SpeechControls() {
  static TSpeechControls controls;
  return controls;
}

// SpeechControls() builds the registry on its first call, so the reference bound here refers to a
// constructed object.
const TSpeechText SpeechTextProvider{SpeechControls()};

bool TSpeechText::IsSpeechControl(TWindowHandle handle) const { return Controls.FindSpeechControl(handle).has_value(); }

bool TSpeechText::IsSpeechControlFocused(TWindowHandle handle) const {
  const std::optional<TSpeechControl> control = Controls.FindSpeechControl(handle);
  return control && control->Focused;
}

TSpeechOwner TSpeechText::SpeechOwnerForm(TWindowHandle handle) const {
  const std::optional<TSpeechControl> control = Controls.FindSpeechControl(handle);
  // An unknown handle gives an owner with neither form set.
  return control ? control->Owner : TSpeechOwner{};
}

std::optional<TFormulaAt> TSpeechText::FormulaAt(TSpeechForm& form, TWindowHandle handle,
                                                  std::optional<TTextPos> at) const {
  // A given position asks the form for that line and column; without one the caret's place is
  // read.
  std::optional<TFormulaAt> found =
      at ? form.GetFormulaAt(handle, at->Line, at->Column) : form.GetCaretFormula(handle);
  // A form may answer with no place, or with a place that has no line.
  if (!found || !found->Formula) return std::nullopt;
  // A form that answers an index outside its line reads as past the end.
  if (found->Index < 0 || found->Index > found->Formula->Count()) found->Index = found->Formula->Count();
  return found;
}

std::string TSpeechText::Reading(TWindowHandle handle, std::optional<TTextPos> at,
                                 std::string (*compose)(const TFormulaAt&),
                                 std::string (TCompleteSpeechForm::*slot)(TWindowHandle, std::optional<TTextPos>)) const {
  const TSpeechOwner owner = SpeechOwnerForm(handle);
  // A complete form answers through its own member slot; only a plain form goes through FormulaAt
  // and the compose helper.
  if (owner.CompleteForm) return (owner.CompleteForm->*slot)(handle, at);
  if (!owner.Form) return {};
  const std::optional<TFormulaAt> found = FormulaAt(*owner.Form, handle, at);
  return found ? compose(*found) : std::string();
}

std::string TSpeechText::CharSpeech(TWindowHandle handle, std::optional<TTextPos> at) const {
  return Reading(handle, at, Char, &TCompleteSpeechForm::CharText);
}

std::string TSpeechText::LineSpeech(TWindowHandle handle, std::optional<TTextPos> at) const {
  return Reading(handle, at, Line, &TCompleteSpeechForm::LineText);
}

std::string TSpeechText::ParagraphSpeech(TWindowHandle handle, std::optional<TTextPos> at) const {
  return Reading(handle, at, Paragraph, &TCompleteSpeechForm::ParagraphText);
}

std::string TSpeechText::FromCursorSpeech(TWindowHandle handle, std::optional<TTextPos> at) const {
  return Reading(handle, at, FromCursor, &TCompleteSpeechForm::FromCursorText);
}

std::string TSpeechText::ToCursorSpeech(TWindowHandle handle, std::optional<TTextPos> at) const {
  return Reading(handle, at, ToCursor, &TCompleteSpeechForm::ToCursorText);
}

std::string TSpeechText::WordAtCaretSpeech(TWindowHandle handle, std::optional<TTextPos> at) const {
  return Reading(handle, at, Word, &TCompleteSpeechForm::WordText);
}

std::string TSpeechText::AllSpeech(TWindowHandle handle) const {
  const TSpeechOwner owner = SpeechOwnerForm(handle);
  if (owner.CompleteForm) return owner.CompleteForm->AllText(handle);
  if (!owner.Form) return {};
  std::string text;
  if (const std::unique_ptr<TOrlimoFormulaList> lines = owner.Form->GetAllFormulas(handle))
    for (int i = 0; i < lines->Count(); ++i) text += Elements(*lines->Lines(i), 0, lines->Lines(i)->Count(), true) + "\r\n";
  return text;
}

std::string TSpeechText::SelectedSpeech(TWindowHandle handle) const {
  const TSpeechOwner owner = SpeechOwnerForm(handle);
  if (owner.CompleteForm) return owner.CompleteForm->SelectedText(handle);
  if (!owner.Form) return {};
  const std::unique_ptr<TOrlimoFormula> selected = owner.Form->GetSelectedFormula(handle);
  // Selected elements are read outside line mode, so their text markers are always spoken.
  return selected ? Elements(*selected, 0, selected->Count(), false) : std::string();
}

std::string TSpeechText::PreviousElementSpeech(TWindowHandle handle) const {
  const TSpeechOwner owner = SpeechOwnerForm(handle);
  if (owner.CompleteForm) return owner.CompleteForm->PreviousElementText(handle);
  if (!owner.Form) return {};
  const std::optional<TFormulaAt> found = FormulaAt(*owner.Form, handle, std::nullopt);
  // At index 0 there is no element before the caret.
  if (!found || found->Index == 0) return {};
  return ElementSpeech(found->Formula->GetElement(found->Index - 1), false);
}

std::string TSpeechText::SelectionChangeSpeech(TWindowHandle handle, const std::string& previous) const {
  const TSpeechOwner owner = SpeechOwnerForm(handle);
  if (owner.CompleteForm) return owner.CompleteForm->SelectionChangeText(handle, previous);
  if (!owner.Form) return {};
  const std::string selected = SelectedSpeech(handle);
  std::string change;
  // Only lengths decide the direction: a longer selection speaks what was added, a shorter one
  // what was dropped. With previous "x" and a new " x plus", the result is " plus" with the
  // Selected message.
  if (previous.size() < selected.size())
    change = Without(selected, previous) + ", " + Messages().Text(TMsgKey::msg_Selected);
  else if (selected.size() < previous.size())
    change = Without(previous, selected) + ", " + Messages().Text(TMsgKey::msg_Deselected);
  // Equal lengths set no change, so the result is empty.
  return CleanSpeech(change);
}

std::string TSpeechText::HighlightedSpeech(TWindowHandle handle) const {
  const std::optional<TSpeechControl> control = Controls.FindSpeechControl(handle);
  if (!control) return {};
  if (control->Owner.CompleteForm) return control->Owner.CompleteForm->HighlightedText(handle);
  if (!control->Owner.Form) return {};
  // An unfocused control answers NoSpeech, so a screen reader is told there is nothing to say
  // rather than given an empty text.
  return control->Focused ? SelectedSpeech(handle) : std::string(NoSpeech);
}

std::string TSpeechText::InsertedEchoSpeech(TWindowHandle handle) const {
  const TSpeechOwner owner = SpeechOwnerForm(handle);
  if (owner.CompleteForm) return owner.CompleteForm->InsertedEchoText(handle);
  return owner.Form ? owner.Form->TakeInsertedEcho(handle) : std::string();
}

std::string TSpeechText::DeletedEchoSpeech(TWindowHandle handle) const {
  const TSpeechOwner owner = SpeechOwnerForm(handle);
  if (owner.CompleteForm) return owner.CompleteForm->DeletedEchoText(handle);
  return owner.Form ? owner.Form->TakeDeletedEcho(handle) : std::string();
}

std::string TSpeechText::ElementSpeech(const TOrlimoElement* element, bool lineMode) {
  // Any SpeechLevel other than 0 picks the brief texts.
  const bool brief = Settings().SpeechLevel != 0;
  // No element reads as the space word, padded with blanks like other elements.
  if (!element) return " " + Messages().Text(brief ? TMsgKey::msg_space_b : TMsgKey::msg_space) + " ";
  // Text characters give their marker without padding, so neighbouring characters run together
  // into one word.
  if (element->Category == catText) return element->Marker;
  // In line mode a text marker becomes a single blank unless ReadTextMarker is set.
  if (lineMode && element->IsTextMarker() && !Settings().ReadTextMarker) return " ";
  // The blanks on both sides keep the words of adjacent elements apart; CleanSpeech later halves
  // the doubles they create.
  return " " + (brief ? element->BriefSpeechText : element->SpeechText) + " ";
}

std::string TSpeechText::CleanSpeech(std::string_view text) {
  std::string halved;
  halved.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    halved += text[i];
    // Only one following blank is skipped, so a pair of blanks keeps one and a run of three keeps
    // two.
    if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
  }
  std::string clean;
  clean.reserve(halved.size());
  for (size_t i = 0; i < halved.size(); ++i) {
    // A blank with a digit on each side is dropped: " 1 " + " 2 " gives " 1  2 ", halved to " 1 2
    // ", then " 12 ".
    const bool between = i > 0 && i + 1 < halved.size() && IsDigit(halved[i - 1]) && IsDigit(halved[i + 1]);
    if (!(halved[i] == ' ' && between)) clean += halved[i];
  }
  return clean;
}

std::string TSpeechText::WordSpeech(const TOrlimoFormula& formula, int index) {
  int first = index;
  int last = index;
  // If the backward SkipTextRun does not move, only the element at index is read; otherwise the
  // word runs from where it stopped to where the call with its last argument true stops.
  const TSkip back = SkipTextRun(formula, index, true, false);
  if (back.Moved) {
    first = back.Index;
    last = SkipTextRun(formula, index, true, true).Index;
  }
  std::string text;
  for (int i = first; i <= last; ++i) text += ElementSpeech(formula.GetElement(i), false);
  // Returned uncleaned; Word cleans it.
  return text;
}

}  // namespace orlimo
