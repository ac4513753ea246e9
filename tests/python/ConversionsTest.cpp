// The texts the conversions run and how their results are read, with stand-in modules that
// answer what they were called with: paths reach Python as written, the line length reaches
// the wrapping unchanged, the import's log is cut to its first lines and emptied.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "python/Conversions.h"

namespace orlimo {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A program folder with the interpreter's folders and stand-ins for the conversion modules.
class ConversionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = fs::temp_directory_path() /
           ("orlimo-conversions-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Root / "Python" / "Dll");
    fs::create_directories(Root / "Python" / "Lib");
    fs::create_directories(Root / "Modules");
    Write(Root / "Python" / "Dll" / "python.marker", "");
    Write(Root / "Python" / "Lib" / "StringIO.py", "from io import StringIO\n");
    Write(Root / "Modules" / "standin2mathml.py",
          "def createMml(path, presentation=True):\n"
          "    if path.endswith('fail'):\n"
          "        raise ValueError('no document')\n"
          "    return '%s|%s' % (path, presentation)\n"
          "def createXhtml(path, title=None):\n"
          "    return 'page\\r\\n' + path + '\\n'\n");
    Write(Root / "Modules" / "parser_.py",
          "import logging\n"
          "class Block:\n"
          "    width = None\n"
          "    def reorganize(self): pass\n"
          "    def wrap(self, n): self.width = n\n"
          "class XHTML_Parser:\n"
          "    def parse(self, body):\n"
          "        for i in range(int(body.get('notes', '0'))):\n"
          "            logging.getLogger('orlimo').warning('note %d' % i)\n"
          "        return Block()\n");
    Write(Root / "Modules" / "orlimo_.py",
          "class Document:\n"
          "    def __init__(self, block): self.block = block\n"
          "    def collapse(self): pass\n"
          "def write(document, target):\n"
          "    open(target, 'w').write('width=%r' % document.block.width)\n");
    Host.LoadInterpreter(Root / "Python" / "Dll" / "python.marker");
    ASSERT_FALSE(Host.NotInitialized());
    ASSERT_TRUE(Host.AddSearchPath(Root / "Modules"));
    std::string startup;
    for (const std::string& line : XhtmlStartupLines()) startup += line + "\r\n";
    ASSERT_TRUE(Host.ExecCode("test", startup));
    ASSERT_FALSE(Host.LastCallFailed());
    // The stand-in answers under the real module's name.
    ASSERT_TRUE(Host.ExecCode("test", "import sys, standin2mathml\r\nsys.modules['orlimo2mathml'] = standin2mathml\r\n"));
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(Root, error);
  }

  fs::path Root;
  TPythonHost Host;
};

TEST(ConversionTexts, LinesEndAtCrLfOrCrLf) {
  const struct {
    std::string Text;
    std::vector<std::string> Lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\nb\r\n", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR: two ends
  };
  for (const auto& c : cases) EXPECT_EQ(SplitTextLines(c.Text), c.Lines) << c.Text;
}

TEST_F(ConversionsTest, PathsReachPythonAsWritten) {
  Host.SetOnPythonError([](std::string_view, const TPythonError&) {});
  TConversionRunner runner(Host, "test");
  for (const std::string name : {"plain.tmp", "with \"quotes\" it's.tmp", "back\\slash\\n.tmp", "acc\xC3\xA9nt.tmp"}) {
    const fs::path file = Root / name;
    EXPECT_EQ(runner.Mathml(file, true), file.string() + "|True") << name;
    EXPECT_EQ(runner.Mathml(file, false), file.string() + "|False") << name;
    EXPECT_EQ(runner.Xhtml(file), "page\r\n" + file.string() + "\n") << name;
  }
  // A conversion that raises gives nothing, with or without an error handler.
  EXPECT_EQ(runner.Mathml(Root / "fail", true), std::nullopt);
  Host.SetOnPythonError(nullptr);
  EXPECT_EQ(runner.Mathml(Root / "fail", true), std::nullopt);
}

TEST_F(ConversionsTest, AnXhtmlImportWrapsAtTheNumberGivenAndShowsTheFirstTwentyLogLines) {
  TConversionRunner runner(Host, "test");
  const fs::path page = Root / "page.xhtml";
  Write(page, "<html xmlns='http://www.w3.org/1999/xhtml'><body notes='25'><p>x</p></body></html>");
  std::vector<std::string> shown;
  int boxes = 0;
  const auto show = [&](const std::vector<std::string>& lines) {
    shown = lines;
    ++boxes;
  };
  ASSERT_TRUE(runner.ImportXhtml(Root / "dtd", page, 150, Root / "out.orlimo", show));
  EXPECT_EQ(Read(Root / "out.orlimo"), "width=150");
  ASSERT_EQ(shown.size(), XhtmlLogLineLimit);
  EXPECT_EQ(shown.front(), "WARNING: note 0");
  EXPECT_EQ(shown.back(), "WARNING: note 19");

  // The log was emptied: a page without notes shows none.
  Write(page, "<html xmlns='http://www.w3.org/1999/xhtml'><body><p>x</p></body></html>");
  ASSERT_TRUE(runner.ImportXhtml(Root / "dtd", page, 20, Root / "out.orlimo", show));
  EXPECT_EQ(Read(Root / "out.orlimo"), "width=20");
  EXPECT_EQ(boxes, 1);

  // A page that is no XML ends in failure, and no log is shown.
  Host.SetOnPythonError([](std::string_view, const TPythonError&) {});
  Write(page, "<html><body>");
  EXPECT_FALSE(runner.ImportXhtml(Root / "dtd", page, 40, Root / "out2.orlimo", show));
  EXPECT_EQ(boxes, 1);
}

TEST_F(ConversionsTest, NothingRunsWithoutAnInterpreter) {
  TPythonHost unusable;
  TConversionRunner runner(unusable, "test");
  EXPECT_EQ(runner.Mathml(Root / "a", true), std::nullopt);
  EXPECT_FALSE(runner.ImportMathml(Root / "a.mml", Root / "a.orlimo"));
  EXPECT_FALSE(runner.ImportXhtml(Root, Root / "a.xhtml", 40, Root / "a.orlimo", {}));
}

}  // namespace
}  // namespace orlimo
