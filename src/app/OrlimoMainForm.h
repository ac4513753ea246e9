#pragma once
// The frame window. It owns the settings and the message table: it reads them, and the
// element dictionary, when it is created, and writes the settings when it closes. It holds
// the document windows in its MDI area, switches menus and shortcuts with the caret's
// context, and carries the commands whose logic is its own.
#include <QMainWindow>
#include <QPageLayout>
#include <QPointer>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/DocumentWindow.h"
#include "app/WorkingSpace.h"
#include "config/OrlimoConfig.h"
#include "config/OrlimoMsg.h"
#include "config/ShortCuts.h"
#include "menus/CommandTable.h"
#include "menus/XMLMenuItem.h"

class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace orlimo {

class TElemListDlg;
class TFormulaBuffers;
class TFrm_BufferW;
class TFrm_Calculator_Simple;
class TFrm_Calculator_Viewer;
class TGDlg;
class TMostRecentFiles;
class TOrlimoObj;
class TRightMarginDlg;
class TToolBars;
class TXMLMainMenu;

class TOrlimoMainForm : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int StatusPanelCount = 6;
  // Status panels 0-4 belong to the document window: caret, element, wrap, persistent blocks,
  // insert/overwrite. Panel 5 shows the profile.
  static constexpr int ProfileStatusPanel = 5;

  explicit TOrlimoMainForm(QWidget* parent = nullptr);
  ~TOrlimoMainForm() override;

  TOrlimoConfig& Config() { return *Cfg; }
  const TOrlimoMsg& Msg() const { return *Texts; }
  QMdiArea* MdiArea() const { return Area; }
  TXMLMainMenu* MainMenu() const { return Menu; }
  const TCommandTable& Commands() const { return CommandTable; }
  TMostRecentFiles& RecentFiles() { return *Recent; }
  // The standard, math and elements toolbars (those the menu names).
  TToolBars& ToolBars() const { return *Bars; }

  // Where new document windows come from; without it no document window opens.
  void SetDocumentWindowFactory(TDocumentWindowFactory factory) { WindowFactory = std::move(factory); }

  // Document windows, in creation order.
  const std::vector<TDocumentWindowBase*>& DocumentWindows() const { return Windows; }
  TDocumentWindowBase* ActiveDocumentWindow() const;
  bool Opened() const { return ActiveDocumentWindow() != nullptr; }
  // A new window for the file, loaded when the file exists; it becomes the active one.
  TDocumentWindowBase* CreateDocumentWindow(const QString& fileName);
  // Activates the window of that file (letter case ignored); false when none has it.
  bool FindDocumentWindow(const QString& fileName);
  void OpenDocument(const QString& fileName);
  // The close question for a modified window: true when it may close.
  bool QuerySaveActive(TDocumentWindowBase& window);
  void RegisterDocumentWindow(TDocumentWindowBase* window);
  void UnregisterDocumentWindow(TDocumentWindowBase* window);

  // The documents of the start: the one file named, else the previous run's, else a new one.
  void OpenStartDocuments(const QStringList& arguments);
  // A file handed over by a second instance: opened, and the frame comes to the front.
  void OpenFromOtherInstance(const QString& fileName);
  bool RestoreWorkingSpace();
  void SaveWorkingSpace();

  // Switches menus and shortcuts between text and mathematics and enables the commands
  // that depend on the caret; every document window calls it after refreshing its status.
  void UpdateStatus();
  void SetStatusText(int panel, const QString& text);
  QString StatusText(int panel) const;

  // The graphic view docks at the bottom or on the right; its dock widget may carry the
  // remembered sizes as the properties "DockedHeight" and "DockedWidth".
  void SetGraphicDock(QDockWidget* dock);
  void ArrangeDockPanels();

