// The embedded interpreter as the program and the tool use it: its states, its search path,
// running and evaluating texts, the readings of a result, error routing, the program's own
// module functions, and stopping a thread that runs a script.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "python/PythonHost.h"

namespace orlimo {
namespace {

namespace fs = std::filesystem;

// A program folder with the Python folders the host expects: Python/Dll holding the file
// that stands for the interpreter's library, and Python/Lib.
class PythonFolder {
 public:
  explicit PythonFolder(bool withMarker = true, bool withLib = true)
      : Root(fs::temp_directory_path() / ("orlimo-python-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                          "-" + std::to_string(Counter++))) {
    fs::create_directories(Root / "Python" / "Dll");
    if (withLib) fs::create_directories(Root / "Python" / "Lib");
    if (withMarker) std::ofstream(Marker()) << "";
  }
  ~PythonFolder() {
    std::error_code error;
    fs::remove_all(Root, error);
  }
  fs::path Marker() const { return Root / "Python" / "Dll" / "python.marker"; }
  fs::path Root;

 private:
  static inline int Counter = 0;
};

struct ReadyHost {
  PythonFolder Folder;
  TPythonHost Host;
  ReadyHost() { Host.LoadInterpreter(Folder.Marker()); }
};

TEST(PythonHost, QuotesTextForADoubleQuotedLiteral) {
  const struct {
    std::string Text, Quoted;
  } cases[] = {
      {"C:\\a'b\tc", "C:\\\\a\\'b\\tc"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {std::string("\a\b\n\v\f\r", 6), "\\a\\b\\n\\v\\f\\r"},
      {"\\n", "\\\\n"},  // a backslash already there is doubled, the letter after it stays
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TPythonHost::QuotePythonString(c.Text), c.Quoted) << c.Text;
}

TEST(PythonHost, WithoutTheLibraryFileOrTheLibFolderNothingRuns) {
  for (const bool withMarker : {false, true}) {
    PythonFolder folder(withMarker, /*withLib=*/!withMarker);
    TPythonHost host;
    host.LoadInterpreter(folder.Marker());
    EXPECT_TRUE(host.NotInitialized()) << withMarker;
    EXPECT_FALSE(host.ExecCode("test", "x = 1"));
    EXPECT_FALSE(host.EvalCode("test", "1 + 1").has_value());
    EXPECT_FALSE(host.LastCallFailed());
    EXPECT_FALSE(host.AddSearchPath(folder.Root));
    EXPECT_FALSE(host.DefineModule("nothing", {"f"}, [](std::size_t, const std::vector<std::string>&) {
      return TModuleValue{true};
    }));
  }
}

TEST(PythonHost, RunsStatementsAndExpressionsInOneSharedNamespace) {
  ReadyHost ready;
  TPythonHost& host = ready.Host;
  ASSERT_FALSE(host.NotInitialized());
  // CR LF line ends, and a text without a line end at all.
  EXPECT_TRUE(host.ExecCode("test", "def twice(x):\r\n    return 2 * x\r\nshared = twice(21)"));
  EXPECT_FALSE(host.LastCallFailed());
  EXPECT_TRUE(host.ExecLines("test", {"items = []", "for i in range(3):", "    items.append('n%d' % i)"}));
  std::optional<TPythonObject> value = host.EvalCode("test", "shared");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->AsText(), "42");
  EXPECT_EQ(std::get<long long>(value->AsVariant()), 42);
  EXPECT_EQ(host.EvalLines("test", {"items"})->AsTextList(), (std::vector<std::string>{"n0", "n1", "n2"}));
  EXPECT_EQ(std::get<std::string>(host.EvalCode("test", "'caf\\u00e9'")->AsVariant()), "caf\xc3\xa9");
  EXPECT_EQ(std::get<bool>(host.EvalCode("test", "True")->AsVariant()), true);
  EXPECT_DOUBLE_EQ(std::get<double>(host.EvalCode("test", "0.5")->AsVariant()), 0.5);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(host.EvalCode("test", "None")->AsVariant()));
  try {
    host.EvalCode("test", "'not a list'")->AsTextList();
    FAIL() << "a text read as a list";
  } catch (const EPythonError& e) {
    EXPECT_STREQ(e.what(), "the python object is not a list");
  }
  // The older texts of the program import StringIO; the program's Lib folder gives it to them.
  std::ofstream(ready.Folder.Root / "Python" / "Lib" / "StringIO.py") << "from io import StringIO\n";
  EXPECT_TRUE(host.ExecCode("test", "import StringIO\nbuffer = StringIO.StringIO()\nbuffer.write('x')"));
  EXPECT_FALSE(host.LastCallFailed());
}

TEST(PythonHost, RoutesErrorsToTheHandlerOrElseToTheCaller) {
  ReadyHost ready;
  TPythonHost& host = ready.Host;
  EXPECT_THROW(host.ExecCode("test", "1 / 0"), EPythonError);
  EXPECT_TRUE(host.LastCallFailed());

  std::vector<std::pair<std::string, TPythonError>> routed;
  host.SetOnPythonError([&routed](std::string_view sender, const TPythonError& error) {
    routed.emplace_back(std::string(sender), error);
  });
  EXPECT_TRUE(host.ExecCode("TScriptThread", "x = 1\nundefined_name"));
  EXPECT_TRUE(host.LastCallFailed());
  EXPECT_FALSE(host.EvalCode("TOrlimoMathml", "(").has_value());
  EXPECT_TRUE(host.LastCallFailed());
  EXPECT_TRUE(host.ExecCode("test", "y = 2"));
  EXPECT_FALSE(host.LastCallFailed());  // cleared by every run
  // A script that ends itself has simply ended.
  EXPECT_TRUE(host.ExecCode("test", "import sys\nsys.exit(0)"));
  EXPECT_FALSE(host.LastCallFailed());

  ASSERT_EQ(routed.size(), 2u);
  EXPECT_EQ(routed[0].first, "TScriptThread");
  EXPECT_TRUE(routed[0].second.PythonFamily);
  EXPECT_EQ(routed[0].second.Message, "NameError: name 'undefined_name' is not defined (line 2)");
  EXPECT_EQ(routed[1].first, "TOrlimoMathml");
  EXPECT_EQ(routed[1].second.TypeName, "SyntaxError");
}

TEST(PythonHost, PrependsSearchPathsAndKeepsTheSystemPackages) {
  ReadyHost ready;
  TPythonHost& host = ready.Host;
  const fs::path a = ready.Folder.Root / "a", b = ready.Folder.Root / "b", missing = ready.Folder.Root / "missing";
  fs::create_directories(a);
  fs::create_directories(b);
  std::ofstream(b / "found_in_b.py") << "WHERE = 'b'\n";
  const std::string before = host.SearchPath();
  // The Lib folder is on the path from the start.
  EXPECT_EQ(before.rfind((ready.Folder.Root / "Python" / "Lib").string(), 0), 0u);

  EXPECT_FALSE(host.AddSearchPaths({a, missing, b}));
  EXPECT_EQ(host.SearchPath(), a.string() + PythonPathSeparator() + before);  // a stays
  EXPECT_TRUE(host.AddSearchPaths({b}));
  EXPECT_FALSE(host.AddSearchPath(missing));
  EXPECT_EQ(host.SearchPath(), b.string() + PythonPathSeparator() + a.string() + PythonPathSeparator() + before);

  EXPECT_EQ(host.EvalCode("test", "__import__('found_in_b').WHERE")->AsText(), "b");
  EXPECT_EQ(host.EvalCode("test", "__import__('sys').path[0]")->AsText(), b.string());
  // lxml comes from Debian's package folder, which a path handed back must not lose.
  host.ExecCode("test", "import lxml.etree");
  EXPECT_FALSE(host.LastCallFailed());
}

TEST(PythonHost, ModuleFunctionsGetTheirArgumentsAsTextsAndAnswerWithValues) {
  ReadyHost ready;
  TPythonHost& host = ready.Host;
  std::vector<std::vector<std::string>> calls;
  ASSERT_TRUE(host.DefineModule("program_functions", {"Echo", "Position", "Refuse"},
                                [&calls](std::size_t function, const std::vector<std::string>& args) -> TModuleValue {
                                  calls.push_back(args);
                                  if (function == 1) return std::pair<long long, long long>{3, -1};
                                  if (function == 2) throw std::runtime_error("Refuse(): wrong arguments");
                                  return args.empty() ? TModuleValue{false} : TModuleValue{args.front()};
                                }));
  host.SetOnPythonError([](std::string_view, const TPythonError&) {});
  EXPECT_EQ(host.EvalCode("test", "__import__('program_functions').Echo(12, True, 'x\"\\\\')")->AsText(), "12");
  EXPECT_EQ(host.EvalCode("test", "__import__('program_functions').Echo()")->AsText(), "False");
  EXPECT_EQ(host.EvalCode("test", "__import__('program_functions').Position()")->AsText(), "(3, -1)");
  EXPECT_EQ(host.EvalCode("test", "__import__('program_functions').Echo.__doc__")->AsText(), "Echo");
  ASSERT_GE(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"12", "True", "x\"\\"}));

