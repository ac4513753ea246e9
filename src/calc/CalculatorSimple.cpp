#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/SpeechHandle.h"
#include "calc/CalculatorEngine.h"
#include "calc/CalculatorWindows.h"
#include "config/OrlimoConfig.h"
#include "config/OrlimoMsg.h"
#include "editor/CellFont.h"
#include "editor/QtText.h"
#include "model/Completion.h"
#include "model/ElementDictionary.h"
#include "speech/SpeakTTS.h"

namespace orlimo {

namespace {

constexpr int MaxDecimals = 17;

// Element ids the operations are built from.
enum : int32_t {
  idPower = 1,
  idRoot = 6,
  idOne = 11,
  idSquareRoot = 13,
  idThree = 16,
  idVariableP = 39,  // holds pi while the calculator calculates
  idBracket = 50,
  idPlus = 53,
  idMinus = 54,
  idColon = 56,
  idDecimalPoint = 58,
};

// The operations of the menu in their order; the negative ones have a message for a caption.
constexpr int OperationCodes[] = {idSquareRoot, TFrm_Calculator_Simple::opCubeRoot, 154, 153,
                                  TFrm_Calculator_Simple::opReciprocal, TFrm_Calculator_Simple::opExponential,
                                  TFrm_Calculator_Simple::opSignInversion, 144, 145, 146, 151, 150, 269};

QString Caption(const TOrlimoMsg& messages, TMsgKey key) { return ScreenText(messages.Text(key)); }

// The first character of an element's marker; `fallback` when the dictionary lacks it.
char MarkerChar(int32_t id, char fallback) {
  const TOrlimoElement* entry = DictionaryEntry(id);
  return entry && !entry->Marker.empty() ? entry->Marker[0] : fallback;
}

// Pi bound to the letter p for the calculator's own calculations only.
class TPiAsP {
 public:
  explicit TPiAsP(TCalculatorEngine& engine) : Engine(engine) { Engine.SetVariable(idVariableP, ExtendedPi()); }
  ~TPiAsP() { Engine.DeleteVariable(idVariableP); }
  TPiAsP(const TPiAsP&) = delete;
  TPiAsP& operator=(const TPiAsP&) = delete;

 private:
  TCalculatorEngine& Engine;
};

bool AddElement(TOrlimoFormula& formula, int32_t id) { return formula.AddElement(id) != nullptr; }

// A value as one number element, as the calculator writes it. A negative value goes in
// brackets after a minus sign: a number element holds digits and the decimal point only.
bool AddValue(TOrlimoFormula& formula, const std::string& text) {
  const bool negative = text.starts_with('-');
  TElementFields number;
  number.Id = ids::Number;
  number.Category = catSymbol;
  number.Name = number.Marker = number.ParserName = negative ? text.substr(1) : text;
  if (!negative) return formula.AppendCopy(number) != nullptr;
  if (!AddElement(formula, idBracket) || !AddElement(formula, idMinus)) return false;
  formula.AppendCopy(number);
  return AddElement(formula, MakeElementId(idBracket, mkClose));
}

// The expression of an operation on the value R (and the memory M); nullptr when the
// dictionary lacks an element it needs.
std::unique_ptr<TOrlimoFormula> OperationFormula(int code, const std::string& r, const std::string& m) {
  auto formula = std::make_unique<TOrlimoFormula>();
  TOrlimoFormula& f = *formula;
  bool built = false;
  switch (code) {
    case TFrm_Calculator_Simple::opCubeRoot:
      built = AddElement(f, idRoot) && AddElement(f, idThree) && AddElement(f, MakeElementId(idRoot, mkSep)) &&
              AddValue(f, r) && AddElement(f, MakeElementId(idRoot, mkClose));
      break;
    case TFrm_Calculator_Simple::opReciprocal:
      built = AddElement(f, idOne) && AddElement(f, idColon) && AddValue(f, r);
      break;
    case TFrm_Calculator_Simple::opExponential:
      built = AddElement(f, ids::Euler) && AddElement(f, idPower) && AddValue(f, r);
      break;
    case TFrm_Calculator_Simple::opSignInversion:
      built = AddValue(f, r) && AddElement(f, ids::Times) && AddElement(f, idBracket) && AddElement(f, idMinus) &&
              AddElement(f, idOne) && AddElement(f, MakeElementId(idBracket, mkClose));
      break;
    case TFrm_Calculator_Simple::opMemoryAdd:
      built = AddValue(f, m) && AddElement(f, idPlus) && AddValue(f, r);
      break;
    default:  // a function: its element, then the value
      built = AddElement(f, code) && AddValue(f, r);
      break;
  }
  return built ? std::move(formula) : nullptr;
}

// Keys that begin a new number when a result is shown, and keys that continue from it.
bool IsOperandKey(char c) { return (c >= '0' && c <= '9') || c == '(' || c == ')' || c == '.' || c == 'e' || c == 'p'; }
bool IsOperatorKey(char c) { return c == '*' || c == '+' || c == '-' || c == '/' || c == '^'; }

// The decimals field: digits only, at most 17, no leading zero; left empty it reads 0.
class TDecimalsBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

