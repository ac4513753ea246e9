#include "platform/RecoveryStore.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>

#include "errors/Log.h"
#include "platform/FileReplace.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace orlimo {

namespace {

constexpr std::string_view Magic = "Orlimo recovery copy 1";
constexpr std::string_view CopyPrefix = "document-";
constexpr std::string_view CopySuffix = ".rec";
constexpr const char* LockName = "lock";

// Header values stay on their line whatever a file name holds.
std::string Escape(std::string_view value) {
  std::string out;
  for (const char c : value) {
    if (c == '%')
      out += "%25";
    else if (c == '\n')
      out += "%0A";
    else if (c == '\r')
      out += "%0D";
    else
      out += c;
  }
  return out;
}

std::string Unescape(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%' && i + 2 < value.size()) {
      const std::string_view code = value.substr(i + 1, 2);
      if (code == "25" || code == "0A" || code == "0D") {
        out += code == "25" ? '%' : code == "0A" ? '\n' : '\r';
        i += 2;
        continue;
      }
    }
    out += value[i];
  }
  return out;
}

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool IsCopyName(const fs::path& file) {
  const std::string name = file.filename().string();
  return name.size() > CopyPrefix.size() + CopySuffix.size() && name.starts_with(CopyPrefix) &&
         name.ends_with(CopySuffix);
}

bool HasCopies(const fs::path& dir) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (IsCopyName(entry.path())) return true;
  return false;
}

std::optional<std::string> ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

long ProcessId() {
#ifdef _WIN32
  return static_cast<long>(_getpid());
#else
  return static_cast<long>(getpid());
#endif
}

}  // namespace

// --- The copy's bytes ---------------------------------------------------------------------

std::string FormatRecoveryCopy(const TRecoveryHeader& header, std::string_view document) {
  std::string out;
  out.reserve(document.size() + 256);
  out.append(Magic).append("\n");
  out.append("Original=").append(Escape(header.Original)).append("\n");
  out.append("Title=").append(Escape(header.Title)).append("\n");
  out.append("Saved=").append(std::to_string(header.SavedAt)).append("\n");
  out.append("Caret=")
      .append(std::to_string(header.CaretLine))
      .append(",")
      .append(std::to_string(header.CaretColumn))
      .append("\n\n");
  out.append(document);
  return out;
}

std::optional<TRecoveryCopy> ParseRecoveryCopy(std::string_view bytes) {
  TRecoveryCopy copy;
  size_t at = 0;
  bool first = true;
  while (true) {
    const size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;  // the header never ended
    std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != Magic) return std::nullopt;
      first = false;
      continue;
    }
    if (line.empty()) break;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    TRecoveryHeader& header = copy.Header;
    if (key == "Original") {
      header.Original = Unescape(value);
    } else if (key == "Title") {
      header.Title = Unescape(value);
    } else if (key == "Saved") {
      if (!ParseNumber(value, header.SavedAt)) return std::nullopt;
    } else if (key == "Caret") {
      const size_t comma = value.find(',');
      if (comma == std::string_view::npos || !ParseNumber(value.substr(0, comma), header.CaretLine) ||
          !ParseNumber(value.substr(comma + 1), header.CaretColumn) || header.CaretLine < 0 || header.CaretColumn < 0)
        return std::nullopt;
    }
    // Keys of a later version are passed over.
  }
  copy.Document = std::string(bytes.substr(at));
  return copy;
}

// --- The folder lock ----------------------------------------------------------------------

