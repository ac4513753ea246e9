#include "app/StructureW.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/SpeechHandle.h"
#include "app/SystemBeep.h"
#include "config/OrlimoConfig.h"
#include "config/OrlimoMsg.h"
#include "editor/QtText.h"
#include "speech/SpeakTTS.h"

namespace orlimo {

namespace {

bool SpeaksItself() { return Settings().SpeechType == 2; }

bool IsSwitchKey(const QKeyEvent& key) {
  return key.key() == Qt::Key_F8 || (key.key() == Qt::Key_8 && (key.modifiers() & Qt::KeypadModifier));
}

}  // namespace

// --- The line ---------------------------------------------------------------------------

TStructureEdit::TStructureEdit(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  setContextMenuPolicy(Qt::NoContextMenu);
  // A read-only line draws no caret of its own: the one drawn here must follow every move.
  connect(this, &QLineEdit::cursorPositionChanged, this, qOverload<>(&QWidget::update));
}

// Focus coming by Tab would select the whole line: the caret stays where it was instead.
void TStructureEdit::focusInEvent(QFocusEvent* event) {
  const int caret = cursorPosition();
  QLineEdit::focusInEvent(event);
  if (cursorPosition() != caret) setCursorPosition(caret);
}

void TStructureEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  const QRect cursor = cursorRect();
  painter.fillRect(QRect(cursor.center().x(), cursor.top(), 2, cursor.height()), palette().text());
}

// --- The window -------------------------------------------------------------------------

TStructureW::TStructureW(const TOrlimoMsg& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("StructureW");
  Caption = ScreenText(messages.Text(TMsgKey::msg_structure));
  setWindowTitle(Caption);
  setAccessibleName(Caption);

  EFormula = new TStructureEdit(this);
  EFormula->setObjectName("EFormula");
  EFormula->setAccessibleName(Caption);
  EFormula->installEventFilter(this);
  // The keys that move the caret by characters (Home, End, Shift with the arrows) move the
  // views' caret too.
  connect(EFormula, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
    if (!Showing) Explorer.SetCaret(now);
  });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(EFormula);
  setFocusProxy(EFormula);

  SpeechControls().Install(TSpeechControlKind::StructureFormula, [window = QPointer<TStructureW>(this)] {
    if (!window) return std::optional<TSpeechControl>();
    return std::optional<TSpeechControl>(
        TSpeechControl{window->FormulaHandle(), {window.data(), nullptr}, window->EFormula->hasFocus()});
  });
}

TStructureW::~TStructureW() { SpeechControls().Install(TSpeechControlKind::StructureFormula, {}); }

bool TStructureW::Setup(const QFont& font, int level, bool blank, TOrlimoFormula& expression, int caretColumn) {
  EFormula->setFont(font);
  Explorer.SetShownLevel(level);
  Explorer.SetBlank(blank);
  if (!Explorer.SetExpression(expression)) return false;
  Explorer.PlaceAtSourceColumn(caretColumn);
  SavedCaret = Explorer.Caret();
  ShowView();
  // Wide enough for the whole expression, as long as the main window is wide enough.
  int width = QFontMetrics(font).horizontalAdvance(ScreenText(expression.GetText(0))) + 40;
  if (parentWidget()) width = std::min(width, parentWidget()->width());
  resize(std::max(width, 300), sizeHint().height());
  return true;
}

void TStructureW::ShowView() {
  Showing = true;
  const QString text = ScreenText(Explorer.Text());
  if (EFormula->text() != text) EFormula->setText(text);
  EFormula->setCursorPosition(Explorer.Caret());
  Showing = false;
}

void TStructureW::showEvent(QShowEvent* event) {
  KeySeen = false;
  QDialog::showEvent(event);
  EFormula->setFocus();
}

// The caret is kept while the window is away and found again when it comes back; the
// program's own speech stops then.
bool TStructureW::event(QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate) SavedCaret = Explorer.Caret();
  if (event->type() == QEvent::WindowActivate) {
    Explorer.SetCaret(SavedCaret);
    ShowView();
    if (SpeaksItself()) SpeakNow({});
  }
  return QDialog::event(event);
}

void TStructureW::done(int result) {
  SavedCaret = Explorer.Caret();
  QDialog::done(result);
}

