#include "python/PythonHost.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <deque>
#include <system_error>

namespace orlimo {

namespace {

// Holds the interpreter lock for a scope, from any thread.
class TGil {
 public:
  TGil() : State(PyGILState_Ensure()) {}
  ~TGil() { PyGILState_Release(State); }
  TGil(const TGil&) = delete;
  TGil& operator=(const TGil&) = delete;

 private:
  PyGILState_STATE State;
};

PyObject* Py(void* object) { return static_cast<PyObject*>(object); }

// A text of the interpreter as UTF-8; characters that UTF-8 cannot carry become "?".
std::string Utf8Of(PyObject* text) {
  Py_ssize_t size = 0;
  if (const char* data = PyUnicode_AsUTF8AndSize(text, &size)) return std::string(data, static_cast<size_t>(size));
  PyErr_Clear();
  PyObject* bytes = PyUnicode_AsEncodedString(text, "utf-8", "replace");
  if (!bytes) {
    PyErr_Clear();
    return {};
  }
  std::string result(PyBytes_AS_STRING(bytes), static_cast<size_t>(PyBytes_GET_SIZE(bytes)));
  Py_DECREF(bytes);
  return result;
}

// The str() form of an object; false (with the error set) when str() itself raises.
bool StrOf(PyObject* object, std::string& out) {
  PyObject* text = PyObject_Str(object);
  if (!text) return false;
  out = Utf8Of(text);
  Py_DECREF(text);
  return true;
}

std::string StrOrEmpty(PyObject* object) {
  std::string out;
  if (!StrOf(object, out)) PyErr_Clear();
  return out;
}

// The refused-call exception types of the modules the program defined: errors of these types
// are not Python errors for the user.
std::vector<PyObject*>& RefusedCallTypes() {
  static std::vector<PyObject*> types;
  return types;
}

bool IsRefusedCall(PyObject* type) {
  for (PyObject* refused : RefusedCallTypes())
    if (PyErr_GivenExceptionMatches(type, refused)) return true;
  return false;
}

// Takes the pending exception of the interpreter and describes it; the exception is cleared.
TPythonError FetchError() {
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  TPythonError error;
  if (type && PyType_Check(type)) error.TypeName = reinterpret_cast<PyTypeObject*>(type)->tp_name;
  const std::string valueText = value ? StrOrEmpty(value) : std::string();
  if (type && IsRefusedCall(type)) {
    error.PythonFamily = false;
    error.Message = valueText;
  } else {
    error.Message = valueText.empty() ? error.TypeName : error.TypeName + ": " + valueText;
    // The line of the text where it was raised, from the innermost frame.
    long line = -1;
    PyObject* frame = traceback ? Py_NewRef(traceback) : nullptr;
    while (frame && frame != Py_None) {
      if (PyObject* number = PyObject_GetAttrString(frame, "tb_lineno")) {
        line = PyLong_AsLong(number);
        Py_DECREF(number);
      }
      PyObject* next = PyObject_GetAttrString(frame, "tb_next");
      Py_DECREF(frame);
      frame = next;
    }
    Py_XDECREF(frame);
    PyErr_Clear();
    if (line > 0) error.Message += " (line " + std::to_string(line) + ")";
  }
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  return error;
}

// The text as the interpreter wants it: line ends without CR, ending in LF.
std::string Prepared(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 1);
  for (char c : text)
    if (c != '\r') result += c;
  if (result.empty() || result.back() != '\n') result += '\n';
  return result;
}

std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

bool DirectoryExists(const std::filesystem::path& dir) {
  std::error_code error;
  return std::filesystem::is_directory(dir, error);
}

// The program's functions in the interpreter: each function object carries its number and
// the module's dispatcher.
struct TModuleEntry {
  std::shared_ptr<TModuleFunction> Call;
  std::size_t Index = 0;
  PyObject* RefusedCall = nullptr;
};

PyObject* ValueOf(const TModuleValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return Py_NewRef(*flag ? Py_True : Py_False);
  if (const long long* number = std::get_if<long long>(&value)) return PyLong_FromLongLong(*number);
  if (const auto* position = std::get_if<std::pair<long long, long long>>(&value))
    return Py_BuildValue("(LL)", position->first, position->second);
  const std::string& text = std::get<std::string>(value);
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
}

PyObject* CallModuleFunction(PyObject* self, PyObject* args) {
  auto* entry = static_cast<TModuleEntry*>(PyCapsule_GetPointer(self, "orlimo.function"));
  if (!entry) return nullptr;
  std::vector<std::string> texts;
  const Py_ssize_t count = PyTuple_GET_SIZE(args);
  texts.reserve(static_cast<size_t>(count));
  for (Py_ssize_t i = 0; i < count; ++i) {
    std::string text;
    if (!StrOf(PyTuple_GET_ITEM(args, i), text)) return nullptr;
    texts.push_back(std::move(text));
  }
  TModuleValue value;
  std::string failure;
  bool failed = false;
  // The function may wait for another thread, which may want the interpreter meanwhile.
  Py_BEGIN_ALLOW_THREADS
  try {
    value = (*entry->Call)(entry->Index, texts);
  } catch (const std::exception& e) {
    failed = true;
    failure = e.what();
  } catch (...) {
    failed = true;
    failure = "unknown error";
  }
  Py_END_ALLOW_THREADS
  if (failed) {
    PyErr_SetString(entry->RefusedCall, failure.c_str());
    return nullptr;
  }
  return ValueOf(value);
}

// Definitions the interpreter keeps pointers to live as long as the process.
std::deque<PyMethodDef>& MethodDefinitions() {
  static std::deque<PyMethodDef> definitions;
  return definitions;
}
std::deque<std::string>& MethodNames() {
  static std::deque<std::string> names;
  return names;
}

#ifndef ORLIMO_PYTHON_HOME
#define ORLIMO_PYTHON_HOME ""
#endif

// Starts the process's interpreter once; true when it runs. The calling thread gives the
// lock up afterwards, so that every thread takes it alike.
bool StartInterpreter() {
  if (Py_IsInitialized()) return true;
  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  config.install_signal_handlers = 0;
  config.parse_argv = 0;
  // The program never writes into its own folder: the build compiled the modules there.
  config.write_bytecode = 0;
  // The standard library of the interpreter the program was built with, wherever the
  // program itself lies.
  const std::string home = ORLIMO_PYTHON_HOME;
  PyStatus status = home.empty() ? PyStatus_Ok() : PyConfig_SetBytesString(&config, &config.home, home.c_str());
  if (!PyStatus_Exception(status)) status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status) || !Py_IsInitialized()) return false;
  PyEval_SaveThread();
  return true;
}

}  // namespace

