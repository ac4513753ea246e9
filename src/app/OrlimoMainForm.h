#pragma once
// The frame window. It owns the settings and the message table: it reads them, and the
// element dictionary, when it is created, and writes the settings when it closes.
#include <QMainWindow>
#include <memory>

#include "config/OrlimoConfig.h"
#include "config/OrlimoMsg.h"

class QMdiArea;

namespace orlimo {

class TOrlimoMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TOrlimoMainForm(QWidget* parent = nullptr);
  ~TOrlimoMainForm() override;

  TOrlimoConfig& Config() { return *Cfg; }
  const TOrlimoMsg& Msg() const { return *Texts; }
  QMdiArea* MdiArea() const { return Area; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void LoadSettings();

  std::unique_ptr<TOrlimoConfig> Cfg;
  std::unique_ptr<TOrlimoMsg> Texts;
  QMdiArea* Area = nullptr;
};

}  // namespace orlimo
