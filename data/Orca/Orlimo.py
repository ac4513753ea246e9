# Orca reads Orlimo's mathematics in the program's own words.
#
# Installed for the user by "orlimo --install-orca-script" (or Speech > Install the Orca
# script) as $XDG_DATA_HOME/orca/orca-scripts/Orlimo.py, where Orca finds it for the
# application named "Orlimo". It keeps Orca's Qt handling and changes only what Orca says
# while the focus is in one of Orlimo's formula editors:
#
#   - when the program reads for the screen reader (speech setting "Screen reader"), Orca
#     speaks the program's words for the element (Left, Right, Home, End), the line (Up,
#     Down, page keys), the word (Ctrl+Left, Ctrl+Right), the typed and the deleted element
#     and the selection, asked from the program's automation service on the session bus;
#   - when the program speaks itself, or has speech turned off, Orca keeps quiet there.
#
# Everywhere else, and whenever the service does not answer at once, Orca behaves as usual.
# Braille is left to Orca: the display keeps showing the line as it is written.

import contextlib
import time

import pyatspi
from gi.repository import Gio, GLib

import orca.debug as debug
import orca.keybindings as keybindings
import orca.messages as messages
import orca.orca_state as orca_state
import orca.script_utilities as script_utilities
import orca.settings as settings
import orca.speech as speech
import orca.speech_generator as speech_generator
from orca.scripts.toolkits import Qt

BUS_NAME = "ORLIMO.OrlimoObj"
OBJECT_PATH = "/OrlimoObj"
INTERFACE = "ORLIMO.IOrlimoObj"
# The program's name for "the formula control that has the keyboard focus".
FOCUSED = 0
# The program's answer when it has nothing to say for the screen reader: it speaks itself.
NOTHING_TO_SAY = "@@@"
# The program holds each key back until Orca has handled it (for a tenth of a second at
# most), and Orca asks while it handles the key: answers must come quickly.
CALL_TIMEOUT_MS = 300
# After a failed call the service is left alone for a while, so that a hung program
# cannot slow every key down.
REST_AFTER_FAILURE_S = 3.0

WORDS = "words"   # Orca speaks the program's words
QUIET = "quiet"   # the program speaks itself: Orca says nothing


def _log(text):
    debug.println(debug.LEVEL_INFO, "ORLIMO: " + text, True)


@contextlib.contextmanager
def _silenced():
    """Orca's own presentation without its speech (braille and bookkeeping stay)."""
    was = settings.silenceSpeech
    settings.silenceSpeech = True
    try:
        yield
    finally:
        settings.silenceSpeech = was


class Automation:
    """The program's automation service, asked with short timeouts. Every question answers
    None when the service is missing, slow or belongs to another process."""

    def __init__(self, pid):
        self._pid = pid
        self._bus = None
        self._owner = None
        self._ownerIsProgram = False
        self._restUntil = 0.0

    def _call(self, destination, path, interface, method, args, reply):
        if self._bus is None:
            self._bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        result = self._bus.call_sync(destination, path, interface, method, args,
                                     GLib.VariantType(reply), Gio.DBusCallFlags.NO_AUTO_START,
                                     CALL_TIMEOUT_MS, None)
        return result.unpack()[0]

    def _isTheProgram(self):
        """Whether the service's owner is the process Orca sees (not another copy). Asked
        again only after a failure: the program keeps the name while it runs."""
        if self._owner is not None:
            return self._ownerIsProgram
        owner = self._call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetNameOwner",
                           GLib.Variant("(s)", (BUS_NAME,)), "(s)")
        pid = self._call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                         GLib.Variant("(s)", (owner,)), "(u)")
        self._owner = owner
        self._ownerIsProgram = not self._pid or pid == self._pid
        if not self._ownerIsProgram:
            _log("the service belongs to process %d, not to %d" % (pid, self._pid))
        return self._ownerIsProgram

    def ask(self, method, signature=None, args=(), reply="(s)"):
        if time.monotonic() < self._restUntil:
            return None
        try:
            if not self._isTheProgram():
                return None
            arguments = GLib.Variant(signature, args) if signature else None
            return self._call(BUS_NAME, OBJECT_PATH, INTERFACE, method, arguments, reply)
        except Exception as error:  # GLib.Error mostly; nothing may break Orca's handling
            _log("%s failed: %s" % (method, error))
            self._owner = None
            self._restUntil = time.monotonic() + REST_AFTER_FAILURE_S
            return None

    def text(self, method, *args):
        """A string method at the caret of the focused formula control."""
        signature = {0: "(u)", 1: "(ub)", 2: "(uii)"}[len(args)]
        return self.ask(method, signature, (FOCUSED,) + args)


