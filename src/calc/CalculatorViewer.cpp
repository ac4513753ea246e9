#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "app/SpeechHandle.h"
#include "calc/CalculatorWindows.h"
#include "config/OrlimoConfig.h"
#include "config/OrlimoMsg.h"
#include "editor/QtText.h"
#include "speech/SpeakTTS.h"

namespace orlimo {

TFrm_Calculator_Viewer::TFrm_Calculator_Viewer(const TOrlimoMsg& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("Frm_Calculator_Viewer");
  setWindowTitle(ScreenText(messages.Text(TMsgKey::msg_c_LastCalculatedExpression)));
  setAccessibleName(windowTitle());

  E_Expression = new QLineEdit(this);
  E_Expression->setObjectName("E_Expression");
  E_Expression->setReadOnly(true);
  E_Expression->setAccessibleName(windowTitle());
  E_Expression->setFont(ExpressionFont());
  E_Expression->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(E_Expression);
  resize(420, sizeHint().height());
  setFocusProxy(E_Expression);

  SpeechControls().Install(TSpeechControlKind::CalculatorViewerExpression,
                           [window = QPointer<TFrm_Calculator_Viewer>(this)] {
                             if (!window) return std::optional<TSpeechControl>();
                             return std::optional<TSpeechControl>(TSpeechControl{
                                 window->ExpressionHandle(), {window.data(), nullptr}, window->E_Expression->hasFocus()});
                           });
}

TFrm_Calculator_Viewer::~TFrm_Calculator_Viewer() = default;

void TFrm_Calculator_Viewer::SetViewerContent(const std::string& text, const TOrlimoFormula* formula) {
  ViewerFormula = formula;
  E_Expression->setText(ScreenText(text));
}

// After the dialog has given the edit the focus, which selects all of it: the caret starts at
// the first element, with nothing selected.
void TFrm_Calculator_Viewer::setVisible(bool visible) {
  QDialog::setVisible(visible);
  if (!visible) return;
  E_Expression->setFocus();
  E_Expression->deselect();
  E_Expression->setCursorPosition(0);
}

bool TFrm_Calculator_Viewer::eventFilter(QObject* watched, QEvent* event) {
  if (watched != E_Expression) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      return E_ExpressionKeyDown(static_cast<const QKeyEvent&>(*event));
    case QEvent::KeyRelease:
      E_ExpressionKeyUp(static_cast<const QKeyEvent&>(*event));
      return false;
    case QEvent::MouseButtonPress: {
      // A click puts the caret at the start of the element under the mouse.
      const auto& mouse = static_cast<const QMouseEvent&>(*event);
      if (mouse.button() != Qt::LeftButton) return true;
      int column = E_Expression->cursorPositionAt(mouse.position().toPoint());
      if (ViewerFormula && column < ViewerFormula->TextLength())
        column = ViewerFormula->PosOfIndex(ViewerFormula->IndexAtPos(column));
      E_Expression->setFocus();
      E_Expression->setCursorPosition(column);
      return true;
    }
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      return true;  // no selection by the mouse either
    default:
      return QDialog::eventFilter(watched, event);
  }
}

bool TFrm_Calculator_Viewer::E_ExpressionKeyDown(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  const bool speaking = Settings().SpeechType == 2;
  switch (key.key()) {
    case Qt::Key_Escape:
      if (speaking) SpeakNow({});
      reject();
      return true;
    case Qt::Key_Control:
      if (speaking) SpeakNow({});
      return false;
    default:
      break;
  }
  if (modifiers == Qt::ShiftModifier) return true;
  if (modifiers != Qt::NoModifier) return false;
  switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
      StepElement(key.key() == Qt::Key_Right);
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      return true;
    default:
      return false;
  }
}

void TFrm_Calculator_Viewer::E_ExpressionKeyUp(const QKeyEvent& key) {
  if (Settings().SpeechType != 2) return;
  const TWindowHandle handle = SpeakingHandle(*E_Expression);
  switch (key.key()) {
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
      SpeakNow(SpeechTextProvider.CharSpeech(handle));
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      SpeakNow(SpeechTextProvider.LineSpeech(handle));
      break;
    default:
      break;
  }
}

void TFrm_Calculator_Viewer::StepElement(bool right) {
  const int column = E_Expression->cursorPosition();
  const int length = static_cast<int>(E_Expression->text().size());
  if (!ViewerFormula) {
    E_Expression->setCursorPosition(std::clamp(column + (right ? 1 : -1), 0, length));
    return;
  }
  const TOrlimoFormula& line = *ViewerFormula;
  const auto start = [&line](int index) { return index >= line.Count() ? line.TextLength() : line.PosOfIndex(index); };
  int index = CaretIndex(line, column);
  int target = column;
  if (right) {
    if (index < line.Count()) target = start(index + 1);
  } else if (column > 0) {
    if (start(index) >= column && index > 0) --index;
    target = start(index);
  }
  E_Expression->setCursorPosition(std::clamp(target, 0, length));
}

// --- Speech ------------------------------------------------------------------------------

TWindowHandle TFrm_Calculator_Viewer::ExpressionHandle() const { return CurrentHandle(*E_Expression); }

std::optional<TFormulaAt> TFrm_Calculator_Viewer::GetCaretFormula(TWindowHandle control) {
  if (!IsOwnControl(control, ExpressionHandle()) || !ViewerFormula) return std::nullopt;
  return TFormulaAt{ViewerFormula, CaretIndex(*ViewerFormula, E_Expression->cursorPosition())};
}

std::optional<TFormulaAt> TFrm_Calculator_Viewer::GetFormulaAt(TWindowHandle control, int position, int column) {
  if (!IsOwnControl(control, ExpressionHandle()) || !ViewerFormula || position != 0 || column < 0)
    return std::nullopt;
  return TFormulaAt{ViewerFormula, CaretIndex(*ViewerFormula, column)};
}

std::unique_ptr<TOrlimoFormulaList> TFrm_Calculator_Viewer::GetAllFormulas(TWindowHandle control) {
  if (!IsOwnControl(control, ExpressionHandle())) return nullptr;
  return OneLineCopy(ViewerFormula);
}

}  // namespace orlimo
