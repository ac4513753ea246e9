#include "errors/ErrorReport.h"
// (placeholder, being written)
namespace orlimo {
std::string ErrorText(int) { return {}; }
void SetErrorSink(TErrorSink) {}
bool ReportError(std::string_view, int, int, std::string, std::string_view) { return false; }
bool ReportException(std::string_view, int, std::string, const void*) { return false; }
bool SendToErrorMapping(std::string_view) { return false; }
}  // namespace orlimo
