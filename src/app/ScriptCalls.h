#pragma once
// What the script functions share (private to ScriptApi*.cpp): one call's arguments and
// window, the forms its arguments may take, and script positions.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptApi.h"
#include "text/TextPos.h"

namespace orlimo {

class TMDIChild;

namespace script {

// The failure values.
inline const TScriptValue NoPosition = std::pair<long long, long long>(-1, -1);
inline const TScriptValue NoElement = -2LL;

// A document position as scripts count it: from 1.
inline TScriptValue Position(TTextPos pos) { return std::pair<long long, long long>(pos.Line + 1, pos.Column + 1); }

class TCall {
 public:
  TCall(std::string_view name, const std::vector<std::string>& texts, TOrlimoMainForm& frame, TMDIChild* window)
      : Name(name), Texts(texts), Frame(frame), Window(window) {}

  // The first of the forms the arguments fit, each a letter per argument: b boolean,
  // i integer, s string. Throws EScriptException when they fit none.
  int Form(std::initializer_list<std::string_view> forms) const;
  bool Bool(int index) const;
  int Int(int index) const;
  const std::string& Str(int index) const { return Texts[static_cast<size_t>(index)]; }
  int Count() const { return static_cast<int>(Texts.size()); }
  [[noreturn]] void Fail(const std::string& message) const;

  // The document position of script row and column arguments from `index` on (from 1),
  // when it is a valid one: an existing line, a column from 1, only 1 on an empty line.
  std::optional<TTextPos> PositionArgs(int index) const;

  std::string_view Name;
  const std::vector<std::string>& Texts;
  TOrlimoMainForm& Frame;
  TMDIChild* Window;  // never null for the functions that need a document window
};

// Text-to-boolean and decimal integers as scripts pass them.
std::optional<bool> ParseBool(std::string_view text);
std::optional<int> ParseInt(std::string_view text);

// The families, each answering the functions it carries out.
TScriptValue CallCaret(const TCall& call, int function);
TScriptValue CallEdit(const TCall& call, int function);
TScriptValue CallSearch(const TCall& call, int function);

// Function numbers, in registration order.
enum TFunction : int {
  fnMessBox,
  fnGoToRC,
  fnGetRC,
  fnSelect,
  fnDeSelect,
  fnCut,
  fnCopy,
  fnPaste,
  fnBufferCut,
  fnBufferCopy,
  fnBufferPaste,
  fnGetRows,
  fnGetRowLength,
  fnInsertRow,
  fnGetElement,
  fnInsertElement,
  fnDeleteElement,
  fnFindElement,
  fnFindNextSepClose,
  fnIsInsideElement,
  fnClearSpaces,
  fnBeginUpdate,
  fnEndUpdate,
  fnIsInsertMode,
  fnSetInsertMode,
  fnIsOverwriteMode,
  fnSetOverwriteMode,
  fnIsBOL,
  fnIsEOL,
  fnIsBOF,
  fnIsEOF,
  fnGoToBOL,
  fnGoToEOL,
  fnGoToBOF,
  fnGoToEOF,
  fnGotoPrevTextWord,
  fnGotoNextTextWord,
  fnDeleteSelection,
  fnFind,
  fnTextFromElement,
  FunctionCount
};

}  // namespace script
}  // namespace orlimo
