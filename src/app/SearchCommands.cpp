// The main window's search commands: Find, FindNext, Replace and ReplaceNext drive the one
// search window of the frame and apply what it finds to the active document window.
#include "app/SearchCommands.h"

#include <QCheckBox>

#include "app/FeatureCommands.h"
#include "app/MDIChild.h"
#include "app/OrlimoMainForm.h"
#include "app/SearchReplace.h"
#include "app/SpeechHandle.h"
#include "config/OrlimoConfig.h"
#include "editor/QtText.h"
#include "errors/ErrorReport.h"
#include "menus/CommandTable.h"
#include "speech/SpeakTTS.h"

namespace orlimo {

namespace {

// The frame's search window, made on first use and kept.
TFrm_Search_Replace& SearchWindow(TOrlimoMainForm& frame) {
  if (auto* window = frame.findChild<TFrm_Search_Replace*>("Frm_Search_Replace", Qt::FindDirectChildrenOnly))
    return *window;
  return *new TFrm_Search_Replace(frame.Config(), frame.Msg(), *frame.MainMenu(), &frame);
}

bool MultiLineSelection(const TMDIChild& window) {
  const std::optional<TTextRange> selection = window.SelectionBounds();
  return selection && selection->Start.Line != selection->End.Line;
}

// A selection over several lines can be no search expression.
bool RefuseMultiLine(const TMDIChild& window) {
  if (!MultiLineSelection(window)) return false;
  ReportError("TOrlimoMainForm", erShow, ecMultiLineSelected);
  return true;
}

// The search starts at the caret's element.
void Prepare(TFrm_Search_Replace& search, const TMDIChild& window, const TOrlimoFormula* selection,
             std::optional<TTextPos> start = {}) {
  const TSearchMatch from = SearchStart(window.Document(), start.value_or(window.Caret()));
  search.PrepareSearch(&window.Document(), from.Line, from.Index, selection);
}

void SelectFound(const TFrm_Search_Replace& search, TMDIChild& window) {
  const TSearchMatch match{search.FoundLine, search.FoundIndex, search.FoundCount};
  const bool up = search.Options().Up;
  window.Edit([&match, up](TEditSession& session) { return SelectMatch(session, match, up); });
}

// With the program's own speech, what the command left selected.
void SpeakSelection(TMDIChild& window) {
  if (Settings().SpeechType == 2) SpeakNow(SpeechTextProvider.SelectedSpeech(SpeakingHandle(window.Editor())));
}

void FindNextMatch(TFrm_Search_Replace& search, TMDIChild& window) {
  const std::unique_ptr<TOrlimoFormula> selected = window.SelectedFormula();
  // The selection is a new expression only when it is not the last match.
  const bool newExpression = selected && selected->GetText(0) != search.SearchText();
  Prepare(search, window, newExpression ? selected.get() : nullptr);
  if (search.FindNextMatch()) SelectFound(search, window);
}

void ReplaceNextMatch(TFrm_Search_Replace& search, TMDIChild& window) {
  if (search.SearchFormula().Empty()) return;
  window.Edit([&search](TEditSession& session) {
    return ReplaceNext(session, search.SearchFormula(), search.ReplaceFormula(), search.Options());
  });
}

// Shows the window for finding or replacing; its answer.
int ShowSearchWindow(TOrlimoMainForm& frame, TFrm_Search_Replace& search, TMDIChild& window, bool replacing) {
  Prepare(search, window, window.SelectedFormula().get());
  search.ArrangeFields(!replacing);
  search.setWindowTitle(ScreenText(frame.Msg().Text(replacing ? TMsgKey::msg_replace : TMsgKey::msg_search)));
  const int answer = search.exec();
  window.Editor().setFocus();
  return answer;
}

}  // namespace

std::optional<TTextPos> FindInDocument(TOrlimoMainForm& frame, TMDIChild& window, const TOrlimoFormula& pattern,
                                       bool up, bool wrap, std::optional<TTextPos> start) {
  TFrm_Search_Replace& search = SearchWindow(frame);
  Prepare(search, window, &pattern, start);
  search.CB_Up->setChecked(up);
  search.CB_Wrap->setChecked(wrap);
  if (!search.FindNextMatch()) return std::nullopt;
  SelectFound(search, window);
  return TTextPos{search.FoundLine, window.Document().Lines(search.FoundLine)->PosOfIndex(search.FoundIndex)};
}

void RegisterSearchCommands(TOrlimoMainForm& frame, TCommandTable& table) {
  // Each does nothing without an active document window.
  const auto add = [&frame, &table](const char* name, void (*command)(TOrlimoMainForm&, TMDIChild&)) {
    table.AddCommand(name, [&frame, command](QObject*) {
      if (auto* window = dynamic_cast<TMDIChild*>(frame.ActiveDocumentWindow())) command(frame, *window);
    });
  };
  add("Find", [](TOrlimoMainForm& frame, TMDIChild& window) {
    if (RefuseMultiLine(window)) return;
    TFrm_Search_Replace& search = SearchWindow(frame);
    if (ShowSearchWindow(frame, search, window, false) == TFrm_Search_Replace::mrOk) SelectFound(search, window);
    SpeakSelection(window);
  });
  add("FindNext", [](TOrlimoMainForm& frame, TMDIChild& window) {
    if (RefuseMultiLine(window)) return;
    FindNextMatch(SearchWindow(frame), window);
    SpeakSelection(window);
  });
  add("Replace", [](TOrlimoMainForm& frame, TMDIChild& window) {
    if (RefuseMultiLine(window)) return;
    TFrm_Search_Replace& search = SearchWindow(frame);
    switch (ShowSearchWindow(frame, search, window, true)) {
      case TFrm_Search_Replace::mrOk:
        SelectFound(search, window);
        break;
      case TFrm_Search_Replace::mrYes:
        if (window.SelectionBounds())
          ReplaceNextMatch(search, window);
        else
          FindNextMatch(search, window);
        break;
      case TFrm_Search_Replace::mrAll:
        window.Edit([&search](TEditSession& session) {
          return ReplaceAll(session, search.SearchFormula(), search.ReplaceFormula(), search.Kind());
        });
        break;
      default:
        break;
    }
    SpeakSelection(window);
  });
  add("ReplaceNext", [](TOrlimoMainForm& frame, TMDIChild& window) {
    // A selection over lines is never the expression: nothing to replace, and no message.
    if (MultiLineSelection(window)) return;
    ReplaceNextMatch(SearchWindow(frame), window);
    SpeakSelection(window);
  });
}

}  // namespace orlimo