char PythonPathSeparator() {
#ifdef _WIN32
  return ';';
#else
  return ':';
#endif
}

// --- TPythonObject ---

TPythonObject::TPythonObject(TPythonObject&& other) noexcept : Object(std::exchange(other.Object, nullptr)) {}

TPythonObject& TPythonObject::operator=(TPythonObject&& other) noexcept {
  if (this != &other) {
    TPythonObject old(std::move(*this));
    Object = std::exchange(other.Object, nullptr);
  }
  return *this;
}

TPythonObject::~TPythonObject() {
  if (!Object || !Py_IsInitialized()) return;
  TGil gil;
  Py_DECREF(Py(Object));
}

std::string TPythonObject::AsText() const {
  if (!Object) return {};
  TGil gil;
  std::string text;
  if (!StrOf(Py(Object), text)) throw EPythonError(FetchError());
  return text;
}

std::vector<std::string> TPythonObject::AsTextList() const {
  TGil gil;
  if (!Object || !PyList_Check(Py(Object)))
    throw EPythonError(TPythonError{false, "TypeError", "the python object is not a list"});
  std::vector<std::string> texts;
  const Py_ssize_t count = PyList_GET_SIZE(Py(Object));
  for (Py_ssize_t i = 0; i < count; ++i) {
    std::string text;
    if (!StrOf(PyList_GET_ITEM(Py(Object), i), text)) throw EPythonError(FetchError());
    texts.push_back(std::move(text));
  }
  return texts;
}

