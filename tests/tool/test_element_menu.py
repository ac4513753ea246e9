"""The shipped element menus are what scripts/make-element-menu writes from the dictionary, so
an element added to the dictionary without regenerating the menu is caught here."""
import subprocess
import sys
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "make-element-menu"


def test_shipped_element_menu_is_up_to_date():
    run = subprocess.run([sys.executable, str(SCRIPT), "--check"], capture_output=True, text=True)
    assert (run.returncode, run.stderr) == (0, "")
