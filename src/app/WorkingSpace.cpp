#include "app/WorkingSpace.h"

#include <QFileInfo>
#include <array>

#include "platform/UserStore.h"

namespace orlimo {

namespace {

constexpr std::array<const char*, 9> ValueNames = {
    "WSfileName", "WSparagraph", "WScharFromParagraph", "WSactive", "WSws",
    "WStop",      "WSleft",      "WSheight",            "WSwidth"};

QString Key(const char* name, size_t index) { return QString("%1%2").arg(name).arg(index); }

int ReadInt(const QSettings& store, const char* name, size_t index, int fallback) {
  bool ok = false;
  const int value = store.value(Key(name, index)).toString().toInt(&ok);
  return ok ? value : fallback;
}

}  // namespace

A_WSData TLastOpenFiles::ReadWorkingSpace() const {
  A_WSData entries;
  const auto store = OpenUserStore(KeyPath);
  for (size_t i = 0; store->contains(Key("WSfileName", i)); ++i) {
    TWSData entry;
    entry.FileName = store->value(Key("WSfileName", i)).toString();
    if (!QFileInfo(entry.FileName).isFile()) continue;
    entry.Paragraph = ReadInt(*store, "WSparagraph", i, 0);
    entry.CharFromParagraph = ReadInt(*store, "WScharFromParagraph", i, 0);
    entry.Active = ReadInt(*store, "WSactive", i, 0) != 0;
    entry.WindowState = ReadInt(*store, "WSws", i, 2);
    entry.Top = ReadInt(*store, "WStop", i, -1);
    entry.Left = ReadInt(*store, "WSleft", i, -1);
    entry.Height = ReadInt(*store, "WSheight", i, -1);
    entry.Width = ReadInt(*store, "WSwidth", i, -1);
    entries.push_back(entry);
  }
  return entries;
}

void TLastOpenFiles::WriteWorkingSpace(const A_WSData& entries) const {
  ClearWorkingSpace();
  const auto store = OpenUserStore(KeyPath);
  for (size_t i = 0; i < entries.size(); ++i) {
    const TWSData& entry = entries[i];
    store->setValue(Key("WSfileName", i), entry.FileName);
    store->setValue(Key("WSparagraph", i), QString::number(entry.Paragraph));
    store->setValue(Key("WScharFromParagraph", i), QString::number(entry.CharFromParagraph));
    store->setValue(Key("WSactive", i), entry.Active ? "-1" : "0");
    store->setValue(Key("WSws", i), QString::number(entry.WindowState));
    store->setValue(Key("WStop", i), QString::number(entry.Top));
    store->setValue(Key("WSleft", i), QString::number(entry.Left));
    store->setValue(Key("WSheight", i), QString::number(entry.Height));
    store->setValue(Key("WSwidth", i), QString::number(entry.Width));
  }
}

void TLastOpenFiles::ClearWorkingSpace() const {
  const auto store = OpenUserStore(KeyPath);
  for (const char* name : ValueNames)
    for (size_t i = 0; store->contains(Key(name, i)); ++i) store->remove(Key(name, i));
}

}  // namespace orlimo