TPythonVariant TPythonObject::AsVariant() const {
  if (!Object) return {};
  TGil gil;
  PyObject* object = Py(Object);
  if (object == Py_None) return {};
  if (PyBool_Check(object)) return object == Py_True;
  if (PyLong_Check(object)) {
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(object, &overflow);
    if (!overflow && !(number == -1 && PyErr_Occurred())) return number;
    PyErr_Clear();
  } else if (PyFloat_Check(object)) {
    return PyFloat_AS_DOUBLE(object);
  } else if (PyUnicode_Check(object)) {
    return Utf8Of(object);
  }
  std::string text;
  if (!StrOf(object, text)) throw EPythonError(FetchError());
  return text;
}

// --- TPythonHost ---

void TPythonHost::LoadInterpreter(const std::filesystem::path& library) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(library, error) || !StartInterpreter()) {
    Path.clear();
    NotInitializedFlag = true;
    return;
  }
  {
    TGil gil;
    Path.clear();
    if (PyObject* path = PySys_GetObject("path"); path && PyList_Check(path)) {
      for (Py_ssize_t i = 0; i < PyList_GET_SIZE(path); ++i) {
        const std::string dir = StrOrEmpty(PyList_GET_ITEM(path, i));
        if (dir.empty()) continue;
        if (!Path.empty()) Path += PythonPathSeparator();
        Path += dir;
      }
    }
  }
  NotInitializedFlag = false;
  const std::filesystem::path dll = library.parent_path();
  AddSearchPath(dll);
  NotInitializedFlag = !AddSearchPath(dll.parent_path() / "Lib");
  LastCallFailedFlag = false;
}

bool TPythonHost::AddSearchPath(const std::filesystem::path& dir) {
  if (NotInitializedFlag || !DirectoryExists(dir)) return false;
  Path = dir.string() + (Path.empty() ? std::string() : PythonPathSeparator() + Path);
  HandPathOver();
  return true;
}

bool TPythonHost::AddSearchPaths(const std::vector<std::filesystem::path>& dirs) {
  if (NotInitializedFlag) return false;
  for (const std::filesystem::path& dir : dirs) {
    if (!DirectoryExists(dir)) return false;
    Path = dir.string() + (Path.empty() ? std::string() : PythonPathSeparator() + Path);
  }
  HandPathOver();
  return true;
}

void TPythonHost::HandPathOver() {
  TGil gil;
  PyObject* list = PyList_New(0);
  if (!list) {
    PyErr_Clear();
    return;
  }
  size_t start = 0;
  while (start <= Path.size()) {
    size_t end = Path.find(PythonPathSeparator(), start);
    if (end == std::string::npos) end = Path.size();
    if (end > start) {
      PyObject* dir = PyUnicode_DecodeFSDefaultAndSize(Path.data() + start, static_cast<Py_ssize_t>(end - start));
      if (dir) {
        PyList_Append(list, dir);
        Py_DECREF(dir);
      }
    }
    start = end + 1;
  }
  PySys_SetObject("path", list);
  Py_DECREF(list);
  PyErr_Clear();
}

bool TPythonHost::RunPrepared(std::string_view sender, std::string_view text, bool evaluate, void** result) {
  LastCallFailedFlag = false;
  if (NotInitializedFlag) return false;
  const std::string source = Prepared(text);
  std::optional<TPythonError> error;
  {
    TGil gil;
    PyObject* main = PyImport_AddModule("__main__");
    PyObject* globals = main ? PyModule_GetDict(main) : nullptr;
    PyObject* value =
        globals ? PyRun_StringFlags(source.c_str(), evaluate ? Py_eval_input : Py_file_input, globals, globals, nullptr)
                : nullptr;
    if (value) {
      if (evaluate) *result = value;
      else Py_DECREF(value);
    } else if (PyErr_ExceptionMatches(PyExc_SystemExit)) {
      // A script that ends itself with sys.exit() has simply ended.
      PyErr_Clear();
    } else {
      error = FetchError();
    }
  }
  if (error) {
    LastCallFailedFlag = true;
    // After a forced stop nobody wants to hear from the abandoned run.
    if (!NotInitializedFlag) Route(sender, std::move(*error));
  }
  return true;
}

