#include "platform/RecoveryStore.h"

#include <gtest/gtest.h>

#include <memory>

#include "errors/Log.h"
#include "support/TestSupport.h"

namespace orlimo {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The folders below the recovery folder.
std::vector<fs::path> Folders(const fs::path& root) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(root)) found.push_back(entry.path());
  return found;
}

// The store's notes go to a log of the test's own.
class RecoveryStore : public ::testing::Test {
 protected:
  void SetUp() override { ResetAppLog(Logs / "Orlimo.Log"); }
  void TearDown() override { ResetAppLog(); }
  TempDir Logs;
};

TEST(RecoveryCopy, HeaderAndDocumentComeBackAsWritten) {
  struct Case {
    const char* what;
    TRecoveryHeader header;
    std::string document;
  };
  const std::vector<Case> cases = {
      {"a saved file", {"/home/u/a.orlimo", "a.orlimo", 1797000000, 3, 14}, "<orlimo>x</orlimo>\n"},
      {"an unnamed document", {"", "Untitled1", 0, 0, 0}, ""},
      {"names with the escape, line breaks and UTF-8",
       {"/tmp/50%\nodd\r.orlimo", "caff\xC3\xA8 %0A", 5, 0, 2},
       "line\n\nafter a blank line\n"},
  };
  for (const Case& c : cases) {
    const std::optional<TRecoveryCopy> back = ParseRecoveryCopy(FormatRecoveryCopy(c.header, c.document));
    ASSERT_TRUE(back) << c.what;
    EXPECT_EQ(back->Header.Original, c.header.Original) << c.what;
    EXPECT_EQ(back->Header.Title, c.header.Title) << c.what;
    EXPECT_EQ(back->Header.SavedAt, c.header.SavedAt) << c.what;
    EXPECT_EQ(back->Header.CaretLine, c.header.CaretLine) << c.what;
    EXPECT_EQ(back->Header.CaretColumn, c.header.CaretColumn) << c.what;
    EXPECT_EQ(back->Document, c.document) << c.what;
  }
}

TEST(RecoveryCopy, OtherFilesAreNoCopies) {
  const std::string good = FormatRecoveryCopy({"/a", "a", 1, 0, 0}, "doc");
  for (const std::string& bytes : {std::string(), std::string("<orlimo/>"), good.substr(0, good.find("\n\n")),
                                   std::string("Orlimo recovery copy 1\nSaved=soon\n\ndoc"),
                                   std::string("Orlimo recovery copy 1\nCaret=-1,0\n\ndoc"),
                                   std::string("Orlimo recovery copy 1\nno key\n\ndoc")})
    EXPECT_FALSE(ParseRecoveryCopy(bytes)) << bytes;
  // A key of a later version is passed over.
  EXPECT_TRUE(ParseRecoveryCopy("Orlimo recovery copy 1\nEncoding=x\n\ndoc"));
}

TEST_F(RecoveryStore, WritesAndRemovesInTheOrderAsked) {
  TempDir dir;
  TRecoveryStore store(dir / "recovery");
  ASSERT_TRUE(store.Usable());
  const int first = store.NewSlot(), second = store.NewSlot();
  EXPECT_NE(first, second);
  store.Write(first, "one");
  store.Write(first, "two");
  store.Write(second, "kept");
  store.Write(second, "gone");
  store.Remove(second);
  store.Flush();
  EXPECT_EQ(ReadFile(store.CopyFile(first)), "two");
  EXPECT_FALSE(fs::exists(store.CopyFile(second)));
  EXPECT_EQ(store.Failures(), 0);
  EXPECT_EQ((fs::status(store.Folder()).permissions() & fs::perms::all), fs::perms::owner_all);
}

TEST_F(RecoveryStore, ARunThatEndsCleanlyLeavesNothing) {
  TempDir dir;
  {
    TRecoveryStore store(dir / "recovery");
    const int slot = store.NewSlot();
    store.Write(slot, "text");
    store.Remove(slot);  // not yet done when the store ends: it still is
  }
  EXPECT_TRUE(Folders(dir / "recovery").empty());
}

