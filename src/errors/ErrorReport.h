#pragma once
// Error codes mapped to message texts, and the one way errors reach the user: the log, and a
// warning box (or, when a controlling program provides it, the error mapping).
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orlimo {

// Flags of ReportError and ReportException.
enum : int {
  erLog = 1,
  erShow = 2,
};

// Codes with a fixed meaning.
enum : int {
  ecSystem = 1,
  ecMathMlConversion = 2,
  ecInvalidFileName = 3,
  ecParserSyntax = 4,
  ecXmlConversion = 5,
  ecXmlInvalid = 6,
  ecScript = 7,
  ecScriptExists = 8,
  ecScriptInvalid = 9,
  ecNotCalculusElement = 16,
  ecVariableNotAssigned = 17,
  ecDivisionByZero = 18,
  ecOverflow = 19,
  ecOutOfBounds = 20,
  ecMultiLineSelected = 21,
  ecFileDamaged = 22,       // a file the program reads at start (detail: its name)
  ecSettingsInvalid = 23,   // settings refused (detail: the file and their names)
};

// The text of an error code (1..80); empty for codes without a message.
std::string ErrorText(int code);

// How a shown error reaches the user. The program installs a warning box captioned with
// the message e_title; tools and tests install their own. The default writes
// "caption: text" to stderr; an empty sink restores it.
struct TErrorDisplay {
  std::string Text;
  std::string Caption;
  bool Topmost = false;
  int Code = 0;  // the error code; 0 for an exception
};
using TErrorSink = std::function<void(const TErrorDisplay&)>;
void SetErrorSink(TErrorSink sink);

// Code outside 1..80: false and nothing else. Otherwise the text (with " : " + detail when
// a detail is given) is logged and/or shown; true.
bool ReportError(std::string_view sender, int flags, int code, std::string logText = {},
                 std::string_view detail = {});
// For exception handlers: logs the text as an exception and/or shows it.
bool ReportException(std::string_view sender, int flags, std::string text,
                     const void* address = nullptr);

// Appends a text to the shared memory "OrlimoMappedErr" when a controlling program provides
// it. False when there is no such block; throws EOutOfMapped when the block is full.
//
// The block: its capacity in decimal digits, the byte 0x01, then the collected texts as one
// zero-terminated string, joined by CR LF. A text is refused when the capacity is smaller
// than 8 x its length + the offset it would be written at, when it would pass the real end
// of the block, or when the block is malformed (no digits, no 0x01, no terminator). A
// refused text leaves the block as it was.
bool SendToErrorMapping(std::string_view text);
// The same on a block of another name (tests, and tools acting as the controlling program).
bool SendToErrorMapping(const std::string& blockName, std::string_view text);

class EOutOfMapped : public std::runtime_error {
 public:
  EOutOfMapped() : std::runtime_error("Out of mapped") {}
};

// The name of the shared memory block, as a controlling program creates it.
constexpr const char* DefaultErrorMappingName = "OrlimoMappedErr";
// The block shown errors go to: the default name unless pointed elsewhere (tests give each
// process a private name, so that runs side by side never see each other's block).
std::string ErrorMappingName();
void SetErrorMappingName(std::string name);

}  // namespace orlimo
