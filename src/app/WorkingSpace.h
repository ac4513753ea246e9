#pragma once
// The working space: the documents open at the end of a run, with caret, window state and
// geometry, reopened at the next start.
#include <QString>
#include <vector>

namespace orlimo {

struct TWSData {
  QString FileName;
  int Paragraph = 0;          // caret line
  int CharFromParagraph = 0;  // caret column
  bool Active = false;
  int WindowState = 2;  // 0 normal, 1 minimised, 2 maximised
  int Top = -1;
  int Left = -1;
  int Height = -1;
  int Width = -1;
};
using A_WSData = std::vector<TWSData>;

// Reads and writes the entries in the user's store, numbered from 0, nine values each.
class TLastOpenFiles {
 public:
  static constexpr const char* DefaultKeyPath = "\\Software\\ORLIMO\\WSFiles";

  explicit TLastOpenFiles(QString keyPath = DefaultKeyPath) : KeyPath(std::move(keyPath)) {}

  // Stops at the first entry without a file name; entries whose file is gone are skipped.
  A_WSData ReadWorkingSpace() const;
  // Replaces every entry.
  void WriteWorkingSpace(const A_WSData& entries) const;
  void ClearWorkingSpace() const;

 private:
  QString KeyPath;
};

}  // namespace orlimo
