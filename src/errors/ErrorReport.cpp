#include "errors/ErrorReport.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

#include "config/OrlimoMsg.h"
#include "errors/Log.h"
#include "platform/SharedMemory.h"

namespace orlimo {
namespace {

constexpr int FirstCode = 1;
constexpr int LastCode = 80;

void DefaultSink(const TErrorDisplay& display) {
  std::fprintf(stderr, "%s: %s\n", display.Caption.c_str(), display.Text.c_str());
  std::fflush(stderr);
}

std::mutex SinkGuard;
TErrorSink Sink = DefaultSink;

void Show(std::string text, bool topmost, int code) {
  TErrorSink sink;
  {
    std::lock_guard lock(SinkGuard);
    sink = Sink;
  }
  sink(TErrorDisplay{std::move(text), Messages().Text(TMsgKey::msg_e_title), topmost, code});
}

// A log that cannot be written must not keep the error from the user, nor turn an error
// report inside an exception handler into a new exception: note it where a developer sees it.
void LogQuietly(std::string_view sender, std::string_view text, bool isException, const void* address) {
  try {
    AppLog().WriteLog(sender, text, isException, address);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Orlimo: %s\n", e.what());
  }
}

}  // namespace

std::string ErrorText(int code) {
  TMsgKey key;
  switch (code) {
    case ecSystem: return "System error: see Log";
    case ecMathMlConversion: key = TMsgKey::msg_e_mathml_conversion; break;
    case ecInvalidFileName: key = TMsgKey::msg_e_invalid_filename; break;
    case ecParserSyntax: key = TMsgKey::msg_e_parser_formula_syntax; break;
    case ecXmlConversion: key = TMsgKey::msg_e_xml_conversion; break;
    case ecXmlInvalid: key = TMsgKey::msg_e_xml_invalid; break;
    case ecScript: key = TMsgKey::msg_e_script; break;
    case ecScriptExists: key = TMsgKey::msg_e_sc_already_exists; break;
    case ecScriptInvalid: key = TMsgKey::msg_e_sc_invalid; break;
    case ecNotCalculusElement: key = TMsgKey::msg_e_calculator_not_calculus_element; break;
    case ecVariableNotAssigned: key = TMsgKey::msg_e_calculator_variable_not_assigned; break;
    case ecDivisionByZero: key = TMsgKey::msg_e_calculator_division_by_zero; break;
    case ecOverflow: key = TMsgKey::msg_e_calculator_overflow; break;
    case ecOutOfBounds: key = TMsgKey::msg_e_calculator_out_of_bounds; break;
    case ecMultiLineSelected: key = TMsgKey::msg_e_multyline_selected; break;
    case ecFileDamaged: key = TMsgKey::msg_e_file_damaged; break;
    case ecSettingsInvalid: key = TMsgKey::msg_e_settings_invalid; break;
    default: return {};
  }
  return Messages().Text(key);
}

void SetErrorSink(TErrorSink sink) {
  std::lock_guard lock(SinkGuard);
  Sink = sink ? std::move(sink) : TErrorSink(DefaultSink);
}

bool ReportError(std::string_view sender, int flags, int code, std::string logText, std::string_view detail) {
  if (code < FirstCode || code > LastCode) return false;
  std::string text = ErrorText(code);
  if (!detail.empty()) {
    text += " : ";
    text += detail;
  }
  if (flags & erLog) {
    if (logText.empty()) logText = "Unknown error: User = " + text;
    LogQuietly(sender, logText, false, nullptr);
  }
  if ((flags & erShow) && !SendToErrorMapping(text)) Show(std::move(text), true, code);
  return true;
}

bool ReportException(std::string_view sender, int flags, std::string text, const void* address) {
  if (flags & erLog) {
    if (text.empty()) text = "Unknown exception: Sender = " + std::string(sender);
    LogQuietly(sender, text, true, address);
  }
  if ((flags & erShow) && !SendToErrorMapping(text)) Show(std::move(text), false, 0);
  return true;
}

namespace {
std::mutex MappingNameGuard;
std::string MappingName = DefaultErrorMappingName;
}  // namespace

std::string ErrorMappingName() {
  std::lock_guard lock(MappingNameGuard);
  return MappingName;
}

void SetErrorMappingName(std::string name) {
  std::lock_guard lock(MappingNameGuard);
  MappingName = name.empty() ? DefaultErrorMappingName : std::move(name);
}

bool SendToErrorMapping(std::string_view text) { return SendToErrorMapping(ErrorMappingName(), text); }

bool SendToErrorMapping(const std::string& blockName, std::string_view text) {
  TSharedMemory block;
  if (!block.Open(blockName)) return false;
  char* data = block.data();
  const size_t size = block.size();

  // The capacity as the controlling program wrote it; nothing here is trusted to stay
  // inside the block, so every read and write is bounded by its real size.
  constexpr size_t Saturated = std::numeric_limits<size_t>::max();
  size_t capacity = 0;
  size_t pos = 0;
  for (; pos < size && data[pos] >= '0' && data[pos] <= '9'; ++pos) {
    const size_t digit = static_cast<size_t>(data[pos] - '0');
    capacity = capacity > (Saturated - digit) / 10 ? Saturated : capacity * 10 + digit;
  }
  if (pos == 0 || pos >= size || data[pos] != '\x01') throw EOutOfMapped();
  const size_t start = pos + 1;
  const void* zero = start < size ? std::memchr(data + start, 0, size - start) : nullptr;
  if (!zero) throw EOutOfMapped();
  const size_t end = static_cast<size_t>(static_cast<const char*>(zero) - data);

  // An embedded zero would end the collected string early: keep the text before it.
  text = text.substr(0, text.find('\0'));
  const size_t separator = end > start ? 2 : 0;
  const size_t offset = end + separator;
  // The controlling program sizes its block by this rule, so it is kept as it is; the real
  // size is checked as well, and both before anything is written, so that a refused text
  // leaves the collected texts terminated.
  const bool withinCapacity = text.size() <= (Saturated - offset) / 8 && capacity >= 8 * text.size() + offset;
  const bool withinBlock = offset + text.size() < size;
  if (!withinCapacity || !withinBlock) throw EOutOfMapped();

  if (separator) {
    data[end] = '\r';
    data[end + 1] = '\n';
  }
  std::memcpy(data + offset, text.data(), text.size());
  data[offset + text.size()] = '\0';
  return true;
}

}  // namespace orlimo