void TPythonHost::Route(std::string_view sender, TPythonError error) {
  if (!OnPythonError) throw EPythonError(std::move(error));
  OnPythonError(sender, error);
}

bool TPythonHost::ExecCode(std::string_view sender, std::string_view code) {
  return RunPrepared(sender, code, false, nullptr);
}

bool TPythonHost::ExecLines(std::string_view sender, const std::vector<std::string>& lines) {
  return ExecCode(sender, JoinedLines(lines));
}

std::optional<TPythonObject> TPythonHost::EvalCode(std::string_view sender, std::string_view expression) {
  void* result = nullptr;
  RunPrepared(sender, expression, true, &result);
  if (!result) return std::nullopt;
  return TPythonObject(result);
}

std::optional<TPythonObject> TPythonHost::EvalLines(std::string_view sender, const std::vector<std::string>& lines) {
  return EvalCode(sender, JoinedLines(lines));
}

std::string TPythonHost::QuotePythonString(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '\\': quoted += "\\\\"; break;
      case '\'': quoted += "\\'"; break;
      case '"': quoted += "\\\""; break;
      case '\a': quoted += "\\a"; break;
      case '\b': quoted += "\\b"; break;
      case '\t': quoted += "\\t"; break;
      case '\n': quoted += "\\n"; break;
      case '\v': quoted += "\\v"; break;
      case '\f': quoted += "\\f"; break;
      case '\r': quoted += "\\r"; break;
      default: quoted += c;
    }
  }
  return quoted;
}

void TPythonHost::UnloadInterpreter() {
  NotInitializedFlag = true;
  if (OnPythonUnloaded) OnPythonUnloaded();
}

bool TPythonHost::DefineModule(const std::string& name, const std::vector<std::string>& functions,
                               TModuleFunction call) {
  if (NotInitializedFlag) return false;
  TGil gil;
  PyObject* module = PyModule_New(name.c_str());
  if (!module) {
    PyErr_Clear();
    return false;
  }
  const std::string exceptionName = name + ".EScriptException";
  PyObject* refused = PyErr_NewException(exceptionName.c_str(), nullptr, nullptr);
  if (!refused || PyModule_AddObjectRef(module, "EScriptException", refused) < 0) {
    Py_XDECREF(refused);
    Py_DECREF(module);
    PyErr_Clear();
    return false;
  }
  RefusedCallTypes().push_back(refused);  // kept for the life of the process
  auto shared = std::make_shared<TModuleFunction>(std::move(call));
  PyObject* moduleName = PyUnicode_FromString(name.c_str());
  for (std::size_t i = 0; i < functions.size(); ++i) {
    MethodNames().push_back(functions[i]);
    const char* functionName = MethodNames().back().c_str();
    MethodDefinitions().push_back(PyMethodDef{functionName, CallModuleFunction, METH_VARARGS, functionName});
    auto* entry = new TModuleEntry{shared, i, refused};
    PyObject* capsule = PyCapsule_New(entry, "orlimo.function", [](PyObject* capsule) {
      delete static_cast<TModuleEntry*>(PyCapsule_GetPointer(capsule, "orlimo.function"));
    });
    PyObject* function = capsule ? PyCFunction_NewEx(&MethodDefinitions().back(), capsule, moduleName) : nullptr;
    Py_XDECREF(capsule);
    if (!function || PyModule_AddObject(module, functionName, function) < 0) {
      Py_XDECREF(function);
      Py_XDECREF(moduleName);
      Py_DECREF(module);
      PyErr_Clear();
      return false;
    }
  }
  Py_XDECREF(moduleName);
  PyObject* modules = PyImport_GetModuleDict();
  const bool added = PyDict_SetItemString(modules, name.c_str(), module) == 0;
  Py_DECREF(module);
  PyErr_Clear();
  return added;
}

unsigned long TPythonHost::CurrentThreadId() { return PyThread_get_thread_ident(); }

bool TPythonHost::InterruptThread(unsigned long threadId) {
  if (!Py_IsInitialized()) return false;
  TGil gil;
  return PyThreadState_SetAsyncExc(threadId, PyExc_KeyboardInterrupt) > 0;
}

}  // namespace orlimo
