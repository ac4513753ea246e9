#pragma once
// The embedded Python interpreter: loading it, keeping its module search path, running texts as
// statements or evaluating them as expressions, and routing the errors they raise. Every Python
// user of the program (conversions, braille, scripts, the tool) goes through one host.
//
// The interpreter belongs to the process: it is started once and never finalised (a script
// stopped by force may leave a thread behind in it). Any thread may call the host; each call
// takes the interpreter lock for its duration.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace orlimo {

// An error raised by a run. A Python error is one of the interpreter's own exceptions; the
// other family is a refused call of one of the program's functions (module functions raise
// them), whose message is meant for the user as it stands.
struct TPythonError {
  bool PythonFamily = true;
  std::string TypeName;  // the exception's class name
  std::string Message;   // what the user is told
};

// Thrown to the caller when no error handler is installed, and by the readings of a result.
class EPythonError : public std::runtime_error {
 public:
  explicit EPythonError(TPythonError error) : std::runtime_error(error.Message), Error(std::move(error)) {}
  TPythonError Error;
};

// What an evaluation gives back, read as a number, a truth value or a text.
using TPythonVariant = std::variant<std::monostate, bool, long long, double, std::string>;

// The object an evaluation produced. It holds a reference until it is destroyed.
class TPythonObject {
 public:
  TPythonObject() = default;
  TPythonObject(const TPythonObject&) = delete;
  TPythonObject& operator=(const TPythonObject&) = delete;
  TPythonObject(TPythonObject&& other) noexcept;
  TPythonObject& operator=(TPythonObject&& other) noexcept;
  ~TPythonObject();

  // The object's str() form (UTF-8).
  std::string AsText() const;
  // The items of a list, each as its str() form. Throws EPythonError "the python object is
  // not a list" for anything else.
  std::vector<std::string> AsTextList() const;
  // Numbers, truth values and texts as such; anything else as its text.
  TPythonVariant AsVariant() const;

 private:
  friend class TPythonHost;
  explicit TPythonObject(void* object) : Object(object) {}
  void* Object = nullptr;  // a PyObject*, kept opaque so that callers need no Python headers
};

// One function of a module the program defines in the interpreter: it gets the str() texts of
// its positional arguments and answers with a value; what it throws becomes an exception of
// the module's refused-call type, whose message ends the script and is shown as it stands.
using TModuleValue = std::variant<bool, long long, std::pair<long long, long long>, std::string>;
using TModuleFunction = std::function<TModuleValue(std::size_t function, const std::vector<std::string>& args)>;

class TPythonHost {
 public:
  using TErrorHandler = std::function<void(std::string_view sender, const TPythonError& error)>;
  using TUnloadedHandler = std::function<void()>;

  TPythonHost() = default;
  TPythonHost(const TPythonHost&) = delete;
  TPythonHost& operator=(const TPythonHost&) = delete;

  // Starts the interpreter when the file that stands for its library exists, and adds the
  // program's Python folders beside that file ("Dll" itself and "../Lib") to the search path.
  // The interpreter is usable only when the Lib folder exists.
  void LoadInterpreter(const std::filesystem::path& library);

  bool NotInitialized() const { return NotInitializedFlag; }
  bool LastCallFailed() const { return LastCallFailedFlag; }
  // The module search path: directories joined by the platform's separator, the most
  // recently added first.
  const std::string& SearchPath() const { return Path; }

  bool AddSearchPath(const std::filesystem::path& dir);
  // All directories must exist; at the first that does not, false (the ones before it stay).
  bool AddSearchPaths(const std::vector<std::filesystem::path>& dirs);

  // Run statements in the shared main namespace; false only when the interpreter is unusable.
  // The caller looks at LastCallFailed.
  bool ExecCode(std::string_view sender, std::string_view code);
  bool ExecLines(std::string_view sender, const std::vector<std::string>& lines);
  // Evaluate one expression; none when the interpreter is unusable or the evaluation raised.
  std::optional<TPythonObject> EvalCode(std::string_view sender, std::string_view expression);
  std::optional<TPythonObject> EvalLines(std::string_view sender, const std::vector<std::string>& lines);

  // The text escaped for a Python string literal between double quotes.
  static std::string QuotePythonString(std::string_view text);

  // After a forced stop: the interpreter is never used again by this host.
  void UnloadInterpreter();

  // Errors of a run go to the handler when one is installed; otherwise they are thrown to the
  // caller as EPythonError.
  void SetOnPythonError(TErrorHandler handler) { OnPythonError = std::move(handler); }
  void SetOnPythonUnloaded(TUnloadedHandler handler) { OnPythonUnloaded = std::move(handler); }

  // Defines a module of the program's functions (importable by name); false when the
  // interpreter is unusable. The refused-call exception is the module's EScriptException.
  bool DefineModule(const std::string& name, const std::vector<std::string>& functions,
                    TModuleFunction call);

  // The interpreter's identity of the calling thread, for InterruptThread.
  unsigned long CurrentThreadId();
  // Raises KeyboardInterrupt in the thread at its next Python instruction; false when the
  // thread is not in the interpreter.
  bool InterruptThread(unsigned long threadId);

 private:
  bool RunPrepared(std::string_view sender, std::string_view text, bool evaluate, void** result);
  void Route(std::string_view sender, TPythonError error);
  void HandPathOver();

  // A forced stop sets the first from the GUI thread while the stopped script may still run.
  std::atomic<bool> NotInitializedFlag = true;
  std::atomic<bool> LastCallFailedFlag = false;
  std::string Path;
  TErrorHandler OnPythonError;
  TUnloadedHandler OnPythonUnloaded;
};

// The platform's separator of a search path.
char PythonPathSeparator();

}  // namespace orlimo