bool TStructureW::eventFilter(QObject* watched, QEvent* event) {
  if (watched != EFormula) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      return EFormulaKeyDown(static_cast<const QKeyEvent&>(*event));
    case QEvent::KeyRelease:
      EFormulaKeyUp(static_cast<const QKeyEvent&>(*event));
      return true;
    // A click puts the caret at the start of the element there; nothing else of the mouse
    // (double clicks, dragging a selection) is taken.
    case QEvent::MouseButtonPress: {
      const auto& mouse = static_cast<const QMouseEvent&>(*event);
      if (mouse.button() == Qt::LeftButton && !Explorer.View().Empty()) {
        Explorer.ClickAt(EFormula->cursorPositionAt(mouse.position().toPoint()));
        ShowView();
      }
      return true;
    }
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      return true;
    default:
      return QDialog::eventFilter(watched, event);
  }
}

bool TStructureW::EFormulaKeyDown(const QKeyEvent& key) {
  KeySeen = true;
  if (key.key() == Qt::Key_Escape) return true;  // the window closes when it is released
  if (Explorer.View().Empty()) return false;
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (modifiers == Qt::ShiftModifier) return false;  // the line selects characters
      if (key.key() == Qt::Key_Left) Explorer.StepLeft();
      if (key.key() == Qt::Key_Right) Explorer.StepRight();
      ShowView();
      return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      return true;
    default:
      return IsSwitchKey(key);
  }
}

void TStructureW::EFormulaKeyUp(const QKeyEvent& key) {
  // Only keys that went down here: the release of the key that opened the window is not one.
  if (!KeySeen || key.isAutoRepeat()) return;
  if (key.key() == Qt::Key_Escape) {
    if (SpeaksItself()) SpeakNow({});
    reject();
    return;
  }
  if (Explorer.View().Empty()) return;
  if (key.key() == Qt::Key_PageUp || key.key() == Qt::Key_PageDown) {
    if (key.key() == Qt::Key_PageUp ? Explorer.ShowMore() : Explorer.ShowLess())
      ShowView();
    else
      SystemBeep();
  } else if (IsSwitchKey(key)) {
    Explorer.SwitchView();
    ShowView();
  }
  if (!SpeaksItself()) return;
  switch (key.key()) {
    case Qt::Key_Control:
      SpeakNow({});
      break;
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
      SpeakNow(SpeechTextProvider.CharSpeech(SpeakingHandle(*EFormula)));
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      SpeakNow(SpeechTextProvider.LineSpeech(SpeakingHandle(*EFormula)));
      break;
    default:
      break;
  }
}

// --- Speech -----------------------------------------------------------------------------

TWindowHandle TStructureW::FormulaHandle() const { return CurrentHandle(*EFormula); }

std::optional<TFormulaAt> TStructureW::GetCaretFormula(TWindowHandle control) {
  if (!IsOwnControl(control, FormulaHandle())) return std::nullopt;
  return TFormulaAt{&Explorer.View(), CaretIndex(Explorer.View(), EFormula->cursorPosition())};
}

// One line: row 0 only.
std::optional<TFormulaAt> TStructureW::GetFormulaAt(TWindowHandle control, int position, int column) {
  if (!IsOwnControl(control, FormulaHandle()) || position != 0 || column < 0) return std::nullopt;
  return TFormulaAt{&Explorer.View(), CaretIndex(Explorer.View(), column)};
}

std::unique_ptr<TOrlimoFormulaList> TStructureW::GetAllFormulas(TWindowHandle control) {
  if (!IsOwnControl(control, FormulaHandle())) return nullptr;
  auto lines = std::make_unique<TOrlimoFormulaList>();
  lines->AddLine()->CopyFrom(Explorer.View(), 0, TCopyMode::Copy);
  return lines;
}

// The elements the selected characters touch.
std::unique_ptr<TOrlimoFormula> TStructureW::GetSelectedFormula(TWindowHandle control) {
  if (!IsOwnControl(control, FormulaHandle()) || !EFormula->hasSelectedText()) return nullptr;
  const TOrlimoFormula& view = Explorer.View();
  const int first = CaretIndex(view, EFormula->selectionStart());
  const int last = CaretIndex(view, EFormula->selectionEnd() - 1);
  auto selected = std::make_unique<TOrlimoFormula>();
  selected->CopyFrom(view, first, TCopyMode::Copy, last - first + 1);
  return selected;
}

}  // namespace orlimo