  QValidator::State validate(QString& input, int& pos) const override {
    if (input.isEmpty()) return QValidator::Intermediate;
    if (input.size() > 2) return QValidator::Invalid;
    for (const QChar c : input)
      if (!c.isDigit() || c.unicode() > '9') return QValidator::Invalid;
    if (input.size() == 2 && input[0] == QLatin1Char('0')) input.remove(0, 1);
    if (input.toInt() > MaxDecimals) input = QString::number(MaxDecimals);
    pos = std::min(pos, static_cast<int>(input.size()));
    return QValidator::Acceptable;
  }
  void fixup(QString& input) const override {
    if (input.isEmpty()) input = QStringLiteral("0");
  }
};

}  // namespace

QFont ExpressionFont() {
  const QString family = ScreenText(Settings().Font);
  QFont font = InstalledOrFixedFont(family);
  if (Settings().FontSize > 0) font.setPointSize(Settings().FontSize);
  return font;
}

std::unique_ptr<TOrlimoFormulaList> OneLineCopy(const TOrlimoFormula* formula) {
  auto lines = std::make_unique<TOrlimoFormulaList>();
  TOrlimoFormula* line = lines->AddLine();
  if (formula) line->CopyFrom(*formula, 0, TCopyMode::Copy);
  return lines;
}

void SetSystemDecimalSeparator(TCalculatorEngine& engine) {
  const QString point = QLocale::system().decimalPoint();
  const std::optional<char> system = point.size() == 1 ? ProgramChar(point[0]) : std::nullopt;
  engine.DecimalSeparator = ResultDecimalSeparator(system.value_or('.'));
}

