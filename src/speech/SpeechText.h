#pragma once
// What the program says about mathematics. TSpeechText turns the element at the caret, a
// word, a line, part of a line, a selection or a whole control into a plain string of words
// from the speech texts of the element dictionary. A screen reader asks for these texts
// through the automation object; with SpeechType 2 the windows ask for them themselves and
// hand them to the speech front end (SpeakTTS.h).
//
// The operations work on window handles: a handle is matched against the formula controls
// the program knows (TSpeechControls), and the control's owner form supplies formulas and
// caret positions (TSpeechForm) or composes all words itself (TCompleteSpeechForm).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/OrlimoFormula.h"
#include "text/TextPos.h"

namespace orlimo {

// A window's native id (a Qt WId); 0 is no window.
using TWindowHandle = std::uint64_t;

// The text that tells a screen reader there is nothing to say.
inline constexpr std::string_view NoSpeech = "@@@";


// A line of a control and the element index in it (the line's count past its last element).
struct TFormulaAt {
  const TOrlimoFormula* Formula = nullptr;  // the form's own line, not a copy
  int Index = 0;
};

// The element index at a column: the line's count at or past its end.
int CaretIndex(const TOrlimoFormula& line, int column);

// What a form whose control shows the lines of a list answers: the line at a place of the
// control and the element index at its column (none for a line outside the list), and copies
// of all lines.
std::optional<TFormulaAt> FormulaAtColumn(const TOrlimoFormulaList& lines, int line, int column);
std::unique_ptr<TOrlimoFormulaList> CopyOfLines(const TOrlimoFormulaList& lines);

// A window whose formula controls the speech texts read. Each operation answers only for the
// window's own controls; for any other handle it answers nothing or an empty text.
class TSpeechForm {
 public:
  virtual ~TSpeechForm() = default;

  // The line under the caret and the element index at the caret column.
  virtual std::optional<TFormulaAt> GetCaretFormula(TWindowHandle control) = 0;
  // The same for a position the caller gives.
  virtual std::optional<TFormulaAt> GetFormulaAt(TWindowHandle control, int position, int column) = 0;
  // Copies of all lines of the control.
  virtual std::unique_ptr<TOrlimoFormulaList> GetAllFormulas(TWindowHandle control) = 0;
  // A copy of the selected elements as one line; nullptr without a selection.
  virtual std::unique_ptr<TOrlimoFormula> GetSelectedFormula(TWindowHandle control) = 0;
  // The pending echo of the element inserted (deleted) last; reading it clears it.
  virtual std::string TakeInsertedEcho(TWindowHandle control) = 0;
  virtual std::string TakeDeletedEcho(TWindowHandle control) = 0;

 protected:
  // Whether a handle asked about is the form's control (a control without a native window
  // yet has handle 0, which is nobody's).
  static bool IsOwnControl(TWindowHandle control, TWindowHandle own) { return control != 0 && control == own; }
};

// A window that composes every text itself (the matrix window). The readings that take a
// place (the control's row as Line, and a column, as a screen reader counts them) read at
// the caret without one.
class TCompleteSpeechForm {
 public:
  virtual ~TCompleteSpeechForm() = default;

  virtual std::string CharText(TWindowHandle control, std::optional<TTextPos> at) = 0;
  virtual std::string LineText(TWindowHandle control, std::optional<TTextPos> at) = 0;
  virtual std::string ParagraphText(TWindowHandle control, std::optional<TTextPos> at) = 0;
  virtual std::string FromCursorText(TWindowHandle control, std::optional<TTextPos> at) = 0;
  virtual std::string ToCursorText(TWindowHandle control, std::optional<TTextPos> at) = 0;
  virtual std::string WordText(TWindowHandle control, std::optional<TTextPos> at) = 0;
  virtual std::string AllText(TWindowHandle control) = 0;
  virtual std::string InsertedEchoText(TWindowHandle control) = 0;
  virtual std::string PreviousElementText(TWindowHandle control) = 0;
  virtual std::string SelectedText(TWindowHandle control) = 0;
  virtual std::string SelectionChangeText(TWindowHandle control, const std::string& previous) = 0;
  virtual std::string HighlightedText(TWindowHandle control) = 0;
  virtual std::string DeletedEchoText(TWindowHandle control) = 0;