def _difference(longer, shorter):
    """The words of longer that shorter lacks: those before or after it when longer begins
    or ends with it (a selection grows or shrinks at one end), else longer without it."""
    if longer[:len(shorter)] == shorter:
        return longer[len(shorter):]
    if longer[len(longer) - len(shorter):] == shorter:
        return longer[:len(longer) - len(shorter)]
    text = " ".join(longer).replace(" ".join(shorter), "", 1)
    return text.split()


def selectionChangeWords(before, now):
    """What a selection change says: the part added or removed, then whether it was
    selected or unselected; nothing when the selection's words did not change."""
    before, now = before.split(), now.split()
    if len(" ".join(before)) < len(" ".join(now)):
        part, state = _difference(now, before), messages.TEXT_SELECTED
    elif len(" ".join(now)) < len(" ".join(before)):
        part, state = _difference(before, now), messages.TEXT_UNSELECTED
    else:
        return ""
    return "%s, %s" % (" ".join(part), state) if part else ""


class Utilities(script_utilities.Utilities):

    def handleTextSelectionChange(self, obj, speakMessage=True):
        mode = self._script.formulaMode(obj)
        if mode is None:
            return super().handleTextSelectionChange(obj, speakMessage)
        with _silenced():
            handled = super().handleTextSelectionChange(obj, speakMessage)
        if mode == WORDS:
            now = self._script.automation.text("GetSelected") or ""
            # Each editor's selection apart, as Orca keeps its own.
            before = self._script.selectionWords.get(hash(obj), "")
            self._script.selectionWords[hash(obj)] = now
            self._script.say(obj, selectionChangeWords(before, now))
        return handled


class SpeechGenerator(speech_generator.SpeechGenerator):

    def _generateCurrentLineText(self, obj, **args):
        """The line Orca reads when the focus comes to the editor: the program's words, or
        nothing when the program speaks itself."""
        mode = self._script.formulaMode(obj)
        if mode is None:
            return super()._generateCurrentLineText(obj, **args)
        words = self._script.automation.text("GetLine", -1, -1) if mode == WORDS else ""
        if words is None:
            return super()._generateCurrentLineText(obj, **args)
        words = " ".join(words.split())
        if not words or words == NOTHING_TO_SAY:
            return []
        args.pop("string", None)
        return [words] + self.voice(string=words, obj=obj, **args)

    def _generateAllTextSelection(self, obj, **args):
        """The editor's selection when the focus comes to it, in the program's words."""
        mode = self._script.formulaMode(obj)
        if mode is None:
            return super()._generateAllTextSelection(obj, **args)
        selected = self._script.automation.text("GetSelected") if mode == WORDS else ""
        if selected is None:
            return super()._generateAllTextSelection(obj, **args)
        selected = " ".join(selected.split())
        if not selected or selected == NOTHING_TO_SAY:
            return []
        text = "%s, %s" % (selected, messages.TEXT_SELECTED)
        args.pop("string", None)
        return speech_generator.PAUSE + [text] + self.voice(string=text, obj=obj, **args)