TFrm_Calculator_Simple::TFrm_Calculator_Simple(TOrlimoConfig& config, const TOrlimoMsg& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Config(config) {
  setObjectName("Frm_Calculator_Simple");
  setWindowTitle(Caption(messages, TMsgKey::msg_c_Calculator));
  setAccessibleName(windowTitle());

  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName("MainMenu");
  M_Operations = MainMenu->addMenu("&" + Caption(messages, TMsgKey::msg_c_Operations));
  M_Operations->setObjectName("M_Operations");
  BuildOperationsMenu(messages);

  E_Expression = new QLineEdit(this);
  E_Expression->setObjectName("E_Expression");
  E_Expression->setAccessibleName(Caption(messages, TMsgKey::msg_c_Calculator));
  E_Expression->setFont(ExpressionFont());
  E_Expression->installEventFilter(this);
  connect(E_Expression, &QLineEdit::textChanged, this, &TFrm_Calculator_Simple::E_ExpressionChange);

  B_Calcola = new QPushButton(Caption(messages, TMsgKey::msg_c_Calculate), this);
  B_Calcola->setObjectName("B_Calcola");
  B_Calcola->setDefault(true);  // Enter in the edit calculates
  connect(B_Calcola, &QPushButton::clicked, this, &TFrm_Calculator_Simple::B_CalcolaClick);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  GB_Angles = new QGroupBox(Caption(messages, TMsgKey::msg_c_Angles), Panel1);
  GB_Angles->setObjectName("GB_Angles");
  RB_Degrees = new QRadioButton(Caption(messages, TMsgKey::msg_c_Degrees), GB_Angles);
  RB_Degrees->setObjectName("RB_Degrees");
  RB_Radians = new QRadioButton(Caption(messages, TMsgKey::msg_c_Radians), GB_Angles);
  RB_Radians->setObjectName("RB_Radians");
  RB_Gradients = new QRadioButton(Caption(messages, TMsgKey::msg_c_Gradients), GB_Angles);
  RB_Gradients->setObjectName("RB_Gradients");
  auto* angles = new QVBoxLayout(GB_Angles);
  const QRadioButton* buttons[] = {RB_Degrees, RB_Radians, RB_Gradients};
  for (int kind = 0; kind < 3; ++kind) {
    angles->addWidget(const_cast<QRadioButton*>(buttons[kind]));
    connect(buttons[kind], &QRadioButton::toggled, this, [this, kind](bool on) {
      if (on) AngleClick(kind);
    });
  }

  ST_Decimals = new QLabel(Caption(messages, TMsgKey::msg_c_Decimals), Panel1);
  ST_Decimals->setObjectName("ST_Decimals");
  E_Decimals = new TDecimalsBox(Panel1);
  E_Decimals->setObjectName("E_Decimals");
  E_Decimals->setRange(0, MaxDecimals);
  E_Decimals->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  E_Decimals->setAccessibleName(ST_Decimals->text());
  ST_Decimals->setBuddy(E_Decimals);
  auto* panel = new QHBoxLayout(Panel1);
  panel->addWidget(GB_Angles);
  auto* decimals = new QVBoxLayout;
  decimals->addWidget(ST_Decimals);
  decimals->addWidget(E_Decimals);
  decimals->addStretch();
  panel->addLayout(decimals);

  B_Exit = new QPushButton(Caption(messages, TMsgKey::msg_c_Exit), this);
  B_Exit->setObjectName("B_Exit");
  B_Exit->setAutoDefault(false);
  connect(B_Exit, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(MainMenu);
  auto* top = new QHBoxLayout;
  top->addWidget(E_Expression, 1);
  top->addWidget(B_Calcola);
  layout->addLayout(top);
  layout->addWidget(Panel1);
  layout->addWidget(B_Exit, 0, Qt::AlignRight);
  QWidget* order[] = {E_Expression, B_Calcola, RB_Degrees, RB_Radians, RB_Gradients, E_Decimals, B_Exit};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // The engine takes its angle unit from the settings before it calculates anything.
  const TAngleKind angle = Config.CalculatorAngles;
  CalculatorEngine().AngleKind = angle;
  (angle == TAngleKind::AK_Radians ? RB_Radians : angle == TAngleKind::AK_Gradient ? RB_Gradients : RB_Degrees)
      ->setChecked(true);
  E_Decimals->setValue(Config.CalculatorDecimals >= 0 && Config.CalculatorDecimals <= MaxDecimals
                           ? Config.CalculatorDecimals
                           : 0);
  connect(E_Decimals, &QSpinBox::valueChanged, this, &TFrm_Calculator_Simple::DecimalsChanged);
  // An emptied field counts as 0 at once; the spin box reports values only.
  connect(E_Decimals->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, [this](const QString& text) {
    if (text.isEmpty()) DecimalsChanged(0);
  });
  DecimalChar = MarkerChar(idDecimalPoint, ',');

  SpeechControls().Install(TSpeechControlKind::CalculatorExpression, [window = QPointer<TFrm_Calculator_Simple>(this)] {
    if (!window) return std::optional<TSpeechControl>();
    return std::optional<TSpeechControl>(
        TSpeechControl{window->ExpressionHandle(), {window.data(), nullptr}, window->E_Expression->hasFocus()});
  });
}

TFrm_Calculator_Simple::~TFrm_Calculator_Simple() = default;

void TFrm_Calculator_Simple::BuildOperationsMenu(const TOrlimoMsg& messages) {
  for (const int code : OperationCodes) {
    QString caption;
    switch (code) {
      case opCubeRoot: caption = Caption(messages, TMsgKey::msg_c_CubeRoot); break;
      case opReciprocal: caption = Caption(messages, TMsgKey::msg_c_Hyperbolic); break;
      case opExponential: caption = Caption(messages, TMsgKey::msg_c_Exponential); break;
      case opSignInversion: caption = Caption(messages, TMsgKey::msg_c_SignInversion); break;
      default: {
        const TOrlimoElement* entry = DictionaryEntry(code);
        if (!entry) continue;
        caption = ScreenText(entry->DisplayName);
      }
    }
    QAction* action = M_Operations->addAction(caption);
    action->setData(code);
  }
  connect(M_Operations, &QMenu::triggered, this, [this](QAction* action) {
    ApplyOperation(action->data().toInt());
    if (Settings().SpeechType == 2) SpeakNow(SpeechTextProvider.LineSpeech(SpeakingHandle(*E_Expression)));
  });
}

// --- Calculating -------------------------------------------------------------------------

void TFrm_Calculator_Simple::SetExpression(const std::string& text) {
  E_Expression->setText(ScreenText(text));
  E_Expression->end(false);
}

void TFrm_Calculator_Simple::B_CalcolaClick() {
  const std::string text = ProgramText(E_Expression->text());
  TCalculatorEngine& engine = CalculatorEngine();
  std::unique_ptr<TOrlimoFormula> formula;
  if (!ResultShown && !text.empty() && TCalculatorEngine::TextToFormula(text, formula)) {
    const TPiAsP pi(engine);
    if (engine.Calculate(formula.get())) {
      const std::string result = engine.FormatResult(engine.Result());
      if (text != result) SetExpression(text + "=" + result);
      ResultShown = true;
    }
  }
  E_Expression->setFocus();
  E_Expression->end(false);
  EchoLine();
}

void TFrm_Calculator_Simple::ApplyOperation(int code) {
  TCalculatorEngine& engine = CalculatorEngine();
  const std::string current =
      ResultShown && engine.HasResult() ? engine.FormatResult(engine.Result()) : ProgramText(E_Expression->text());
  ResultShown = false;
  std::unique_ptr<TOrlimoFormula> formula;
  if (current.empty() || !TCalculatorEngine::TextToFormula(current, formula)) return;
  const TPiAsP pi(engine);
  if (!engine.Calculate(formula.get())) return;
  std::unique_ptr<TOrlimoFormula> operation =
      OperationFormula(code, engine.FormatResult(engine.Result()), engine.FormatResult(Memory));
  if (!operation || !engine.Calculate(operation.get())) return;
  SetExpression(engine.FormatResult(engine.Result()));
  ResultShown = true;
}

void TFrm_Calculator_Simple::AngleClick(int kind) {
  const auto angle = static_cast<TAngleKind>(kind);
  CalculatorEngine().AngleKind = angle;
  Config.CalculatorAngles = angle;
}

void TFrm_Calculator_Simple::DecimalsChanged(int decimals) {
  if (!isVisible()) return;
  Config.CalculatorDecimals = decimals;
  const TCalculatorEngine& engine = CalculatorEngine();
  if (!ResultShown || !engine.HasResult()) return;
  const bool equation = E_Expression->text().contains(QLatin1Char('='));
  SetExpression((equation ? engine.LastText() + "=" : std::string()) + engine.FormatResult(engine.Result()));
}

// --- Keys --------------------------------------------------------------------------------

void TFrm_Calculator_Simple::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ResultShown = false;
  E_Expression->clear();
  ExpressionFormula.reset();
  PasteAllowed = false;
  InsertedEcho.clear();
  DeletedEcho.clear();
  SelectionText.clear();
  if (Settings().SpeechType == 2) SpeakNow({});
  E_Expression->setFocus();
}

bool TFrm_Calculator_Simple::eventFilter(QObject* watched, QEvent* event) {
  if (watched == E_Expression && event->type() == QEvent::KeyPress)
    return E_ExpressionKeyPress(static_cast<const QKeyEvent&>(*event));
  if (watched == E_Expression && event->type() == QEvent::KeyRelease)
    E_ExpressionKeyUp(static_cast<const QKeyEvent&>(*event));
  return QDialog::eventFilter(watched, event);
}

bool TFrm_Calculator_Simple::E_ExpressionKeyPress(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (!key.isAutoRepeat()) CommandKeyDown = modifiers == Qt::NoModifier ? key.key() : 0;
  const bool speaking = Settings().SpeechType == 2;
  TCalculatorEngine& engine = CalculatorEngine();
  // A key the calculator takes ends a shown result: an operand begins anew, an operator
  // continues from the result.
  const auto leaveResult = [&](char typed) {
    if (!ResultShown) return;
    ResultShown = false;
    if (IsOperandKey(typed)) E_Expression->clear();
    if (IsOperatorKey(typed) && engine.HasResult()) SetExpression(engine.FormatResult(engine.Result()));
    E_Expression->end(false);
  };

  if (modifiers == Qt::ControlModifier) {
    switch (key.key()) {
      case Qt::Key_V:
        if (!PasteAllowed) return true;
        leaveResult(0);
        return false;
      case Qt::Key_C:
        PasteAllowed = true;
        return false;
      case Qt::Key_A:  // select all, left to the edit
        return false;
      default:
        // Ctrl+X, Ctrl+Z and the like would change the expression behind the calculator's back.
        return key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z;
    }
  }
  if (key.key() == Qt::Key_Control) {
    if (speaking) SpeakNow({});
    return false;
  }
  if (modifiers != Qt::NoModifier) return false;

  switch (key.key()) {
    case Qt::Key_Delete:
      E_Expression->clear();
      ResultShown = false;
      ExpressionFormula.reset();
      DeletedEcho.clear();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      return true;
    case Qt::Key_Backspace:
      if (E_Expression->cursorPosition() > 0 && (speaking || Settings().SpeechType == 1)) {
        DeletedEcho = SpeechTextProvider.PreviousElementSpeech(SpeakingHandle(*E_Expression));
        if (speaking) SpeakNow(DeletedEcho);
      }
      leaveResult(0);
      return false;
    default:
      break;
  }

  const QString text = key.text();
  if (text.size() != 1 || !text[0].isPrint()) return false;  // navigation and the like
  char typed = text[0].toLatin1();
  if (!IsOperandKey(typed) && !IsOperatorKey(typed)) return true;
  if (typed == '.') typed = DecimalChar;
  if (typed == '*') typed = MarkerChar(ids::Times, '*');
  if (typed == '/') typed = MarkerChar(ids::Divide, '/');
  if (ResultShown && typed == DecimalChar) return true;
  leaveResult(text[0].toLatin1());
  E_Expression->insert(ScreenText(std::string(1, typed)));
  if (speaking) {
    const TOrlimoElement* element = MarkerIndex.GetElement(MarkerIndex.IndexOfMarker(std::string_view(&typed, 1)));
    if (element) SpeakNow(TSpeechText::ElementSpeech(element, false));
  }
  return true;
}

void TFrm_Calculator_Simple::E_ExpressionKeyUp(const QKeyEvent& key) {
  if (key.isAutoRepeat()) return;
  // The letter keys are the calculator's commands when they were pressed alone; with Ctrl
  // or Alt they are the edit's own (Ctrl+C copies, Ctrl+A selects) and leave the memory
  // alone, whichever key is let go first.
  if (key.key() == std::exchange(CommandKeyDown, 0)) {
    switch (key.key()) {
      case Qt::Key_A: ApplyOperation(opMemoryAdd); break;
      case Qt::Key_C: Memory = 0; break;
      case Qt::Key_I: ApplyOperation(opReciprocal); break;
      case Qt::Key_M:
        B_CalcolaClick();
        if (ResultShown && CalculatorEngine().HasResult()) Memory = CalculatorEngine().Result();
        break;
      case Qt::Key_R: ApplyOperation(idSquareRoot); break;
      case Qt::Key_T: ApplyOperation(opCubeRoot); break;
      default: break;
    }
  }
  if (Settings().SpeechType != 2) return;
  const TWindowHandle handle = SpeakingHandle(*E_Expression);
  const bool navigation = key.key() == Qt::Key_End || key.key() == Qt::Key_Home || key.key() == Qt::Key_Left ||
                          key.key() == Qt::Key_Right || key.key() == Qt::Key_Up || key.key() == Qt::Key_Down;
  if (!navigation) return;
  if (E_Expression->hasSelectedText()) {
    SpeakNow(SpeechTextProvider.SelectionChangeSpeech(handle, SelectionText));
    SelectionText = SpeechTextProvider.SelectedSpeech(handle);
    return;
  }
  SelectionText.clear();
  const bool line = key.key() == Qt::Key_Up || key.key() == Qt::Key_Down;
  SpeakNow(line ? SpeechTextProvider.LineSpeech(handle) : SpeechTextProvider.CharSpeech(handle));
}

void TFrm_Calculator_Simple::E_ExpressionChange() {
  // Only what the speech texts read; a text that makes no formula reads as nothing, and the
  // calculation reports it when it is asked for.
  try {
    ExpressionFormula = FormulaFromString(ProgramText(E_Expression->text()));
  } catch (const std::exception&) {
    ExpressionFormula.reset();
  }
}

void TFrm_Calculator_Simple::EchoLine() {
  const int speechType = Settings().SpeechType;
  if (speechType != 1 && speechType != 2) return;
  InsertedEcho = SpeechTextProvider.LineSpeech(SpeakingHandle(*E_Expression));
  if (speechType == 2) SpeakNow(InsertedEcho);
}

// --- Speech ------------------------------------------------------------------------------

TWindowHandle TFrm_Calculator_Simple::ExpressionHandle() const { return CurrentHandle(*E_Expression); }

std::optional<TFormulaAt> TFrm_Calculator_Simple::GetCaretFormula(TWindowHandle control) {
  if (!IsOwnControl(control, ExpressionHandle()) || !ExpressionFormula) return std::nullopt;
  return TFormulaAt{ExpressionFormula.get(), CaretIndex(*ExpressionFormula, E_Expression->cursorPosition())};
}

std::optional<TFormulaAt> TFrm_Calculator_Simple::GetFormulaAt(TWindowHandle control, int position, int column) {
  if (!IsOwnControl(control, ExpressionHandle()) || !ExpressionFormula || position != 0 || column < 0)
    return std::nullopt;
  return TFormulaAt{ExpressionFormula.get(), CaretIndex(*ExpressionFormula, column)};
}

std::unique_ptr<TOrlimoFormulaList> TFrm_Calculator_Simple::GetAllFormulas(TWindowHandle control) {
  if (!IsOwnControl(control, ExpressionHandle())) return nullptr;
  return OneLineCopy(ExpressionFormula.get());
}

std::unique_ptr<TOrlimoFormula> TFrm_Calculator_Simple::GetSelectedFormula(TWindowHandle control) {
  if (!IsOwnControl(control, ExpressionHandle()) || !ExpressionFormula || !E_Expression->hasSelectedText())
    return nullptr;
  const int start = E_Expression->selectionStart();
  const int first = ExpressionFormula->IndexAtPos(start);
  const int last = ExpressionFormula->IndexAtPos(start + E_Expression->selectionLength() - 1);
  if (first < 0 || last < first || last >= ExpressionFormula->Count()) return nullptr;
  auto selected = std::make_unique<TOrlimoFormula>();
  selected->CopyFrom(*ExpressionFormula, first, TCopyMode::Copy, last - first + 1);
  return selected;
}

std::string TFrm_Calculator_Simple::TakeInsertedEcho(TWindowHandle control) {
  if (!IsOwnControl(control, ExpressionHandle())) return {};
  return std::exchange(InsertedEcho, {});
}

std::string TFrm_Calculator_Simple::TakeDeletedEcho(TWindowHandle control) {
  if (!IsOwnControl(control, ExpressionHandle())) return {};
  return std::exchange(DeletedEcho, {});
}

}  // namespace orlimo
