#include "app/BufferDialogs.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "app/SpeechHandle.h"
#include "config/OrlimoConfig.h"
#include "config/OrlimoMsg.h"
#include "editor/CellFont.h"
#include "editor/QtText.h"
#include "speech/SpeakTTS.h"
#include "edit/FormulaBuffers.h"

namespace orlimo {

namespace {

// The program's code of a key: Escape 27, the keys of ASCII characters their code; 0 else.
int KeyCode(const QKeyEvent& key) {
  if (key.key() == Qt::Key_Escape) return TGDlg::KeyEscape;
  return key.key() > 0 && key.key() < 256 ? key.key() : 0;
}

// The character boundary of a row nearest to a distance from the row's start; the row's
// length for any distance past its last character.
int NearestColumn(const QString& row, const QFontMetricsF& metrics, qreal distance) {
  qreal left = 0;
  for (int i = 0; i < row.size(); ++i) {
    const qreal right = left + metrics.horizontalAdvance(row[i]);
    if (distance < (left + right) / 2) return i;
    left = right;
  }
  return static_cast<int>(row.size());
}

}  // namespace

// --- The buffer prompt -------------------------------------------------------------------

TGDlg::TGDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("GDlg");
  setAttribute(Qt::WA_TranslucentBackground, false);
  setFocusPolicy(Qt::StrongFocus);
  StaticText = new QLabel(this);
  StaticText->setObjectName("StaticText");
  StaticText->setAlignment(Qt::AlignCenter);
  StaticText->setMargin(12);
  StaticText->setFrameShape(QFrame::Box);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(StaticText);
}

void TGDlg::SetTexts(const QString& caption, const QString& text) {
  setWindowTitle(caption);
  setAccessibleName(caption);
  setAccessibleDescription(text);
  StaticText->setText(text);
  StaticText->setAccessibleName(text);
  adjustSize();
}

void TGDlg::showEvent(QShowEvent* event) {
  PressedKey = 0;
  QDialog::showEvent(event);
  setFocus();
}

// Every key press is the prompt's own (Escape must not close it before it is released).
void TGDlg::keyPressEvent(QKeyEvent* event) { event->accept(); }

void TGDlg::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
  if (event->isAutoRepeat()) return;
  const int code = KeyCode(*event);
  if (code <= 0 || !AcceptedKeys.test(static_cast<size_t>(code))) return;
  PressedKey = code;
  accept();
}

void TGDlg::mousePressEvent(QMouseEvent* event) {
  event->accept();
  PressedKey = 0;
  reject();
}

// --- The buffer window -------------------------------------------------------------------

TFrm_BufferW::TFrm_BufferW(const TOrlimoMsg& messages, const std::string& fontName, int fontSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("Frm_BufferW");
  setWindowTitle("Buffer");
  setAccessibleName("Buffer");

  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName("MainMenu");
  Mnu_Show = MainMenu->addMenu(ScreenText(messages.Text(TMsgKey::msg_show)));
  Mnu_Show->setObjectName("Mnu_Show");
  Mnu_Show->menuAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  Mnu_PrevBuffer = Mnu_Show->addAction(ScreenText(messages.Text(TMsgKey::msg_PrevBuffer)));
  Mnu_PrevBuffer->setObjectName("Mnu_PrevBuffer");
  Mnu_PrevBuffer->setShortcut(QKeySequence(Qt::Key_PageUp));
  Mnu_SuccBuffer = Mnu_Show->addAction(ScreenText(messages.Text(TMsgKey::msg_SuccBuffer)));
  Mnu_SuccBuffer->setObjectName("Mnu_SuccBuffer");
  Mnu_SuccBuffer->setShortcut(QKeySequence(Qt::Key_PageDown));
  connect(Mnu_Show, &QMenu::triggered, this, &TFrm_BufferW::Mnu_BufferClick);

  MFormulas = new QPlainTextEdit(this);
  MFormulas->setObjectName("MFormulas");
  MFormulas->setReadOnly(true);
  MFormulas->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  MFormulas->setLineWrapMode(QPlainTextEdit::NoWrap);
  MFormulas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MFormulas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const QString family = ScreenText(fontName);
  // The memo's columns must stay the buffer lines' columns.
  QFont font = InstalledOrFixedFont(family);
  if (fontSize > 0) font.setPointSize(fontSize);
  MFormulas->setFont(font);
  MFormulas->installEventFilter(this);
  // Every caret move (keys, a click) keeps the buffer line under the caret current.
  connect(MFormulas, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    const int lines = FormulaBuffers()[CurrentBuffer].Count();
    CurrentLine = std::clamp(MFormulas->textCursor().blockNumber(), 0, std::max(lines - 1, 0));
  });

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(MainMenu);
  layout->addWidget(MFormulas);
  resize(480, 240);
  setFocusProxy(MFormulas);

  // The one buffer window of the program: the speech texts find its memo by its handle.
  SpeechControls().Install(TSpeechControlKind::BufferFormulas, [window = QPointer<TFrm_BufferW>(this)] {
    if (!window) return std::optional<TSpeechControl>();
    return std::optional<TSpeechControl>(
        TSpeechControl{window->FormulasHandle(), {window.data(), nullptr}, window->MFormulas->hasFocus()});
  });
}

