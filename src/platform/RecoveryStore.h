#pragma once
// Recovery copies of unsaved documents, so that a program that ends without closing its
// windows (a crash, a kill, a power cut) loses only the last few seconds of typing.
//
// Every running program keeps its copies in a folder of its own below the recovery folder,
// and holds a lock on that folder while it runs. A folder whose lock nobody holds belongs to
// a program that ended without cleaning up: its copies are offered at the next start. A
// folder whose lock is held belongs to a running program and is never touched.
//
//   <recovery folder>/<pid>-<start time>/lock
//   <recovery folder>/<pid>-<start time>/document-<slot>.rec
//
// A copy is a short header of "Key=value" lines, a blank line, then the document as the
// document format saves it. Copies are written atomically (a temporary file renamed over the
// old copy) on a writer thread of the store, in the order asked, so that a removal asked after
// a write always wins.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orlimo {

// What a copy says about its document.
struct TRecoveryHeader {
  std::string Original;  // the document's file (UTF-8); empty for a document never saved
  std::string Title;     // the window's name when the copy was made (UTF-8)
  std::int64_t SavedAt = 0;  // seconds since 1970 (UTC)
  int CaretLine = 0;
  int CaretColumn = 0;
};

// A copy's bytes: the header, then the document.
std::string FormatRecoveryCopy(const TRecoveryHeader& header, std::string_view document);
// A copy read back; none when the bytes are no recovery copy.
struct TRecoveryCopy {
  TRecoveryHeader Header;
  std::string Document;
};
std::optional<TRecoveryCopy> ParseRecoveryCopy(std::string_view bytes);

// A copy found at the start, left by a program that did not end cleanly.
struct TRecoveredDocument {
  std::filesystem::path File;  // the copy itself
  TRecoveryHeader Header;
  std::string Document;
};

class TRecoveryStore {
 public:
  // Makes and locks this run's folder below root. Without a usable folder the store writes
  // nothing (Usable() is false) and finds nothing; the program works on without it.
  explicit TRecoveryStore(std::filesystem::path root);
  // Finishes the writes asked for, releases the copies claimed, and removes this run's
  // folder when no copy is left in it (a window still holding one keeps it for next time).
  ~TRecoveryStore();
  TRecoveryStore(const TRecoveryStore&) = delete;
  TRecoveryStore& operator=(const TRecoveryStore&) = delete;

  bool Usable() const { return Lock != nullptr; }
  const std::filesystem::path& Root() const { return RootDir; }
  // This run's folder.
  const std::filesystem::path& Folder() const { return OwnDir; }

  // A number for a new document's copy, unique in this run.
  int NewSlot();
  // The copy of a slot, as written by Write.
  std::filesystem::path CopyFile(int slot) const;
  // Writes (replaces) the slot's copy, on the writer thread.
  void Write(int slot, std::string bytes);
  // Removes the slot's copy, on the writer thread, after every write asked before.
  void Remove(int slot);
  // Waits until every write and removal asked so far is done.
  void Flush();
  // Writes and removals that failed since the start (a full disk, a folder removed).
  int Failures() const;

  // The copies of runs that ended without cleaning up, oldest first. Their folders are
  // claimed (locked) by this store until they are discarded or released, so that a program
  // starting at the same time does not offer them too.
  std::vector<TRecoveredDocument> ClaimLeftCopies();
  // Deletes a claimed copy; its folder goes with its last copy.
  void Discard(const std::filesystem::path& copy);
  // Gives the claimed folders up, with the copies not discarded: they are offered again at
  // the next start.
  void ReleaseClaims();

 private:
  class TFolderLock;
  struct TClaim {
    std::filesystem::path Dir;
    std::unique_ptr<TFolderLock> Lock;
  };

  void Run();
  void Enqueue(std::function<bool()> task);
  void RemoveFolderIfEmpty(const std::filesystem::path& dir);

  std::filesystem::path RootDir;
  std::filesystem::path OwnDir;
  std::unique_ptr<TFolderLock> Lock;
  int NextSlot = 1;
  std::vector<TClaim> Claims;

  // The writer thread and its queue.
  mutable std::mutex Mutex;
  std::condition_variable Wake;
  std::condition_variable Idle;
  std::deque<std::function<bool()>> Queue;
  bool Busy = false;
  bool Stopping = false;
  int FailureCount = 0;
  std::thread Writer;
};

}  // namespace orlimo
