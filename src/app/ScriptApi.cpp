// The script module's functions: their names, how their arguments are read, the failure
// values without a document window, and the two functions that need none (MessBox,
// TextFromElement). The others live by family in ScriptApiCaret.cpp, ScriptApiEdit.cpp and
// ScriptApiSearch.cpp.
#include "app/ScriptApi.h"

#include <QMessageBox>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>

#include "app/MDIChild.h"
#include "app/OrlimoMainForm.h"
#include "app/ScriptCalls.h"
#include "config/OrlimoMsg.h"
#include "model/ElementDictionary.h"
#include "text/Cp1252.h"

namespace orlimo {

namespace script {

std::optional<int> ParseInt(std::string_view text) {
  long long value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last || value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<bool> ParseBool(std::string_view text) {
  const auto is = [text](std::string_view word) {
    return std::equal(text.begin(), text.end(), word.begin(), word.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  };
  if (is("true")) return true;
  if (is("false")) return false;
  if (const std::optional<int> number = ParseInt(text)) return *number != 0;
  return std::nullopt;
}

int TCall::Form(std::initializer_list<std::string_view> forms) const {
  int number = 0;
  for (const std::string_view form : forms) {
    bool fits = form.size() == Texts.size();
    for (size_t i = 0; fits && i < form.size(); ++i) {
      if (form[i] == 'i')
        fits = ParseInt(Texts[i]).has_value();
      else if (form[i] == 'b')
        fits = ParseBool(Texts[i]).has_value();
    }
    if (fits) return number;
    ++number;
  }
  Fail(text::AnsiToUtf8(Frame.Msg().Text(TMsgKey::msg_s_invalidParametersType)));
}

bool TCall::Bool(int index) const { return ParseBool(Str(index)).value_or(false); }

int TCall::Int(int index) const { return ParseInt(Str(index)).value_or(0); }

void TCall::Fail(const std::string& message) const {
  throw EScriptException(std::string(Name) + "(): " + message);
}

std::optional<TTextPos> TCall::PositionArgs(int index) const {
  const int row = Int(index);
  const int column = Int(index + 1);
  const TOrlimoFormula* line = Window->Document().Lines(row - 1);
  if (!line || column < 1 || (line->Empty() && column != 1)) return std::nullopt;
  return TTextPos{row - 1, column - 1};
}

namespace {

// What each function answers when there is no document window.
TScriptValue Failure(int function) {
  switch (function) {
    case fnGoToRC:
    case fnGetRC:
    case fnPaste:
    case fnBufferPaste:
    case fnInsertRow:
    case fnInsertElement:
    case fnFindElement:
    case fnFindNextSepClose:
    case fnFind:
      return NoPosition;
    case fnGetRows:
    case fnGetRowLength:
    case fnIsInsideElement:
    case fnClearSpaces:
    case fnIsInsertMode:
    case fnIsOverwriteMode:
    case fnIsBOL:
    case fnIsEOL:
    case fnIsBOF:
    case fnIsEOF:
      return -1LL;
    case fnGetElement:
    case fnDeleteElement:
      return NoElement;
    default:
      return false;
  }
}

TScriptValue MessBox(const TCall& call) {
  call.Form({"ss"});
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(call.Str(1)), QString::fromStdString(call.Str(0)),
                  QMessageBox::Ok, &call.Frame);
  box.exec();
  return true;
}

// Never refuses: arguments that do not fit, or no such marker, give an empty text.
TScriptValue TextFromElement(const std::vector<std::string>& texts) {
  if (texts.size() != 2) return std::string();
  const std::optional<int> code = ParseInt(texts[0]);
  const std::optional<int> kind = ParseInt(texts[1]);
  if (!code || !kind) return std::string();
  const TOrlimoElement* element = ElementDictionary[ElementDictionary.IndexOfId(*code)];
  if (!element) return std::string();
  if (*kind >= 2 && *kind <= 4) {
    // The script's kinds 2, 3, 4 are the first separator, the second, the closing marker.
    static constexpr int MarkerKinds[] = {mkSep, mkSep2, mkClose};
    element = ElementDictionary[ElementDictionary.IndexOfId(MakeElementId(BaseIdOf(*code), MarkerKinds[*kind - 2]))];
  } else if (*kind != 0 && *kind != 1) {
    return std::string();
  }
  return element ? text::AnsiToUtf8(element->Marker) : std::string();
}

}  // namespace
}  // namespace script

TScriptApi::TScriptApi(TOrlimoMainForm& frame) : frame_(frame) {}

const std::vector<std::string_view>& TScriptApi::FunctionNames() {
  static const std::vector<std::string_view> names = {
      "MessBox",         "GoToRC",          "GetRC",          "Select",           "DeSelect",
      "Cut",             "Copy",            "Paste",          "BufferCut",        "BufferCopy",
      "BufferPaste",     "GetRows",         "GetRowLength",   "InsertRow",        "GetElement",
      "InsertElement",   "DeleteElement",   "FindElement",    "FindNextSepClose", "IsInsideElement",
      "ClearSpaces",     "BeginUpdate",     "EndUpdate",      "IsInsertMode",     "SetInsertMode",
      "IsOverwriteMode", "SetOverwriteMode", "IsBOL",         "IsEOL",            "IsBOF",
      "IsEOF",           "GoToBOL",         "GoToEOL",        "GoToBOF",          "GoToEOF",
      "GotoPrevTextWord", "GotoNextTextWord", "DeleteSelection", "Find",          "TextFromElement"};
  return names;
}

TScriptValue TScriptApi::Call(std::size_t function, const std::vector<std::string>& args) {
  using namespace script;
  const std::vector<std::string_view>& names = FunctionNames();
  if (function >= names.size()) throw EScriptException("unknown script function");
  const int number = static_cast<int>(function);
  if (number == fnTextFromElement) return TextFromElement(args);
  auto* window = dynamic_cast<TMDIChild*>(frame_.ActiveDocumentWindow());
  const TCall call(names[function], args, frame_, window);
  if (number == fnMessBox) return MessBox(call);
  if (!window) return Failure(number);
  switch (number) {
    case fnCut:
    case fnCopy:
    case fnPaste:
    case fnBufferCut:
    case fnBufferCopy:
    case fnBufferPaste:
    case fnInsertRow:
    case fnInsertElement:
    case fnDeleteElement:
    case fnClearSpaces:
    case fnDeleteSelection:
      return CallEdit(call, number);
    case fnFindElement:
    case fnFindNextSepClose:
    case fnIsInsideElement:
    case fnFind:
      return CallSearch(call, number);
    default:
      return CallCaret(call, number);
  }
}

}  // namespace orlimo
