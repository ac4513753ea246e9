#pragma once
// Silences the program's own speech (SpeechType 2) when a menu opens or one of the program's
// windows loses the focus: what was being said no longer belongs to what the user does next.
#include <QEvent>
#include <QMenu>
#include <QObject>
#include <QWidget>

#include "speech/SpeakTTS.h"

namespace orlimo {

class TSpeechSilencer : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Installed on the application: it sees every event, so it only compares event types
  // before it looks at the object.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show && qobject_cast<QMenu*>(watched)) ||
        (type == QEvent::WindowDeactivate && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()))
      SpeakNow({});
    return false;
  }
};

}  // namespace orlimo