  // Applies a profile to the menus, reads it into the profile table and keeps its place in
  // the settings; a file that is no profile is answered with a beep.
  bool LoadProfileFile(const std::filesystem::path& fileName);
  // The line-length dialog, preset and centred on this window; none when cancelled.
  std::optional<int> AskCharsNumber(int preset);
  // The buffer-number prompt and the buffer window, created with this window and reused.
  TGDlg& BufferPrompt() const { return *BufferPromptDialog; }
  TFrm_BufferW& BufferWindow() const { return *BufferWindowDialog; }
  // The pocket calculator and the viewer of the last calculation, created with this window.
  TFrm_Calculator_Simple& CalculatorWindow() const { return *CalculatorDialog; }
  TFrm_Calculator_Viewer& CalculatorViewer() const { return *CalculatorViewerDialog; }
  // Page size and margins (millimetres) that printing uses.
  const QPageLayout& PageLayout() const { return Page; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateComponents();
  void LoadSettings();
  void LoadMenus();
  void AddCommonTextItem();
  void RestoreFrameState();
  void CreateRecentFiles();
  void ShowProfileName();
  QMdiSubWindow* SubWindowOf(TDocumentWindowBase* window) const;
  void SetCaption(TDocumentWindowBase& window, const QString& fileName);
  void RefreshWindowMenu();
  void EnableItem(const char* name, bool enabled);

  // Commands (MainFormCommands.cpp).
  void RegisterCommands();
  void FileNew();
  void FileOpen();
  bool SaveWindow(TDocumentWindowBase& window);
  bool SaveWindowAs(TDocumentWindowBase& window);
  void FileClose();
  void FilePrint();
  void FilePageSetup();
  void Wrap(QObject* sender);
  void RightMargin();
  void PersistentBlocks(QObject* sender);
  void ChangeTextFont();
  void AutomaticCompletionChange(QObject* sender);
  void InsertCommand(QObject* sender);
  void InsertTitle(QObject* sender);
  void CommonTextMenu();
  void ElementsList(QObject* sender);
  void SpeechType(int level);
  void LoadProfile();
  void TileWindows(Qt::Orientation orientation);
  void ArrangeIcons();
  void MaximizeAll();
  void HelpHelp();
  void HelpUpgrade();
  void HelpAbout();
  void MDIChildActivate();

  std::unique_ptr<TOrlimoConfig> Cfg;
  std::unique_ptr<TOrlimoMsg> Texts;
  TCommandTable CommandTable;
  QMdiArea* Area = nullptr;
  TXMLMainMenu* Menu = nullptr;
  std::array<QLabel*, StatusPanelCount> StatusPanels{};
  TMostRecentFiles* Recent = nullptr;
  TLastOpenFiles LastOpenFiles;
  TDocumentWindowFactory WindowFactory;
  std::vector<TDocumentWindowBase*> Windows;
  QPointer<TXMLMenuItem> WrapMenuItem;
  QPointer<TXMLMenuItem> PersistentBlocksMenuItem;
  // The text/math switch and the title keys, as the menu gave them at start-up; they move
  // between the text-mode and the math-mode items with the caret.
  TShortCutEx TextModeShortcut = 0;
  std::array<TShortCutEx, 4> TitleShortcuts{};
  QPageLayout Page;
  QPointer<QDockWidget> GraphicDock;
  QList<QAction*> WindowListActions;
  TRightMarginDlg* RightMarginDialog = nullptr;
  TElemListDlg* ElementsListDialog = nullptr;
  // The thirteen formula buffers of all document windows, installed while this window lives.
  std::unique_ptr<TFormulaBuffers> Buffers;
  TGDlg* BufferPromptDialog = nullptr;
  TFrm_BufferW* BufferWindowDialog = nullptr;
  TFrm_Calculator_Simple* CalculatorDialog = nullptr;
  TFrm_Calculator_Viewer* CalculatorViewerDialog = nullptr;
  TOrlimoObj* Automation = nullptr;  // the automation object on the session bus
  TToolBars* Bars = nullptr;
};

}  // namespace orlimo
