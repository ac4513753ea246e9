#pragma once
// The handles by which the speech texts find the program's formula controls: their native
// window ids. Qt makes a widget's native window only when something asks for it.
#include <QWidget>

#include "speech/SpeakTTS.h"
#include "speech/SpeechText.h"

namespace orlimo {

// The handle a control has now, for answering the speech texts: 0, which is nobody's, while
// it has no native window; answering never makes one.
inline TWindowHandle CurrentHandle(const QWidget& control) { return control.internalWinId(); }

// The handle a window speaks about its control with (SpeechType 2): the control's native
// window, made here when it has none yet, so that the speech texts find the control by it.
inline TWindowHandle SpeakingHandle(const QWidget& control) { return control.winId(); }

// What a formula control says itself when a caret key is released: the element the caret
// came to after Home, End, Left and Right, the line after Up and Down. False for other keys.
inline bool SpeakCaretKey(int key, const QWidget& control) {
  switch (key) {
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
      SpeakNow(SpeechTextProvider.CharSpeech(SpeakingHandle(control)));
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      SpeakNow(SpeechTextProvider.LineSpeech(SpeakingHandle(control)));
      return true;
    default:
      return false;
  }
}

}  // namespace orlimo
