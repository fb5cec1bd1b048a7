"""Times a screen reader's usual calls on the order field through AT-SPI, with a pasted
ascending order of MICE mice: the count, the caret, the character, word and line at the caret
and at the middle, the text around the caret, a character's extents. Run by atspi_field.sh."""
import os
import statistics
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tests",
                                "support"))
from atspiclient import application_of, children, enable_accessibility, poll  # noqa: E402

warnings.filterwarnings("ignore", category=DeprecationWarning)

PROGRAM = sys.argv[1]
MICE = [int(m) for m in sys.argv[2:]] or [1000000, 10000000]
REPEATS = 50


def wait_for(what, condition, timeout=120):
    """Returns condition()'s first true value, or ends the run after timeout seconds."""
    value = poll(condition, timeout)
    if not value:
        raise SystemExit("%s did not happen within %d s" % (what, timeout))
    return value


def find_text(accessible):
    if accessible.get_role_name() == "text":
        return accessible
    for child in children(accessible):
        found = find_text(child)
        if found:
            return found
    return None


def measure(mice):
    order = ",".join(str(m) for m in range(1, mice + 1))
    env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8", QT_QPA_PLATFORM="xcb")
    process = subprocess.Popen([PROGRAM], env=env)
    try:
        app = wait_for("the program", lambda: application_of(process.pid))
        field = wait_for("the field", lambda: find_text(app))
        subprocess.run(["xclip", "-selection", "clipboard"], input=order.encode(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+a", "ctrl+v"], check=True)
        wait_for("the pasted order",
                 lambda: Atspi.Text.get_character_count(field) == len(order))
        Atspi.Text.set_caret_offset(field, len(order) // 2)
        wait_for("the caret", lambda: Atspi.Text.get_caret_offset(field) == len(order) // 2)
        caret = Atspi.Text.get_caret_offset(field)
        boundary = Atspi.TextBoundaryType
        screen = Atspi.CoordType.SCREEN
        calls = [
            ("count", lambda: Atspi.Text.get_character_count(field)),
            ("caret", lambda: Atspi.Text.get_caret_offset(field)),
            ("character", lambda: Atspi.Text.get_character_at_offset(field, caret)),
            ("char at", lambda: Atspi.Text.get_text_at_offset(field, caret, boundary.CHAR)),
            ("word at", lambda: Atspi.Text.get_text_at_offset(field, caret, boundary.WORD_START)),
            ("word before", lambda: Atspi.Text.get_text_before_offset(
                field, caret, boundary.WORD_START)),
            ("line at", lambda: Atspi.Text.get_text_at_offset(field, caret, boundary.LINE_START)),
            ("sentence at", lambda: Atspi.Text.get_text_at_offset(
                field, caret, boundary.SENTENCE_START)),
            ("word at end", lambda: Atspi.Text.get_text_at_offset(
                field, len(order), boundary.WORD_START)),
            ("line at start", lambda: Atspi.Text.get_text_at_offset(field, 0,
                                                                    boundary.LINE_START)),
            ("text around", lambda: Atspi.Text.get_text(field, caret - 40, caret + 40)),
            ("extents", lambda: Atspi.Text.get_character_extents(field, caret, screen)),
        ]
        for name, call in calls:
            times = []
            for _ in range(REPEATS):
                start = time.perf_counter()
                call()
                times.append((time.perf_counter() - start) * 1000)
            print("%9d %-14s median %7.3f ms  max %7.3f ms" %
                  (mice, name, statistics.median(times), max(times)), flush=True)
        line = Atspi.Text.get_text_at_offset(field, caret, boundary.LINE_START)
        print("%9d line at the caret: %d..%d (%d characters of %d)" %
              (mice, line.start_offset, line.end_offset, len(line.content), len(order)))
    finally:
        process.kill()
        process.wait()


# Qt's bridge starts when a screen reader is said to be running.
enable_accessibility()
Atspi.set_timeout(60000, -1)
for mice in MICE:
    measure(mice)