 protected:
  // The words for one element, as the other forms get them.
  static std::string ElementSpeech(const TOrlimoElement* element, bool lineMode);
};

// The window that answers for a control: one kind or the other, or none.
struct TSpeechOwner {
  TSpeechForm* Form = nullptr;
  TCompleteSpeechForm* CompleteForm = nullptr;
  explicit operator bool() const { return Form || CompleteForm; }
};

// A known formula control, as its window answers for it at the moment of asking.
struct TSpeechControl {
  TWindowHandle Handle = 0;
  TSpeechOwner Owner;
  bool Focused = false;
};

// The program's formula controls, in the order a handle is matched against them.
enum class TSpeechControlKind {
  DocumentEditor,     // the editor of the active document window
  StructureFormula,   // the structure window's formula edit
  CalculatorExpression,
  CalculatorViewerExpression,
  SearchEdit,
  ReplaceEdit,
  MatrixCell,         // the cell edit of the matrix window that edits
  BufferFormulas,     // the buffer window's formula list
};
inline constexpr size_t SpeechControlKinds = 8;

class TSpeechControls {
 public:
  // Asked each time a handle is looked up: the control as it is now, or none (no active
  // document window, a matrix window that edits nothing, a window not created yet).
  using TSource = std::function<std::optional<TSpeechControl>()>;

  // An empty source forgets the kind; a window does so when it goes.
  void Install(TSpeechControlKind kind, TSource source);
  std::optional<TSpeechControl> FindSpeechControl(TWindowHandle handle) const;
  // The control that has the keyboard focus, whatever its handle (0 while it has no native
  // window yet); none when the focus is on no formula control.
  std::optional<TSpeechControl> FocusedSpeechControl() const;

 private:
  std::array<TSource, SpeechControlKinds> Sources;
};

// The program's registry of formula controls.
TSpeechControls& SpeechControls();

class TSpeechText {
 public:
  explicit TSpeechText(const TSpeechControls& controls) : Controls(controls) {}

  bool IsSpeechControl(TWindowHandle handle) const;
  bool IsSpeechControlFocused(TWindowHandle handle) const;
  TSpeechOwner SpeechOwnerForm(TWindowHandle handle) const;

  // Readings at the caret, or at `at` when given. An unknown handle, or a control whose form
  // gives nothing, reads as an empty text.
  std::string CharSpeech(TWindowHandle handle, std::optional<TTextPos> at = {}) const;
  std::string LineSpeech(TWindowHandle handle, std::optional<TTextPos> at = {}) const;
  std::string ParagraphSpeech(TWindowHandle handle, std::optional<TTextPos> at = {}) const;
  std::string FromCursorSpeech(TWindowHandle handle, std::optional<TTextPos> at = {}) const;
  std::string ToCursorSpeech(TWindowHandle handle, std::optional<TTextPos> at = {}) const;
  std::string WordAtCaretSpeech(TWindowHandle handle, std::optional<TTextPos> at = {}) const;
  std::string AllSpeech(TWindowHandle handle) const;
  std::string SelectedSpeech(TWindowHandle handle) const;
  std::string PreviousElementSpeech(TWindowHandle handle) const;
  // The part added to or taken from the selection since `previous` (a SelectedSpeech text),
  // followed by ", " and the word "Selected" or "Deselected".
  std::string SelectionChangeSpeech(TWindowHandle handle, const std::string& previous) const;
  // The selection when the control has the focus; otherwise NoSpeech.
  std::string HighlightedSpeech(TWindowHandle handle) const;
  std::string InsertedEchoSpeech(TWindowHandle handle) const;
  std::string DeletedEchoSpeech(TWindowHandle handle) const;
  bool NeedsSixDots(TWindowHandle) const { return false; }

  // The words for one element (nullptr: the caret past a line's end), by the settings
  // SpeechLevel and ReadTextMarker. Line mode is for stretches of a line.
  static std::string ElementSpeech(const TOrlimoElement* element, bool lineMode);
  // Double blanks halved, and digits read as separate elements joined into one numeral.
  static std::string CleanSpeech(std::string_view text);
  // The word of text characters around index, or that element alone.
  static std::string WordSpeech(const TOrlimoFormula& formula, int index);

 private:
  std::optional<TFormulaAt> FormulaAt(TSpeechForm& form, TWindowHandle handle, std::optional<TTextPos> at) const;
  // The reading of a TSpeechForm's line at a place, or of a complete form's own slot.
  std::string Reading(TWindowHandle handle, std::optional<TTextPos> at,
                      std::string (*compose)(const TFormulaAt&),
                      std::string (TCompleteSpeechForm::*slot)(TWindowHandle, std::optional<TTextPos>)) const;

  const TSpeechControls& Controls;
};

// The program's speech texts, over SpeechControls().
extern const TSpeechText SpeechTextProvider;

}  // namespace orlimo
