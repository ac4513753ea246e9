// The main window's commands, reached by name from menus, toolbars and shortcuts. Commands
// that work on a document do nothing without an active document window.
#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QUrl>

#include "app/EditCommands.h"
#include "app/FeatureCommands.h"
#include "app/ElemListDlg.h"
#include "app/OrlimoMainForm.h"
#include "app/RecentFiles.h"
#include "app/SmallDialogs.h"
#include "app/ToolBars.h"
#include "app/WindowsColour.h"
#include "editor/QtText.h"
#include "errors/ErrorReport.h"
#include "menus/XMLMainMenu.h"
#include "platform/ProgramPaths.h"

namespace orlimo {

namespace {

QString LocalPath(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }

// Qt toggles nothing itself here: an auto-check item has already toggled on its click.
void ToggleCheck(TXMLMenuItem* item) {
  if (item && !item->AutoCheck()) item->SetChecked(!item->isChecked());
}

// The upgrade tool, a sibling program in the program folder.
#ifdef _WIN32
constexpr const char* UpgradeToolName = "OrlimoUpgrade.exe";
#else
constexpr const char* UpgradeToolName = "OrlimoUpgrade";
#endif

}  // namespace

void TOrlimoMainForm::RegisterCommands() {
  const auto add = [this](const char* name, std::function<void()> command) {
    CommandTable.AddCommand(name, [command = std::move(command)](QObject*) { command(); });
  };
  const auto addWithSender = [this](const char* name, TCommandTable::TCommand command) {
    CommandTable.AddCommand(name, std::move(command));
  };
  const auto withWindow = [this](auto command) {
    return [this, command] {
      if (TDocumentWindowBase* window = ActiveDocumentWindow()) command(*window);
    };
  };

  add("FileNew", [this] { FileNew(); });
  add("FileOpen", [this] { FileOpen(); });
  add("FileSave", withWindow([this](TDocumentWindowBase& window) {
        SaveWindow(window);
        Menu->RefreshEnabled(nullptr);
      }));
  add("FileSaveAs", withWindow([this](TDocumentWindowBase& window) { SaveWindowAs(window); }));
  add("FileClose", [this] { FileClose(); });
  add("FileExit", [this] { close(); });
  add("FilePrint", [this] { FilePrint(); });
  add("FilePageSetup", [this] { FilePageSetup(); });

  addWithSender("Wrap", [this](QObject* sender) { Wrap(sender); });
  add("RightMargin", [this] { RightMargin(); });
  addWithSender("PersistentBlocks", [this](QObject* sender) { PersistentBlocks(sender); });
  add("ChangeTextFont", [this] { ChangeTextFont(); });
  addWithSender("AutomaticCompletionChange", [this](QObject* sender) { AutomaticCompletionChange(sender); });

  addWithSender("InsertCommand", [this](QObject* sender) { InsertCommand(sender); });
  addWithSender("InsertTitle", [this](QObject* sender) { InsertTitle(sender); });
  add("CommonTextMenu", [this] { CommonTextMenu(); });
  addWithSender("ElementsList", [this](QObject* sender) { ElementsList(sender); });

  add("SpeechTypeA", [this] { SpeechType(0); });
  add("SpeechTypeB", [this] { SpeechType(1); });
  addWithSender("TypingEcho", [](QObject* sender) { ToggleCheck(qobject_cast<TXMLMenuItem*>(sender)); });
  add("LoadProfile", [this] { LoadProfile(); });

  add("WindowCascade", [this] { Area->cascadeSubWindows(); });
  add("WindowTileH", [this] { TileWindows(Qt::Vertical); });
  add("WindowTileV", [this] { TileWindows(Qt::Horizontal); });
  add("WindowArrangeIcons", [this] { ArrangeIcons(); });
  add("WindowMaximizeAll", [this] { MaximizeAll(); });
  add("WindowMinimizeAll", [this] {
    for (QMdiSubWindow* sub : Area->subWindowList()) sub->showMinimized();
  });

  add("HelpHelp", [this] { HelpHelp(); });
  add("HelpUpgrade", [this] { HelpUpgrade(); });
  add("HelpAbout", [this] { HelpAbout(); });

  RegisterEditCommands(*this, CommandTable);
  RegisterSpeechCommands(*this, CommandTable);
  RegisterScreenReaderCommands(*this, CommandTable);
  RegisterCalculatorCommands(*this, CommandTable);
  RegisterStructureCommands(*this, CommandTable);
  RegisterSearchCommands(*this, CommandTable);
  RegisterMatrixCommands(*this, CommandTable);
  RegisterToolBarCommands(*this, CommandTable);
  RegisterSixDotsCommands(*this, CommandTable);
  RegisterScriptCommands(*this, CommandTable);
  RegisterConversionCommands(*this, CommandTable);
  CommandTable.AddCondition("Opened", [this] { return Opened(); });
}

// File commands.

void TOrlimoMainForm::FileNew() {
  const QString untitled = ScreenText(Texts->Text(TMsgKey::msg_noname));
  // The next number, passed over while a window already has that name (after closing an
  // earlier untitled window the count alone would repeat a name).
  size_t number = Windows.size() + 1;
  const auto taken = [this](const QString& name) {
    return std::any_of(Windows.begin(), Windows.end(), [&name](const TDocumentWindowBase* window) {
      return window->FileName().compare(name, Qt::CaseInsensitive) == 0;
    });
  };
  while (taken(untitled + QString::number(number))) ++number;
  CreateDocumentWindow(untitled + QString::number(number));
}

void TOrlimoMainForm::FileOpen() {
  QFileDialog dialog(this, {}, {}, ScreenText(Texts->Text(TMsgKey::msg_OpenFilter)));
  dialog.setObjectName("OpenDialog");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix("orlimo");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OpenDocument(dialog.selectedFiles().front());
}

// An untitled document is saved under a name asked for.
bool TOrlimoMainForm::SaveWindow(TDocumentWindowBase& window) {
  const QString untitled = ScreenText(Texts->Text(TMsgKey::msg_noname));
  if (window.FileName().startsWith(untitled, Qt::CaseInsensitive)) return SaveWindowAs(window);
  if (window.SaveDocument(window.FileName(), true)) return true;
  ReportException("TOrlimoMainForm", erLog | erShow, "Cannot create file \"" + ProgramText(window.FileName()) + "\"");
  return false;
}

bool TOrlimoMainForm::SaveWindowAs(TDocumentWindowBase& window) {
  QFileDialog dialog(this, {}, {}, ScreenText(Texts->Text(TMsgKey::msg_SaveFilter)));
  dialog.setObjectName("SaveDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog.setDefaultSuffix("orlimo");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString fileName = dialog.selectedFiles().front();
  if (!window.SaveDocument(fileName, true)) {
    ReportException("TOrlimoMainForm", erLog | erShow, "Cannot create file \"" + ProgramText(fileName) + "\"");
    return false;
  }
  window.SetFileName(fileName);
  SetCaption(window, fileName);
  Recent->AddFile(fileName);
  Menu->RefreshEnabled(nullptr);
  return true;
}

void TOrlimoMainForm::FileClose() {
  QMdiSubWindow* sub = SubWindowOf(ActiveDocumentWindow());
  if (!sub) return;
  sub->close();
  // A closed window is deleted later; it has to be gone before the menu is evaluated.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Menu->RefreshEnabled(nullptr);
}

void TOrlimoMainForm::FilePrint() {
  TDocumentWindowBase* window = ActiveDocumentWindow();
  if (!window) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName("PrintDialog");
  if (dialog.exec() != QDialog::Accepted) return;
  // Page setup margins, in hundredths of a millimetre, become printer pixels.
  const int pixelsPerMmX = printer.widthMM() > 0 ? printer.width() / printer.widthMM() : 0;
  const int pixelsPerMmY = printer.heightMM() > 0 ? printer.height() / printer.heightMM() : 0;
  const QMarginsF millimetres = Page.margins(QPageLayout::Millimeter);
  const auto pixels = [](double mm, int pixelsPerMm) { return qRound(mm * 100) * pixelsPerMm / 100; };
  const QMargins margins(pixels(millimetres.left(), pixelsPerMmX), pixels(millimetres.top(), pixelsPerMmY),
                         pixels(millimetres.right(), pixelsPerMmX), pixels(millimetres.bottom(), pixelsPerMmY));
  window->Print(printer, QFileInfo(window->FileName()).fileName(), margins);
}

void TOrlimoMainForm::FilePageSetup() {
  TPageSetupDlg dialog(this);
  dialog.SetMargins(Page.margins(QPageLayout::Millimeter));
  if (dialog.exec() == QDialog::Accepted) Page.setMargins(dialog.Margins());
}

std::optional<int> TOrlimoMainForm::AskCharsNumber(int preset) {
  TCharsNumber dialog(this);
  dialog.SetValue(preset);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Value();
}

// Edit settings. The settings file keeps the defaults for new windows; these commands
// change the window (or the program's choice), not those defaults, unless said otherwise.

void TOrlimoMainForm::Wrap(QObject* sender) {
  TDocumentWindowBase* window = ActiveDocumentWindow();
  auto* item = qobject_cast<TXMLMenuItem*>(sender);
  if (!window || !item) return;
  ToggleCheck(item);
  if (!WrapMenuItem) WrapMenuItem = item;
  window->SetWrap(item->isChecked());
}

void TOrlimoMainForm::RightMargin() {
  TDocumentWindowBase* window = ActiveDocumentWindow();
  if (!window) return;
  if (!RightMarginDialog) RightMarginDialog = new TRightMarginDlg(this);
  RightMarginDialog->SetMargin(window->RightMargin(), window->RightMarginVisible());
  if (RightMarginDialog->exec() == QDialog::Accepted)
    window->SetMargin(RightMarginDialog->Margin(), RightMarginDialog->MarginVisible());
}

void TOrlimoMainForm::PersistentBlocks(QObject* sender) {
  auto* item = qobject_cast<TXMLMenuItem*>(sender);
  if (!item) return;
  ToggleCheck(item);
  if (!PersistentBlocksMenuItem) PersistentBlocksMenuItem = item;
  for (TDocumentWindowBase* window : Windows) window->SetPersistentBlocks(item->isChecked());
}

// The font of text sections and their colour; the size is the editor's. Qt's font dialog
// has no colour, so the colour dialog follows it; cancelling that one keeps the colour.
void TOrlimoMainForm::ChangeTextFont() {
  QFont font(ScreenText(Cfg->TextFont), Cfg->FontSize);
  font.setBold(Cfg->TextStyle & fsBold);
  font.setItalic(Cfg->TextStyle & fsItalic);
  font.setUnderline(Cfg->TextStyle & fsUnderline);
  font.setStrikeOut(Cfg->TextStyle & fsStrikeOut);
  QFontDialog dialog(font, this);
  dialog.setObjectName("FontDialog");
  dialog.setOption(QFontDialog::MonospacedFonts);
  if (dialog.exec() != QDialog::Accepted) return;
  const QFont chosen = dialog.selectedFont();
  Cfg->TextFont = ProgramText(chosen.family());
  if (chosen.pointSize() > 0) Cfg->FontSize = chosen.pointSize();
  TFontStyles style = 0;
  if (chosen.bold()) style |= fsBold;
  if (chosen.italic()) style |= fsItalic;
  if (chosen.underline()) style |= fsUnderline;
  if (chosen.strikeOut()) style |= fsStrikeOut;
  Cfg->TextStyle = style;
  QColorDialog colours(ColourOf(Cfg->TextColour), this);
  colours.setObjectName("ColorDialog");
  if (colours.exec() == QDialog::Accepted) Cfg->TextColour = WindowsColourOf(colours.selectedColor());
  if (TDocumentWindowBase* window = ActiveDocumentWindow()) window->SetEditorFontSize(Cfg->FontSize);
  // Every open window paints its text sections from these settings.
  for (TDocumentWindowBase* window : Windows) window->Widget()->update();
}

void TOrlimoMainForm::AutomaticCompletionChange(QObject* sender) {
  auto* item = qobject_cast<TXMLMenuItem*>(sender);
  if (!item) return;
  ToggleCheck(item);
  Cfg->AutomaticCompletion = item->isChecked();
  if (TDocumentWindowBase* window = ActiveDocumentWindow(); window && Cfg->AutomaticCompletion)
    window->CompleteAllLines();
}

// Insertion.

// A menu item or a toolbar button inserts the element of its tag.
void TOrlimoMainForm::InsertCommand(QObject* sender) {
  TDocumentWindowBase* window = ActiveDocumentWindow();
  if (!window) return;
  if (const auto* item = qobject_cast<TXMLMenuItem*>(sender)) {
    window->InsertAtCaret(item->Tag(), {});
  } else if (const auto* button = qobject_cast<TToolButton*>(sender)) {
    // Shift+click is the start of dragging the button, not a press.
    if (QApplication::keyboardModifiers() & Qt::ShiftModifier) return;
    window->InsertAtCaret(button->Tag(), {});
    FocusActiveDocument(*this);
  }
}

void TOrlimoMainForm::InsertTitle(QObject* sender) {
  TDocumentWindowBase* window = ActiveDocumentWindow();
  const auto* item = qobject_cast<TXMLMenuItem*>(sender);
  if (window && item && item->Tag() >= 1 && item->Tag() <= 4) window->ToggleTitle(item->Tag());
}

// One command that switches between text and mathematics wherever the caret is.
void TOrlimoMainForm::CommonTextMenu() {
  const TXMLMenuItem* insert = Menu->FindByXMLName("Insert");
  if (TXMLMenuItem* item = Menu->FindByXMLName(insert && insert->isVisible() ? "InsertText" : "InsertMath"))
    item->Click();
}

void TOrlimoMainForm::ElementsList(QObject* sender) {
  TDocumentWindowBase* window = ActiveDocumentWindow();
  if (!window) return;
  if (!ElementsListDialog) ElementsListDialog = new TElemListDlg(this);
  ElementsListDialog->Menu = Menu;
  // The borderless dialog is named after the item that opened it, for screen readers.
  if (const auto* item = qobject_cast<TXMLMenuItem*>(sender))
    ElementsListDialog->setWindowTitle(ScreenText(StripAccessKeys(CaptionBeforeTab(item->Caption()))));
  if (ElementsListDialog->exec() == QDialog::Accepted)
    window->InsertAtCaret(ElementsListDialog->SelectedElementId, {});
}

// Speech level: 0 full, 1 brief.
void TOrlimoMainForm::SpeechType(int level) {
  Cfg->SpeechLevel = level;
  if (TXMLMenuItem* item = Menu->FindByXMLName("SpeechTypeA")) item->SetChecked(level == 0);
  if (TXMLMenuItem* item = Menu->FindByXMLName("SpeechTypeB")) item->SetChecked(level == 1);
}

void TOrlimoMainForm::LoadProfile() {
  QFileDialog dialog(this, {}, ScreenText(Cfg->ProfileDir), ScreenText(Texts->Text(TMsgKey::msg_OpenProfileFilter)));
  dialog.setObjectName("OpenDialogCfg");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix("ocfg");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  LoadProfileFile(std::filesystem::path(dialog.selectedFiles().front().toStdU16String()));
}

// Windows.

// Vertical: full-width windows one above the other (tiled horizontally); horizontal: side
// by side.
void TOrlimoMainForm::TileWindows(Qt::Orientation orientation) {
  QList<QMdiSubWindow*> tiled;
  for (QMdiSubWindow* sub : Area->subWindowList())
    if (sub->isVisible() && !sub->isMinimized()) tiled.append(sub);
  if (tiled.isEmpty()) return;
  const QRect area = Area->viewport()->rect();
  const int count = static_cast<int>(tiled.size());
  for (int i = 0; i < count; ++i) {
    tiled[i]->showNormal();
    if (orientation == Qt::Vertical)
      tiled[i]->setGeometry(0, area.height() * i / count, area.width(), area.height() * (i + 1) / count - area.height() * i / count);
    else
      tiled[i]->setGeometry(area.width() * i / count, 0, area.width() * (i + 1) / count - area.width() * i / count, area.height());
  }
}

// The area shows one window maximised and maximises each window it activates after it:
// every window comes back from minimised and the current one is maximised.
void TOrlimoMainForm::MaximizeAll() {
  const QList<QMdiSubWindow*> subs = Area->subWindowList();
  if (subs.isEmpty()) return;
  for (QMdiSubWindow* sub : subs)
    if (sub->isMinimized()) sub->showNormal();
  QMdiSubWindow* current = Area->currentSubWindow() ? Area->currentSubWindow() : subs.back();
  current->showMaximized();
  Area->setActiveSubWindow(current);
}

// Minimised windows in rows along the bottom of the area.
void TOrlimoMainForm::ArrangeIcons() {
  const QRect area = Area->viewport()->rect();
  int x = 0;
  int y = area.bottom();
  for (QMdiSubWindow* sub : Area->subWindowList()) {
    if (!sub->isMinimized()) continue;
    const QSize size = sub->size();
    if (x > 0 && x + size.width() > area.width()) {
      x = 0;
      y -= size.height();
    }
    sub->move(x, y - size.height() + 1);
    x += size.width();
  }
}

// Help.

// The guide of the chosen language; a language that has no guide of its own gets the
// English one rather than an error.
void TOrlimoMainForm::HelpHelp() {
  const auto guide = [](const std::string& language) {
    return ProgramFile("Help\\orlimo_" + language + "\\index.html");
  };
  std::error_code error;
  std::filesystem::path help = guide(Cfg->Language);
  if (!std::filesystem::is_regular_file(help, error) && std::filesystem::is_regular_file(guide("en"), error))
    help = guide("en");
  if (!std::filesystem::is_regular_file(help, error) || !QDesktopServices::openUrl(QUrl::fromLocalFile(LocalPath(help))))
    ReportError("TOrlimoMainForm", erLog | erShow, ecInvalidFileName, {}, ProgramText(LocalPath(help)));
}

void TOrlimoMainForm::HelpUpgrade() {
  const std::filesystem::path tool = ProgramFile(UpgradeToolName);
  std::error_code error;
  if (std::filesystem::is_regular_file(tool, error))
    QProcess::startDetached(LocalPath(tool), {}, LocalPath(ProgramDir()));
}

void TOrlimoMainForm::HelpAbout() {
  TAboutBox box(this);
  box.exec();
}

}  // namespace orlimo
