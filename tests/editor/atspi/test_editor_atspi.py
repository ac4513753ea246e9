"""The editor control as a screen reader sees it: an AT-SPI client (pyatspi) reads its text,
caret and selection, hears its caret and text events, and edits it.

Each test session runs its own X server (Xvfb) and D-Bus session bus; the accessibility bus
is started by D-Bus activation. The probe program (ORLIMO_EDITOR_PROBE) shows one editor
control holding "first line" / "second line" with the caret at line 1, column 3.
"""

import os
import shutil
import subprocess
import time

import pytest

TIMEOUT = 20.0


def wait_for(condition, what, timeout=TIMEOUT, pump=None):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if pump:
            pump()
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


@pytest.fixture(scope="module")
def desktop_session():
    """A private X display and D-Bus session bus; the environment is set for this process."""
    for tool in ("Xvfb", "dbus-daemon"):
        assert shutil.which(tool), f"{tool} is missing (scripts/install-deps installs it)"
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as display_pipe:
        display = display_pipe.readline().strip()
    assert display, "Xvfb did not start"
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    assert address, "dbus-daemon did not start"
    os.environ.update({"DISPLAY": f":{display}", "DBUS_SESSION_BUS_ADDRESS": address})
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)  # the session's own accessibility bus, not another
    yield
    for process in (bus, xvfb):
        process.terminate()
        process.wait(timeout=10)


class Probe:
    def __init__(self, path):
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1")
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, env=env, text=True)
        assert self.process.stdout.readline().strip() == "ready"

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().strip()

    def close(self):
        try:
            self.send("quit")
        except BrokenPipeError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()


@pytest.fixture(scope="module")
def atspi(desktop_session):
    # Imported only now: the library connects to the bus named in the environment.
    import pyatspi
    from gi.repository import GLib
    context = GLib.MainContext.default()

    def pump():
        while context.iteration(False):
            pass

    return pyatspi, pump


@pytest.fixture
def probe(desktop_session):
    path = os.environ.get("ORLIMO_EDITOR_PROBE")
    assert path and os.path.exists(path), "ORLIMO_EDITOR_PROBE names the probe program"
    p = Probe(path)
    yield p
    p.close()


def find_editor(pyatspi, probe):
    def search():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None or app.get_process_id() != probe.process.pid:
                continue
            found = pyatspi.findDescendant(app, lambda a: a.getRole() == pyatspi.ROLE_TEXT)
            if found is not None:
                return found
        return None
    return wait_for(search, "the editor in the accessibility tree")


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, -1)


def test_reads_text_and_caret(atspi, probe):
    pyatspi, _ = atspi
    editor = find_editor(pyatspi, probe)
    assert text_of(editor) == "first line\nsecond line"
    text = editor.queryText()
    assert text.characterCount == len("first line\nsecond line")
    assert text.caretOffset == len("first line\n") + 3
    assert editor.getState().contains(pyatspi.STATE_EDITABLE)
    assert editor.getState().contains(pyatspi.STATE_MULTI_LINE)


def test_caret_moves_are_seen_and_announced(atspi, probe):
    pyatspi, pump = atspi
    editor = find_editor(pyatspi, probe)
    events = []
    listener = lambda event: events.append((event.type, event.detail1))
    pyatspi.Registry.registerEventListener(listener, "object:text-caret-moved")
    try:
        assert probe.send("caret 0 5") == "ok"
        wait_for(lambda: editor.queryText().caretOffset == 5, "the caret at offset 5")
        wait_for(lambda: ("object:text-caret-moved", 5) in events, "a caret event for offset 5", pump=pump)
    finally:
        pyatspi.Registry.deregisterEventListener(listener, "object:text-caret-moved")


def test_typed_text_is_read_back_and_announced(atspi, probe):
    pyatspi, pump = atspi
    editor = find_editor(pyatspi, probe)
    events = []
    listener = lambda event: events.append((event.type, event.detail1, event.any_data))
    pyatspi.Registry.registerEventListener(listener, "object:text-changed:insert")
    try:
        assert probe.send("caret 0 5") == "ok"
        assert probe.send("type XY") == "ok"
        wait_for(lambda: text_of(editor) == "firstXY line\nsecond line", "the typed text")
        wait_for(lambda: any(e[0] == "object:text-changed:insert" and e[1] == 5 for e in events),
                 "an insert event at offset 5", pump=pump)
    finally:
        pyatspi.Registry.deregisterEventListener(listener, "object:text-changed:insert")


def test_selection_and_lines(atspi, probe):
    pyatspi, _ = atspi
    editor = find_editor(pyatspi, probe)
    assert probe.send("select 0 6 1 6") == "ok"
    text = editor.queryText()
    wait_for(lambda: text.getNSelections() == 1, "one selection")
    assert text.getSelection(0) == (6, len("first line\n") + 6)
    line, start, end = text.getTextAtOffset(len("first line\n") + 2, pyatspi.TEXT_BOUNDARY_LINE_START)
    assert (line, start) == ("second line", len("first line\n"))


def test_wrapped_rows_are_lines(atspi, probe):
    pyatspi, _ = atspi
    editor = find_editor(pyatspi, probe)
    assert probe.send("wrap 7") == "ok"
    text = editor.queryText()
    # "second line" breaks after its blank: "second " and "line".
    offset = len("first line\nsecond ") + 1
    wait_for(lambda: text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)[0] == "line",
             "the wrapped row as a line")


def test_client_edits_and_caret_go_to_the_control(atspi, probe):
    pyatspi, _ = atspi
    editor = find_editor(pyatspi, probe)
    editor.queryText().setCaretOffset(2)
    wait_for(lambda: editor.queryText().caretOffset == 2, "the caret set by the client")
    editor.queryEditableText().insertText(0, "Z", 1)
    wait_for(lambda: probe.send("text") == "Zfirst line|second line", "the client's insertion in the control")
    editor.queryEditableText().deleteText(0, 1)
    wait_for(lambda: probe.send("text") == "first line|second line", "the client's deletion in the control")