  TPythonError refused;
  host.SetOnPythonError([&refused](std::string_view, const TPythonError& error) { refused = error; });
  host.ExecCode("TScriptThread", "import program_functions\nprogram_functions.Refuse(1)");
  EXPECT_TRUE(host.LastCallFailed());
  EXPECT_FALSE(refused.PythonFamily);
  EXPECT_EQ(refused.Message, "Refuse(): wrong arguments");
  // A script may catch the refusal by its type.
  host.ExecCode("test",
                "try:\n    program_functions.Refuse()\nexcept program_functions.EScriptException as e:\n    caught = str(e)");
  EXPECT_EQ(host.EvalCode("test", "caught")->AsText(), "Refuse(): wrong arguments");
}

TEST(PythonHost, AThreadInALoopIsStoppedAndAnUnloadedHostRunsNothing) {
  ReadyHost ready;
  TPythonHost& host = ready.Host;
  std::vector<TPythonError> routed;
  host.SetOnPythonError([&routed](std::string_view, const TPythonError& error) { routed.push_back(error); });
  bool unloaded = false;
  host.SetOnPythonUnloaded([&unloaded] { unloaded = true; });

  std::atomic<unsigned long> id = 0;
  std::atomic<bool> ended = false;
  std::thread script([&] {
    id = host.CurrentThreadId();
    host.ExecCode("TScriptThread", "while True:\n    pass");
    ended = true;
  });
  while (id == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // As the runner does on a forced stop: the host is given up first, then the thread stopped.
  host.UnloadInterpreter();
  EXPECT_TRUE(host.InterruptThread(id));
  script.join();
  EXPECT_TRUE(ended);
  EXPECT_TRUE(unloaded);
  EXPECT_TRUE(routed.empty());  // the stopped run reports nothing
  EXPECT_TRUE(host.NotInitialized());
  EXPECT_FALSE(host.ExecCode("test", "x = 1"));
}

}  // namespace
}  // namespace orlimo