void TFrm_BufferW::ShowBuffer(int slot) {
  CurrentBuffer = WrapUserSlot(slot);
  CurrentLine = 0;
  QString text = ScreenText(FormulaBuffers()[CurrentBuffer].PlainText());
  text.replace("\r\n", "\n");
  MFormulas->setPlainText(text);
  const QString caption = ScreenText(BufferCaption(CurrentBuffer));
  setWindowTitle(caption);
  setAccessibleName(caption);
  MFormulas->setAccessibleName(caption);
}

void TFrm_BufferW::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  MFormulas->setFocus();
}

void TFrm_BufferW::Mnu_BufferClick(QAction* item) {
  if (item == Mnu_PrevBuffer) ShowBuffer(CurrentBuffer - 1);
  if (item == Mnu_SuccBuffer) ShowBuffer(CurrentBuffer + 1);
}

bool TFrm_BufferW::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MFormulas && event->type() == QEvent::KeyPress)
    return MFormulasKeyDown(static_cast<const QKeyEvent&>(*event));
  if (watched == MFormulas && event->type() == QEvent::KeyRelease)
    MFormulasKeyUp(static_cast<const QKeyEvent&>(*event));
  return QDialog::eventFilter(watched, event);
}

bool TFrm_BufferW::MFormulasKeyDown(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  if (key.key() == Qt::Key_V && modifiers == Qt::ControlModifier) {
    accept();
    return true;
  }
  if (key.key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  if (modifiers == Qt::ShiftModifier || modifiers == Qt::AltModifier) return true;
  if (modifiers != Qt::NoModifier) return false;
  switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
      StepElement(key.key() == Qt::Key_Right);
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      return false;  // the memo moves its caret, and CurrentLine follows it
    // The menu's keys, should the memo have kept them from the shortcuts.
    case Qt::Key_PageUp:
      Mnu_PrevBuffer->trigger();
      return true;
    case Qt::Key_PageDown:
      Mnu_SuccBuffer->trigger();
      return true;
    default:
      if (key.key() >= Qt::Key_1 && key.key() <= Qt::Key_9) {
        ShowBuffer(UserBufferSlot(key.key() - Qt::Key_0));
        return true;
      }
      return false;
  }
}

void TFrm_BufferW::MFormulasKeyUp(const QKeyEvent& key) {
  if (Settings().SpeechType != 2) return;
  if (key.key() == Qt::Key_Control || key.key() == Qt::Key_Escape)
    SpeakNow({});
  else
    SpeakCaretKey(key.key(), *MFormulas);
}

void TFrm_BufferW::StepElement(bool right) {
  const TOrlimoFormula* line = FormulaBuffers()[CurrentBuffer].Lines(CurrentLine);
  if (!line) return;
  QTextCursor cursor = MFormulas->textCursor();
  const int column = cursor.positionInBlock();
  const auto start = [line](int index) { return index >= line->Count() ? line->TextLength() : line->PosOfIndex(index); };
  int index = ElementIndexAt(*line, column);
  int target = column;
  if (right) {
    if (index < line->Count()) target = start(index + 1);
  } else if (index > 0 || column > 0) {
    if (start(index) >= column && index > 0) --index;
    target = start(index);
  }
  target = std::clamp(target, 0, cursor.block().length() - 1);
  cursor.setPosition(cursor.block().position() + target);
  MFormulas->setTextCursor(cursor);
}

// --- Speech ------------------------------------------------------------------------------

TWindowHandle TFrm_BufferW::FormulasHandle() const { return CurrentHandle(*MFormulas); }

std::optional<TFormulaAt> TFrm_BufferW::GetCaretFormula(TWindowHandle control) {
  if (!IsOwnControl(control, FormulasHandle())) return std::nullopt;
  return FormulaAtColumn(FormulaBuffers()[CurrentBuffer], CurrentLine, MFormulas->textCursor().positionInBlock());
}

// The row is the memo's line; the column becomes a distance at the width of "X" a character,
// and the character boundary nearest to it is the place, as the memo would find it under a
// point there.
std::optional<TFormulaAt> TFrm_BufferW::GetFormulaAt(TWindowHandle control, int position, int column) {
  if (!IsOwnControl(control, FormulasHandle()) || column < 0) return std::nullopt;
  const QTextBlock row = MFormulas->document()->findBlockByNumber(position);
  if (!row.isValid()) return std::nullopt;
  const QFontMetricsF metrics(MFormulas->font());
  const int at = NearestColumn(row.text(), metrics, column * metrics.horizontalAdvance(QLatin1Char('X')));
  return FormulaAtColumn(FormulaBuffers()[CurrentBuffer], position, at);
}

std::unique_ptr<TOrlimoFormulaList> TFrm_BufferW::GetAllFormulas(TWindowHandle control) {
  if (!IsOwnControl(control, FormulasHandle())) return nullptr;
  return CopyOfLines(FormulaBuffers()[CurrentBuffer]);
}

}  // namespace orlimo