class Script(Qt.Script):

    def __init__(self, app):
        try:
            pid = app.get_process_id()
        except Exception:
            pid = 0
        self.automation = Automation(pid)
        self.selectionWords = {}
        # What Backspace is about to delete, asked when the key goes down.
        self._backspaceWords = None
        super().__init__(app)

    def getUtilities(self):
        return Utilities(self)

    def getSpeechGenerator(self):
        return SpeechGenerator(self)

    def formulaMode(self, obj):
        """WORDS or QUIET while obj is the focused formula editor of the program, None
        anywhere else or when the program does not answer."""
        try:
            if obj is None or obj.getRole() not in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
                return None
        except Exception:
            return None
        # The program tells its formula controls from its other widgets: no key echo there.
        if self.automation.ask("NeedKeyEcho", "(u)", (FOCUSED,), "(b)") is not False:
            return None
        answer = self.automation.text("GetChar", -1, -1)
        if answer is None:
            return None
        return QUIET if answer == NOTHING_TO_SAY else WORDS

    def say(self, obj, text):
        text = " ".join((text or "").split())
        if not text or text == NOTHING_TO_SAY:
            return
        utterance = [text]
        utterance.extend(self.speechGenerator.voice(obj=obj, string=text))
        speech.speak(utterance)

    def _present(self, obj, orcaWay, method, *args):
        mode = self.formulaMode(obj)
        if mode is None:
            return orcaWay(obj)
        with _silenced():
            orcaWay(obj)
        if mode == WORDS:
            self.say(obj, self.automation.text(method, *args))

    def sayCharacter(self, obj):
        self._present(obj, super().sayCharacter, "GetChar", -1, -1)

    def sayLine(self, obj):
        self._present(obj, super().sayLine, "GetLine", -1, -1)

    def sayWord(self, obj):
        self._present(obj, super().sayWord, "GetWord", -1, -1)

    def presentKeyboardEvent(self, event):
        # In Orca's learn mode the keys are what the user asks to hear.
        if not event.isPressedKey() or orca_state.learnModeEnabled:
            return super().presentKeyboardEvent(event)
        self._backspaceWords = None
        obj = orca_state.locusOfFocus
        mode = self.formulaMode(obj)
        if mode is None:
            return super().presentKeyboardEvent(event)
        with _silenced():
            presented = super().presentKeyboardEvent(event)
        held = keybindings.CTRL_MODIFIER_MASK | keybindings.ALT_MODIFIER_MASK
        if mode == WORDS and event.event_string == "BackSpace" and not event.modifiers & held \
           and not self._hasSelection(obj):
            # The program holds the key back only for a short while: on a busy machine the
            # answer may come after the deletion. So it is said only when the program keeps
            # no record of the deletion itself (below).
            self._backspaceWords = self.automation.text("GetDeleted")
        return presented

    def _hasSelection(self, obj):
        try:
            return obj.queryText().getNSelections() > 0
        except Exception:
            return False

    def _isPresentedAsMessage(self, event, inserted):
        """Paste, cut and deleting a selection: Orca says so in words of its own."""
        if self.utilities.isClipboardTextChangedEvent(event):
            return True
        if inserted:
            return self.utilities.isSelectedTextRestoredEvent(event)
        return self.utilities.isSelectedTextDeletionEvent(event)

    def _textChangeMode(self, event, inserted):
        # Only changes Orca would present at all: those of the focused editor.
        if not self.utilities.isPresentableTextChangedEventForLocusOfFocus(event):
            return None
        mode = self.formulaMode(event.source)
        if mode != WORDS:
            return mode
        if self._isPresentedAsMessage(event, inserted):
            return None
        # "undo" and "redo" as Orca says them (it says each once).
        self.utilities.handleUndoTextEvent(event)
        return mode

    def onTextInserted(self, event):
        mode = self._textChangeMode(event, True)
        if mode is None:
            return super().onTextInserted(event)
        with _silenced():
            super().onTextInserted(event)
        if mode == WORDS:
            self.say(event.source, self.automation.text("GetLastInsertedEl", True))

    def onTextDeleted(self, event):
        mode = self._textChangeMode(event, False)
        if mode is None:
            return super().onTextDeleted(event)
        with _silenced():
            super().onTextDeleted(event)
        if mode == WORDS:
            deleted = self.automation.text("GetLastDeleted")
            if not (deleted or "").strip():
                deleted = self._backspaceWords
            self._backspaceWords = None
            self.say(event.source, deleted)