// An exclusive lock on a folder's lock file, held while the object lives. The system drops it
// when the process ends, however it ends: that is what tells a live run from a dead one.
class TRecoveryStore::TFolderLock {
 public:
  // None when the lock is held by someone else or cannot be made; create makes a missing
  // lock file.
  static std::unique_ptr<TFolderLock> Take(const fs::path& dir, bool create) {
    const fs::path file = dir / LockName;
#ifdef _WIN32
    HANDLE handle = CreateFileW(file.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::unique_ptr<TFolderLock>(new TFolderLock(handle));
#else
    const int fd = open(file.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (fd < 0) return nullptr;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return nullptr;
    }
    return std::unique_ptr<TFolderLock>(new TFolderLock(fd));
#endif
  }

  ~TFolderLock() {
#ifdef _WIN32
    CloseHandle(Handle);
#else
    close(Fd);  // drops the lock
#endif
  }

 private:
#ifdef _WIN32
  explicit TFolderLock(HANDLE handle) : Handle(handle) {}
  HANDLE Handle;
#else
  explicit TFolderLock(int fd) : Fd(fd) {}
  int Fd;
#endif
};

// --- The store ----------------------------------------------------------------------------

TRecoveryStore::TRecoveryStore(fs::path root) : RootDir(std::move(root)) {
  std::error_code ec;
  fs::create_directories(RootDir, ec);
  const auto started = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  const std::string base = std::to_string(ProcessId()) + "-" + std::to_string(started);
  for (int n = 0; n < 100 && !Lock; ++n) {
    const fs::path dir = RootDir / (n == 0 ? base : base + "-" + std::to_string(n));
    if (!fs::create_directory(dir, ec) || ec) continue;  // taken, or no folder at all
    // The copies are the user's text: nobody else reads them.
    fs::permissions(dir, fs::perms::owner_all, ec);
    Lock = TFolderLock::Take(dir, true);
    if (Lock)
      OwnDir = dir;
    else
      fs::remove(dir, ec);
  }
  if (!Lock) {
    WriteLog("TRecoveryStore", "No recovery copies: cannot make a folder in " + RootDir.string());
    return;
  }
  Writer = std::thread([this] { Run(); });
}

TRecoveryStore::~TRecoveryStore() {
  if (Writer.joinable()) {
    {
      const std::lock_guard<std::mutex> guard(Mutex);
      Stopping = true;
    }
    Wake.notify_all();
    Writer.join();
  }
  ReleaseClaims();
  if (Lock) RemoveFolderIfEmpty(OwnDir);
  Lock.reset();
}

int TRecoveryStore::NewSlot() { return NextSlot++; }

fs::path TRecoveryStore::CopyFile(int slot) const {
  return OwnDir / (std::string(CopyPrefix) + std::to_string(slot) + std::string(CopySuffix));
}

void TRecoveryStore::Write(int slot, std::string bytes) {
  if (!Usable()) return;
  Enqueue([file = CopyFile(slot), bytes = std::move(bytes)] {
    if (ReplaceFileContents(file, bytes)) return true;
    WriteLog("TRecoveryStore", "Cannot write the recovery copy " + file.string());
    return false;
  });
}

void TRecoveryStore::Remove(int slot) {
  if (!Usable()) return;
  Enqueue([file = CopyFile(slot)] {
    std::error_code ec;
    fs::remove(file, ec);
    if (!ec) return true;
    WriteLog("TRecoveryStore", "Cannot remove the recovery copy " + file.string() + ": " + ec.message());
    return false;
  });
}

void TRecoveryStore::Enqueue(std::function<bool()> task) {
  {
    const std::lock_guard<std::mutex> guard(Mutex);
    Queue.push_back(std::move(task));
  }
  Wake.notify_one();
}

void TRecoveryStore::Flush() {
  std::unique_lock<std::mutex> guard(Mutex);
  Idle.wait(guard, [this] { return Queue.empty() && !Busy; });
}

int TRecoveryStore::Failures() const {
  const std::lock_guard<std::mutex> guard(Mutex);
  return FailureCount;
}

// The writer: one task at a time, in the order asked; it ends once the queue is empty after
// the store was told to stop, so that nothing asked is dropped.
void TRecoveryStore::Run() {
  std::unique_lock<std::mutex> guard(Mutex);
  while (true) {
    Wake.wait(guard, [this] { return Stopping || !Queue.empty(); });
    if (Queue.empty()) break;
    std::function<bool()> task = std::move(Queue.front());
    Queue.pop_front();
    Busy = true;
    guard.unlock();
    const bool done = task();
    guard.lock();
    Busy = false;
    if (!done) ++FailureCount;
    if (Queue.empty()) Idle.notify_all();
  }
  Idle.notify_all();
}

// --- Copies of earlier runs ---------------------------------------------------------------

std::vector<TRecoveredDocument> TRecoveryStore::ClaimLeftCopies() {
  std::vector<TRecoveredDocument> found;
  std::error_code ec;
  std::vector<fs::path> dirs;
  for (const auto& entry : fs::directory_iterator(RootDir, ec))
    if (entry.is_directory(ec) && entry.path() != OwnDir) dirs.push_back(entry.path());
  for (const fs::path& dir : dirs) {
    if (std::any_of(Claims.begin(), Claims.end(), [&dir](const TClaim& c) { return c.Dir == dir; })) continue;
    // A folder without a lock file is one that a starting run has only just made; with
    // copies in it, the lock file was lost and the copies are nobody's.
    std::unique_ptr<TFolderLock> lock = TFolderLock::Take(dir, false);
    if (!lock && !fs::exists(dir / LockName, ec) && HasCopies(dir)) lock = TFolderLock::Take(dir, true);
    if (!lock) continue;  // a running program's, or not ours to open
    size_t before = found.size();
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      if (!IsCopyName(entry.path())) continue;
      const std::optional<std::string> bytes = ReadAll(entry.path());
      std::optional<TRecoveryCopy> copy = bytes ? ParseRecoveryCopy(*bytes) : std::nullopt;
      if (!copy) {
        // Copies are written whole, so this one is no copy of ours: it would hold the folder
        // for ever.
        WriteLog("TRecoveryStore", "Not a recovery copy, removed: " + entry.path().string());
        fs::remove(entry.path(), ec);
        continue;
      }
      found.push_back({entry.path(), std::move(copy->Header), std::move(copy->Document)});
    }
    if (found.size() == before) {
      // Nothing to offer: a run that ended with no unsaved document, or only half-written
      // temporary files.
      for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove(entry.path(), ec);
      lock.reset();
      fs::remove(dir, ec);
      continue;
    }
    Claims.push_back({dir, std::move(lock)});
  }
  std::stable_sort(found.begin(), found.end(), [](const TRecoveredDocument& a, const TRecoveredDocument& b) {
    return a.Header.SavedAt < b.Header.SavedAt;
  });
  return found;
}

void TRecoveryStore::Discard(const fs::path& copy) {
  const fs::path dir = copy.parent_path();
  const auto claim = std::find_if(Claims.begin(), Claims.end(), [&dir](const TClaim& c) { return c.Dir == dir; });
  if (claim == Claims.end()) return;  // only what this store claimed
  std::error_code ec;
  fs::remove(copy, ec);
  if (ec) WriteLog("TRecoveryStore", "Cannot remove the recovery copy " + copy.string() + ": " + ec.message());
  if (HasCopies(dir)) return;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove(entry.path(), ec);
  Claims.erase(claim);  // the lock goes with the lock file's folder
  fs::remove(dir, ec);
}

void TRecoveryStore::ReleaseClaims() { Claims.clear(); }

void TRecoveryStore::RemoveFolderIfEmpty(const fs::path& dir) {
  std::error_code ec;
  if (dir.empty() || HasCopies(dir)) return;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove(entry.path(), ec);
  fs::remove(dir, ec);
}

}  // namespace orlimo