TEST_F(RecoveryStore, CopiesOfARunningProgramAreNeverOffered) {
  TempDir dir;
  TRecoveryStore running(dir / "recovery");
  running.Write(running.NewSlot(), FormatRecoveryCopy({"", "Untitled1", 1, 0, 0}, "x"));
  running.Flush();
  TRecoveryStore later(dir / "recovery");
  EXPECT_TRUE(later.ClaimLeftCopies().empty());
  EXPECT_TRUE(fs::exists(running.CopyFile(1)));
}

TEST_F(RecoveryStore, CopiesLeftByAnEndedRunAreOfferedOnceAndDiscarded) {
  TempDir dir;
  const fs::path root = dir / "recovery";
  {
    // A run that ends with two documents unsaved, as after a crash.
    TRecoveryStore crashed(root);
    crashed.Write(crashed.NewSlot(), FormatRecoveryCopy({"/b.orlimo", "b.orlimo", 200, 1, 2}, "second"));
    crashed.Write(crashed.NewSlot(), FormatRecoveryCopy({"", "Untitled1", 100, 0, 0}, "first"));
    crashed.Write(crashed.NewSlot(), "not a copy");
  }
  TRecoveryStore next(root);
  const std::vector<TRecoveredDocument> found = next.ClaimLeftCopies();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Document, "first");  // oldest first
  EXPECT_EQ(found[1].Header.Original, "/b.orlimo");
  EXPECT_EQ(found[1].Document, "second");
  // Claimed: another program starting now does not offer them too.
  {
    TRecoveryStore other(root);
    EXPECT_TRUE(other.ClaimLeftCopies().empty());
  }
  next.Discard(found[0].File);
  EXPECT_FALSE(fs::exists(found[0].File));
  EXPECT_TRUE(fs::exists(found[1].File));
  next.Discard(found[1].File);
  // The ended run's folder went with its last copy (the unreadable file with it).
  EXPECT_EQ(Folders(root), std::vector<fs::path>{next.Folder()});
}

TEST_F(RecoveryStore, CopiesReleasedUndecidedAreOfferedAgain) {
  TempDir dir;
  const fs::path root = dir / "recovery";
  { TRecoveryStore crashed(root); crashed.Write(crashed.NewSlot(), FormatRecoveryCopy({}, "kept")); }
  {
    TRecoveryStore next(root);
    ASSERT_EQ(next.ClaimLeftCopies().size(), 1u);
    next.ReleaseClaims();
    TRecoveryStore other(root);
    EXPECT_EQ(other.ClaimLeftCopies().size(), 1u);
  }
  TRecoveryStore last(root);
  const std::vector<TRecoveredDocument> found = last.ClaimLeftCopies();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Document, "kept");
}

TEST_F(RecoveryStore, EmptyFoldersOfEndedRunsAreCleared) {
  TempDir dir;
  const fs::path root = dir / "recovery";
  WriteFile(root / "1-1" / "lock", "");
  WriteFile(root / "1-1" / "document-1.rec.~0.tmp", "half");
  TRecoveryStore store(root);
  EXPECT_TRUE(store.ClaimLeftCopies().empty());
  EXPECT_EQ(Folders(root), std::vector<fs::path>{store.Folder()});
}

TEST_F(RecoveryStore, WithoutAFolderNothingIsWrittenOrFound) {
  TempDir dir;
  WriteFile(dir / "recovery", "a file where the folder should be");
  TRecoveryStore store(dir / "recovery");
  EXPECT_FALSE(store.Usable());
  store.Write(store.NewSlot(), "x");
  store.Flush();
  EXPECT_TRUE(store.ClaimLeftCopies().empty());
}

}  // namespace
}  // namespace orlimo
