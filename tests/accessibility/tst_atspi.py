"""The program as a screen reader meets it: a client on the AT-SPI bus finds the controls, edits
the field, presses the button, reads and closes the box and listens for events."""
# Run by run_atspi.sh inside a private D-Bus session with an X server and a window manager.
import functools
import os
import resource
import signal
import subprocess
import sys
import time
import unittest
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from atspiclient import (application_of, children, enable_accessibility, find_all,  # noqa: E402
                         key, poll, pump)

# libatspi 2.46 marks the Action calls and the text by boundary deprecated, which Qt needs.
warnings.filterwarnings("ignore", category=DeprecationWarning)

PROGRAM = os.environ["VELMORA_PROGRAM"]
# The program's window system: "xcb", or "wayland" on a weston whose seat takes xdotool's keys.
PLATFORM = os.environ.get("VELMORA_PLATFORM", "xcb")
# Reading the clipboard, and the kinds of data it offers, on that window system.
PASTE = (["wl-paste", "--no-newline"] if PLATFORM == "wayland" else
         ["xclip", "-selection", "clipboard", "-o"])
TARGETS = (["wl-paste", "--list-types"] if PLATFORM == "wayland" else
           ["xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"])
TIMEOUT = 10.0


def wait_for(what, condition):
    """Returns condition()'s first true value, or fails the test after TIMEOUT seconds."""
    value = poll(condition, TIMEOUT)
    if not value:
        raise AssertionError("%s did not happen within %.0f s" % (what, TIMEOUT))
    return value


def states(accessible):
    return {state.value_nick for state in accessible.get_state_set().get_states()}


def find(accessible, role):
    found = find_all(accessible, role)
    if len(found) != 1:
        raise AssertionError("%d accessibles with role %r, expected one" % (len(found), role))
    return found[0]


def text_of(accessible):
    return Atspi.Text.get_text(accessible, 0, -1)


def relation_targets(accessible, relation_type):
    return [relation.get_target(i)
            for relation in accessible.get_relation_set()
            if relation.get_relation_type() == relation_type
            for i in range(relation.get_n_targets())]


class Program(unittest.TestCase):
    """One start of the program per test, found on the bus by its process."""

    # The events a test class listens for. The program sends only what some client listens
    # for, and a text-changed event carries the text, which for a huge paste is huge.
    LISTENED = ()

    @classmethod
    def setUpClass(cls):
        cls.events = []
        cls.listener = Atspi.EventListener.new(cls.on_event)
        for kind in cls.LISTENED:
            cls.listener.register(kind)

    @classmethod
    def tearDownClass(cls):
        for kind in cls.LISTENED:
            cls.listener.deregister(kind)

    @classmethod
    def on_event(cls, event):
        cls.events.append((event.type, event.detail1, event.detail2, event.source))

    def setUp(self):
        self.start()

    def start(self, address_limit=None):
        """Starts the program, under an address-space limit in bytes if one is given, as
        `ulimit -v` sets it, and waits for its dialog with the focus in the field."""
        env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8", LANGUAGE="",
                   QT_QPA_PLATFORM=PLATFORM)
        if PLATFORM == "wayland":
            # Nothing to fall back on: the X server is only weston's.
            env.pop("DISPLAY", None)
        limit = None
        if address_limit is not None:
            limit = lambda: resource.setrlimit(resource.RLIMIT_AS,
                                               (address_limit, resource.RLIM_INFINITY))
        self.process = subprocess.Popen([PROGRAM], env=env, preexec_fn=limit)
        self.addCleanup(self.stop)
        self.app = wait_for("the program on the bus", self.application)
        self.dialog = wait_for("the dialog", lambda: next(
            (c for c in children(self.app) if c.get_role_name() == "dialog"), None))
        self.field = find(self.dialog, "text")
        self.button = find(self.dialog, "push button")
        wait_for("focus in the field", lambda: "focused" in states(self.field))
        pump(0.2)
        self.events.clear()

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()

    def application(self):
        return application_of(self.process.pid)

    def events_of(self, kind):
        return [(a, b) for (k, a, b, source) in self.events
                if k.startswith(kind) and source == self.field]

    def paste_order(self, text):
        """Puts text on the clipboard and pastes it over the field's text, as a user does."""
        # xclip stays behind to hand out the text; it must not hold on to our output.
        subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        key("ctrl+a ctrl+v")
        wait_for("the text %r" % text[:20], lambda: text_of(self.field) == text)

    def press_statistics(self):
        """Presses the button as a screen reader does and returns the box that opens."""
        self.assertEqual(Atspi.Action.get_action_name(self.button, 0), "Press")
        Atspi.Action.do_action(self.button, 0)
        return wait_for("the result box", lambda: next(
            (c for c in children(self.app) if c.get_role_name() == "alert"), None))

    def close_box(self, box):
        ok = find(box, "push button")
        self.assertEqual(ok.get_name(), "OK")
        Atspi.Action.do_action(ok, 0)
        wait_for("the box to close", lambda: all(
            c.get_role_name() != "alert" for c in children(self.app)))
        wait_for("focus back in the field", lambda: "focused" in states(self.field))


class Controls(Program):
    def test_names_roles_and_states(self):
        # The program by its own name, as its boxes are captioned, not by its desktop entry's id.
        self.assertEqual(self.app.get_name(), os.path.basename(PROGRAM))
        self.assertEqual(self.dialog.get_name(), "Velmora")
        self.assertEqual(self.field.get_name(), "Ankunftsreihenfolge:")
        self.assertLessEqual({"editable", "focusable", "focused", "enabled"}, states(self.field))
        self.assertEqual(self.button.get_name(), "Statistik")
        self.assertIn("is-default", states(self.button))
        self.assertEqual(Atspi.Action.get_key_binding(self.button, 0), "Alt+S")

    def test_label_and_field_point_at_each_other(self):
        label = find(self.dialog, "label")
        self.assertEqual(label.get_name(), "Ankunftsreihenfolge:")
        self.assertEqual(relation_targets(self.field, Atspi.RelationType.LABELLED_BY), [label])
        self.assertEqual(relation_targets(label, Atspi.RelationType.LABEL_FOR), [self.field])


class Editing(Program):
    LISTENED = ("object:text-caret-moved", "object:text-changed")

    def test_editable_text_changes_the_field(self):
        # (what the client does, the text after it)
        steps = [
            ("set", lambda: Atspi.EditableText.set_text_contents(self.field, "2,3,1"), "2,3,1"),
            ("insert", lambda: Atspi.EditableText.insert_text(self.field, 5, ",4", 2), "2,3,1,4"),
            ("delete", lambda: Atspi.EditableText.delete_text(self.field, 0, 2), "3,1,4"),
            ("insert at start", lambda: Atspi.EditableText.insert_text(self.field, 0, "2,", 2),
             "2,3,1,4"),
        ]
        for name, step, expected in steps:
            with self.subTest(name):
                self.assertTrue(step())
                wait_for("%s giving %r" % (name, expected),
                         lambda: text_of(self.field) == expected)

    def test_typing_reports_text_and_caret(self):
        subprocess.run(["xdotool", "type", "--delay", "30", "2,3,1"], check=True)
        wait_for("five caret moves", lambda: len(self.events_of("object:text-caret-moved")) >= 5)
        pump(0.3)
        self.assertEqual(text_of(self.field), "2,3,1")
        self.assertEqual([a for a, _ in self.events_of("object:text-caret-moved")],
                         [1, 2, 3, 4, 5])
        self.assertEqual(self.events_of("object:text-changed:insert"),
                         [(0, 1), (1, 1), (2, 1), (3, 1), (4, 1)])
        self.assertEqual(Atspi.Text.get_caret_offset(self.field), 5)

    def test_caret_moves_on_keys_and_by_the_client(self):
        self.paste_order("2,3,1")
        self.events.clear()
        key("Home")
        wait_for("a caret move to 0",
                 lambda: (0, 0) in [(a, 0) for a, _ in self.events_of("object:text-caret-moved")])
        self.assertTrue(Atspi.Text.set_caret_offset(self.field, 3))
        wait_for("the caret at 3", lambda: Atspi.Text.get_caret_offset(self.field) == 3)
        self.assertTrue(Atspi.Text.set_selection(self.field, 0, 1, 4))
        wait_for("a selection", lambda: Atspi.Text.get_n_selections(self.field) == 1)
        selection = Atspi.Text.get_selection(self.field, 0)
        self.assertEqual((selection.start_offset, selection.end_offset), (1, 4))

    def test_offset_at_each_character_is_that_character(self):
        self.paste_order("2,3,1")
        screen = Atspi.CoordType.SCREEN
        for offset in range(5):
            box = Atspi.Text.get_character_extents(self.field, offset, screen)
            with self.subTest(offset=offset):
                self.assertGreater(box.width, 0)
                # Its left edge, its middle and its right half all belong to the character,
                # not to the position between characters that is nearest.
                for x in (box.x, box.x + box.width // 2, box.x + box.width - 1):
                    self.assertEqual(Atspi.Text.get_offset_at_point(
                        self.field, x, box.y + box.height // 2, screen), offset)


class Reading(Program):
    def test_pieces_at_the_edges_answer(self):
        # The queries that once kept the program busy for good: the word and the sentence at
        # the end of the text, and the word at the start of a text that begins with a flag,
        # a right-to-left mark or embedding. Each answers within libatspi's time limit and
        # the program goes on answering. Offsets count UTF-16 units, as Qt hands them out.
        boundary = Atspi.TextBoundaryType
        cases = [
            ("2,3,1", 5, boundary.WORD_START, ("", 5, 5)),
            ("2,3,1", 5, boundary.SENTENCE_START, ("", 5, 5)),
            ("2,3,1", 4, boundary.WORD_START, ("2,3,1", 0, 5)),
            ("\U0001F1E9\U0001F1EA,2", 0, boundary.WORD_START, ("\U0001F1E9\U0001F1EA,", 0, 5)),
            ("\u200f2,3", 0, boundary.WORD_START, ("\u200f", 0, 1)),
            ("\u202b2,3\u202c", 0, boundary.WORD_START, ("\u202b", 0, 1)),
        ]
        for text, offset, kind, expected in cases:
            with self.subTest(text=text, offset=offset, kind=kind.value_nick):
                self.paste_order(text)
                piece = Atspi.Text.get_text_at_offset(self.field, offset, kind)
                self.assertEqual((piece.content, piece.start_offset, piece.end_offset), expected)
                self.assertEqual(Atspi.Text.get_caret_offset(self.field),
                                 Atspi.Text.get_character_count(self.field))
        key("Escape")
        self.assertEqual(self.process.wait(timeout=TIMEOUT), 0)


class ResultBox(Program):
    LISTENED = ("object:text-caret-moved",)

    def test_box_is_an_alert_with_the_report(self):
        self.paste_order("2,3,1")
        box = self.press_statistics()
        # Boxes carry the program's name, which is its file's name.
        self.assertEqual(box.get_name(), os.path.basename(PROGRAM))
        texts = [label.get_name() for label in find_all(box, "label")]
        self.assertIn("Maus 1 gewann 0mal.\nMaus 2 gewann 2mal.\nMaus 3 gewann 1mal.\n", texts)
        self.close_box(box)
        self.assertEqual(text_of(self.field), "2,3,1")

    def test_long_report_is_read_line_by_line(self):
        mice = 2000
        self.paste_order(",".join(str(m) for m in range(1, mice + 1)))
        box = self.press_statistics()
        report = find(box, "text")
        self.assertIn("read-only", states(report))
        self.assertNotIn("editable", states(report))
        self.assertEqual(report.get_name(), os.path.basename(PROGRAM))
        # No object per line: the lines are read from the one text, as a screen reader walks it.
        self.assertEqual(find_all(box, "list item"), [])
        count = Atspi.Text.get_character_count(report)
        lines = []
        offset = 0
        while offset < count:
            # Qt answers the older call by boundary, not the one by granularity.
            line = Atspi.Text.get_text_at_offset(report, offset,
                                                 Atspi.TextBoundaryType.LINE_START)
            self.assertEqual(line.start_offset, offset)
            lines.append(line.content)
            offset = line.end_offset
        self.assertEqual(lines, ["Maus 1 gewann 1mal.\n"] +
                         ["Maus %d gewann 1mal.\n" % m for m in range(2, mice)] +
                         ["Maus %d gewann 0mal.\n" % mice])
        # The caret stands at the first line in sight and follows the view down.
        self.assertEqual(Atspi.Text.get_caret_offset(report), 0)
        key("Tab")
        wait_for("focus in the report", lambda: "focused" in states(report))
        key("ctrl+End")
        last = count - len(lines[-1])
        wait_for("the caret on the last page",
                 lambda: Atspi.Text.get_caret_offset(report) > last // 2)
        # The screen reader is told where the caret went, to read the line there.
        caret = Atspi.Text.get_caret_offset(report)
        wait_for("the caret's move told", lambda: any(
            kind == "object:text-caret-moved" and source == report and offset == caret
            for kind, offset, _, source in self.events))
        self.close_box(box)

    def open_long_report(self, mice=2000):
        """Opens the box of the report on the ascending order of mice and returns the box and
        its text, with the keyboard in the text."""
        self.paste_order(",".join(str(m) for m in range(1, mice + 1)))
        box = self.press_statistics()
        report = find(box, "text")
        key("Tab")
        wait_for("focus in the report", lambda: "focused" in states(report))
        return box, report

    def line_starts(self, report):
        """The offsets at which the report's lines start, read as a screen reader reads them."""
        starts = []
        offset = 0
        count = Atspi.Text.get_character_count(report)
        while offset < count:
            starts.append(offset)
            offset = Atspi.Text.get_text_at_offset(
                report, offset, Atspi.TextBoundaryType.LINE_START).end_offset
        return starts

    def lines_in_sight(self, report, starts):
        """The lines (from 0) shown whole inside the report's place on the screen."""
        screen = Atspi.CoordType.SCREEN
        area = Atspi.Component.get_extents(report, screen)
        caret = Atspi.Text.get_caret_offset(report)
        first = starts.index(caret)
        shown = []
        for line in range(first, min(first + 200, len(starts))):
            box = Atspi.Text.get_character_extents(report, starts[line], screen)
            if box.y + box.height > area.y + area.height:
                break
            shown.append(line)
        return shown

    def test_long_report_caret_follows_every_scroll(self):
        box, report = self.open_long_report()
        starts = self.line_starts(report)
        # Each way through the lines, from where the one before left the view; the caret
        # stands at the start of the first line in sight, and the reader is told so.
        for name, keys in [("down", "Down"), ("page down", "Next"), ("down again", "Down"),
                           ("up", "Up"), ("end", "End"), ("page up", "Prior"),
                           ("home", "Home")]:
            with self.subTest(name):
                before = Atspi.Text.get_caret_offset(report)
                self.events.clear()
                key(keys)
                wait_for("the caret to move on %s" % name,
                         lambda: Atspi.Text.get_caret_offset(report) != before)
                caret = Atspi.Text.get_caret_offset(report)
                self.assertIn(caret, starts)
                wait_for("the move on %s told" % name, lambda: any(
                    kind == "object:text-caret-moved" and source == report and offset == caret
                    for kind, offset, _, source in self.events))
        self.assertEqual(Atspi.Text.get_caret_offset(report), 0)
        self.close_box(box)

    def test_long_report_line_just_outside_the_view(self):
        box, report = self.open_long_report()
        starts = self.line_starts(report)
        Atspi.Text.set_caret_offset(report, starts[500])
        wait_for("line 501 at the top", lambda: Atspi.Text.get_caret_offset(report) == starts[500])
        shown = self.lines_in_sight(report, starts)
        self.assertGreater(len(shown), 2)
        self.assertEqual(shown[0], 500)
        screen = Atspi.CoordType.SCREEN
        area = Atspi.Component.get_extents(report, screen)
        # A caret put on the last line in sight leaves the view where it is ...
        self.assertTrue(Atspi.Text.set_caret_offset(report, starts[shown[-1]] + 1))
        pump(0.3)
        self.assertEqual(Atspi.Text.get_caret_offset(report), starts[500])
        # ... while the line below it is not in sight: no point of the view shows it, and the
        # caret put there brings it to the top.
        below = Atspi.Text.get_character_extents(report, starts[shown[-1] + 1], screen)
        self.assertGreaterEqual(below.y, area.y + area.height - below.height)
        self.assertNotIn(Atspi.Text.get_offset_at_point(
            report, below.x + 1, area.y + area.height, screen),
            range(starts[shown[-1] + 1], starts[shown[-1] + 2]))
        self.assertTrue(Atspi.Text.set_caret_offset(report, starts[shown[-1] + 1]))
        wait_for("the line below at the top",
                 lambda: Atspi.Text.get_caret_offset(report) == starts[shown[-1] + 1])
        # The one above the first in sight comes to the top as well.
        top = shown[-1] + 1
        self.assertTrue(Atspi.Text.set_caret_offset(report, starts[top - 1] + 2))
        wait_for("the line above at the top",
                 lambda: Atspi.Text.get_caret_offset(report) == starts[top - 1])
        self.close_box(box)

    def test_long_report_character_at_a_point(self):
        box, report = self.open_long_report()
        starts = self.line_starts(report)
        screen = Atspi.CoordType.SCREEN
        shown = self.lines_in_sight(report, starts)
        # The first and last character of the first and the last line in sight: both halves of
        # each are that character, the room left of the text is no character.
        for line in (shown[0], shown[-1]):
            text = Atspi.Text.get_text(report, starts[line], starts[line + 1] - 1)
            for column in (0, 5, len(text) - 1):
                offset = starts[line] + column
                place = Atspi.Text.get_character_extents(report, offset, screen)
                with self.subTest(line=line, column=column):
                    self.assertGreater(place.width, 1)
                    y = place.y + place.height // 2
                    for x in (place.x, place.x + place.width // 2 - 1,
                              place.x + place.width // 2, place.x + place.width - 1):
                        self.assertEqual(
                            Atspi.Text.get_offset_at_point(report, x, y, screen), offset)
                    if column == 0:
                        self.assertEqual(
                            Atspi.Text.get_offset_at_point(report, place.x - 1, y, screen), -1)
                    else:
                        self.assertEqual(
                            Atspi.Text.get_offset_at_point(report, place.x - 1, y, screen),
                            offset - 1)
        self.close_box(box)

    def test_escape_ends_the_program(self):
        key("Escape")
        self.assertEqual(self.process.wait(timeout=TIMEOUT), 0)


class KeyListener(Program):
    """A screen reader with key commands listens for every key; the program holds each key back
    until the listener has answered whether it keeps it. A key still on its way when a window
    closes must not be lost, nor keep the program from ending."""

    # Qt hands keys to key listeners only while some client listens for events too, as a
    # screen reader does.
    LISTENED = ("object:text-caret-moved",)

    # Each row: its name, then for a key release the seconds the listener takes to answer and
    # whether it keeps the key. Presses are answered at once and never kept.
    RELEASES = [
        ("answered late", 0.05, False),
        ("answered after the bridge's time-out", 0.3, False),
        ("kept by the listener", 0, True),
    ]

    def listen(self, delay, keep):
        self.heard = []

        def answer(event, *_):
            self.heard.append((event.type, event.event_string))
            if event.type == Atspi.EventType.KEY_RELEASED_EVENT:
                time.sleep(delay)
                return keep
            return False

        # Kept, as it must live as long as it is registered. The registry answers False even
        # when it took the listener, so what it heard is checked instead.
        self.listener = Atspi.DeviceListener.new(answer)
        mask = (1 << Atspi.KeyEventType.PRESSED) | (1 << Atspi.KeyEventType.RELEASED)
        Atspi.register_keystroke_listener(
            self.listener, None, 0, mask,
            Atspi.KeyListenerSyncType.SYNCHRONOUS | Atspi.KeyListenerSyncType.CANCONSUME)
        self.addCleanup(Atspi.deregister_keystroke_listener, self.listener, None, 0, mask)

    def end_with_escape(self):
        """Presses Esc in the dialog, answers the listener's calls meanwhile, and checks that
        the program ends well: under the leak checker, that nothing was left allocated."""
        del self.heard[:]
        key("Escape")
        wait_for("the program to end", lambda: self.process.poll() is not None)
        self.assertEqual(self.process.returncode, 0)
        self.assertEqual(self.heard, [(Atspi.EventType.KEY_PRESSED_EVENT, "Escape"),
                                      (Atspi.EventType.KEY_RELEASED_EVENT, "Escape")])

    def for_each_row(self, steps):
        """Runs steps once per row, each time with a program of its own that they end."""
        for i, (name, delay, keep) in enumerate(self.RELEASES):
            with self.subTest(name):
                try:
                    if i:
                        self.start()
                    self.listen(delay, keep)
                    steps()
                finally:
                    self.doCleanups()

    def test_escape_ends_the_program(self):
        self.for_each_row(self.end_with_escape)

    def test_escape_closes_the_box(self):
        def close_box_and_end():
            self.paste_order("2,3,1")
            self.press_statistics()
            key("Escape")
            wait_for("the box to close", lambda: all(
                c.get_role_name() != "alert" for c in children(self.app)))
            wait_for("focus back in the field", lambda: "focused" in states(self.field))
            self.end_with_escape()

        self.for_each_row(close_box_and_end)


@functools.lru_cache(maxsize=None)
def ascending(mice):
    """The order "1,2,...,mice"."""
    return ",".join(map(str, range(1, mice + 1)))


def address_space(pid):
    """What the process has mapped now, in bytes."""
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmSize:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no VmSize for process %d" % pid)


class OutOfMemory(Program):
    """Memory running out in the middle of an edit or a copy, made to happen by an address-space
    limit on the running program: the user is told, and the program and its field go on."""

    def setUp(self):
        # AddressSanitizer's operator new cannot throw: where memory runs out it ends the
        # program with its report, so the field's own allocations never reach the handlers.
        if os.environ.get("VELMORA_SWEEP", "1") == "0":
            self.skipTest("the program is built with AddressSanitizer")
        super().setUp()

    def limit_memory(self, room):
        """Lets the program map only room bytes more than it has now."""
        limit = address_space(self.process.pid) + room
        resource.prlimit(self.process.pid, resource.RLIMIT_AS, (limit, resource.RLIM_INFINITY))

    def lift_limit(self):
        resource.prlimit(self.process.pid, resource.RLIMIT_AS,
                         (resource.RLIM_INFINITY, resource.RLIM_INFINITY))

    def expect_out_of_memory(self, keys):
        """Presses keys and closes the box that says memory ran out."""
        key(keys)
        boxes = lambda: [c for c in children(self.app) if c.get_role_name() == "alert"]
        box = wait_for("the out-of-memory box", lambda: boxes() and boxes()[0])
        self.assertEqual([label.get_name() for label in find_all(box, "label")],
                         ["Nicht genügend Speicher."])
        Atspi.Action.do_action(find(box, "push button"), 0)
        wait_for("the box to close", lambda: not boxes())
        self.assertIsNone(self.process.poll())

    def characters(self):
        return Atspi.Text.get_character_count(self.field)

    def test_paste(self):
        order = ascending(10 ** 7)
        subprocess.run(["xclip", "-selection", "clipboard"], input=order.encode(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The pasted text as UTF-16 alone needs 158 MB.
        self.limit_memory(100 << 20)
        self.expect_out_of_memory("ctrl+v")
        self.assertEqual(self.characters(), 0)
        # The clipboard's owner may still be stuck in the transfer that was given up, so the
        # field is shown to go on by typing.
        self.lift_limit()
        subprocess.run(["xdotool", "type", "--delay", "30", "2,3,1"], check=True)
        wait_for("the typed order", lambda: text_of(self.field) == "2,3,1")

    def test_delete(self):
        order = ascending(10 ** 7)
        self.paste_order(order)
        self.limit_memory(100 << 20)
        # What is taken out is kept for undo: all but the first character needs 158 MB.
        key("Home Right shift+End")
        self.expect_out_of_memory("Delete")
        self.assertEqual(self.characters(), len(order))
        # The whole text is kept by sharing it, which needs no memory.
        key("ctrl+a Delete")
        wait_for("an empty field", lambda: self.characters() == 0)
        self.lift_limit()

    def test_primary_selection_of_a_huge_order(self):
        if PLATFORM == "wayland":
            self.skipTest("weston has no primary selection")
        order = ascending(10 ** 7)
        self.paste_order(order)
        # Selected with room for nothing like a copy of the selection.
        self.limit_memory(40 << 20)
        key("Home Right shift+End")
        wait_for("all but the first character selected", lambda: tuple(
            (lambda r: (r.start_offset, r.end_offset))(Atspi.Text.get_selection(self.field, 0))
        ) == (1, len(order)))
        # Asked for it with too little room to make the text, the program gives nothing and
        # goes on; with room for it in UTF-8 (79 MB) but not for a copy in UTF-16 (158 MB),
        # another program gets the whole selection.
        for room, whole in ((40, False), (120, True)):
            with self.subTest(room=room):
                self.limit_memory(room << 20)
                pasted = subprocess.run(["xclip", "-o", "-selection", "primary"],
                                        capture_output=True, timeout=60)
                self.assertIsNone(self.process.poll())
                if whole:
                    self.assertEqual(pasted.returncode, 0, pasted.stderr)
                    self.assertTrue(pasted.stdout == order[1:].encode(),
                                    "another program pasted %d bytes starting %r, not the %d "
                                    "selected" % (len(pasted.stdout), pasted.stdout[:20],
                                                  len(order) - 1))
                else:
                    self.assertNotEqual(pasted.stdout, order[1:].encode())
        self.lift_limit()
        self.assertEqual(self.characters(), len(order))


def resident_kib(pid, field):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise AssertionError("no %s for process %d" % (field, pid))


class ScreenReaderOnAHugeOrder(Program):
    """What a screen reader asks of the field when it comes to it, as Orca asks on focus, reads
    pieces of a huge edited order and never the whole of it, which would be a copy of 158 MB
    and as much again on its way over D-Bus."""

    LISTENED = ("focus:", "object:state-changed:focused", "object:text-caret-moved")

    def test_focus_reads_no_whole_copy(self):
        order = ascending(10 ** 7)
        self.paste_order(order)
        # Typed on, the text is the field's own block and no longer the pasted string, so a
        # whole value would have to be copied.
        key("End")
        subprocess.run(["xdotool", "type", "--delay", "30", ",1"], check=True)
        edited = order + ",1"
        wait_for("the typed end", lambda: Atspi.Text.get_character_count(self.field) ==
                 len(edited))
        pump(0.5)
        pid = self.process.pid
        # The peak resident size starts again from what the program holds now.
        with open("/proc/%d/clear_refs" % pid, "w") as clear:
            clear.write("5")
        before = resident_kib(pid, "VmRSS")
        key("Tab")
        wait_for("focus on the button", lambda: "focused" in states(self.button))
        key("shift+Tab")
        wait_for("focus back in the field", lambda: "focused" in states(self.field))
        pump(0.3)
        caret = Atspi.Text.get_caret_offset(self.field)
        answers = {
            "name": self.field.get_name(),
            "description": self.field.get_description(),
            "role": self.field.get_role_name(),
            "states": sorted(states(self.field)),
            "labelled by": [t.get_name() for t in relation_targets(
                self.field, Atspi.RelationType.LABELLED_BY)],
            "attributes": self.field.get_attributes(),
            "interfaces": self.field.get_interfaces(),
            "count": Atspi.Text.get_character_count(self.field),
            "caret": caret,
            "selections": Atspi.Text.get_n_selections(self.field),
        }
        for kind in (Atspi.TextBoundaryType.CHAR, Atspi.TextBoundaryType.WORD_START,
                     Atspi.TextBoundaryType.LINE_START):
            piece = Atspi.Text.get_text_before_offset(self.field, caret, kind)
            answers["before caret " + kind.value_nick] = piece.content[-20:]
        answers["text before caret"] = Atspi.Text.get_text(self.field, caret - 10, caret)
        peak = resident_kib(pid, "VmHWM")
        self.assertIsNone(self.process.poll())
        self.assertEqual(answers["name"], "Ankunftsreihenfolge:")
        self.assertEqual(answers["labelled by"], ["Ankunftsreihenfolge:"])
        self.assertEqual(answers["count"], len(edited))
        self.assertEqual(answers["caret"], len(edited))
        self.assertEqual(answers["text before caret"], edited[-10:])
        self.assertTrue(edited.endswith(answers["before caret char"]), answers)
        self.assertTrue(edited.endswith(answers["before caret word-start"]), answers)
        # A whole copy of the order in UTF-16 is 158 MB; the pieces are a few kilobytes.
        self.assertLess(peak - before, 40 << 10,
                        "the peak resident size grew by %d MiB: %r"
                        % ((peak - before) >> 10, answers))


def report_size(mice):
    """The characters of the report on an ascending order: "Maus i gewann 1mal.\n" for each
    mouse but the last, which wins 0 times."""
    return sum(19 + len(str(m)) for m in range(1, mice + 1))


class MemorySweep(Program):
    """A huge order taken through every step a user takes, under one address-space limit after
    another: each step is done or says that memory ran out, with the field as it was, and the
    program never ends on its own. The limits are rooms above what the program maps once its dialog is up,
    chosen around what each step needs; VELMORA_SWEEP_MB="450,500,..." runs absolute limits
    instead, set as the program starts, as `ulimit -v` does. After the next order Esc must end
    the program with status 0."""

    MICE = 10 ** 7
    # Rooms in MB above the program with its dialog up (about 110 MB mapped under X and on
    # Wayland), below, at and just above what each step needs: the paste about 280 (158 MB of
    # UTF-16 for the field and what the transfer holds), the command about 520 (its copy of the
    # text, the engine's tables and the 259 MB report), the copy about 725 (the report again, in
    # UTF-8), and room for all. On Wayland the smallest leave the out-of-memory box only the
    # memory that the program keeps back for it, from which its window's buffer is mapped, and
    # the next answer's box and the dialog's repaint only the same reserve, lent for each paint.
    # (Under X such a room can break the connection to the X server: the X library gives up the
    # connection when it finds no memory for what the server sends.)
    ROOMS = ((2, 5) if PLATFORM == "wayland" else ()) + (150, 270, 290, 400, 515, 530, 640, 720,
                                                         740, 1000)

    def setUp(self):
        if os.environ.get("VELMORA_SWEEP", "1") == "0":
            self.skipTest("the program is built with AddressSanitizer")

    def step(self, name, act, done):
        """Does act and waits until done() is true, or for the out-of-memory box, which is
        closed. Returns "done" or "told"; anything else fails the test."""
        act()
        boxes = lambda: [c for c in children(self.app) if c.get_role_name() == "alert"]
        told = lambda: [b for b in boxes()
                        if [label.get_name() for label in find_all(b, "label")] ==
                        ["Nicht genügend Speicher."]]
        outcome = wait_for(name, lambda: self.process.poll() is not None and "ended" or
                           told() and "told" or done() and "done")
        self.assertNotEqual(outcome, "ended", "the program ended in the step %s" % name)
        if outcome == "told":
            Atspi.Action.do_action(find(told()[0], "push button"), 0)
            wait_for("the out-of-memory box to close", lambda: not told())
        self.outcomes.append((name, outcome, peak_of(self.process.pid)))
        return outcome

    def result_box(self):
        box = [c for c in children(self.app) if c.get_role_name() == "alert"]
        return box[0] if box and find_all(box[0], "text") else None

    def run_order(self, limit):
        self.outcomes = []
        self.start(limit)
        order = ascending(self.MICE)
        characters = lambda: Atspi.Text.get_character_count(self.field)
        self.offer(order.encode())
        pasted = self.step("paste", lambda: key("ctrl+v"), lambda: characters() == len(order))
        if pasted == "told":
            self.assertEqual(characters(), 0)
        else:
            command = self.step("command", lambda: key("Return"), self.result_box)
            if command == "told":
                self.assertEqual(characters(), len(order))
            else:
                self.sweep_box(self.result_box())
            # One box for each Enter: after the out-of-memory box the command stops.
            self.assert_no_box()
            self.assertIsNone(self.process.poll())
            wait_for("focus back in the field", lambda: "focused" in states(self.field))
            before = characters()
            if self.step("delete", lambda: key("ctrl+a Delete"),
                         lambda: characters() == 0) == "told":
                self.assertEqual(characters(), before)
        # A compositor gives the keyboard back a moment after a box closes; keys before that
        # would go nowhere.
        wait_for("focus in the field", lambda: "focused" in states(self.field))
        self.step("next order", lambda: (subprocess.run(
            ["xdotool", "type", "--delay", "20", "2,3,1"], check=True), key("Return")),
            lambda: self.short_box("Maus 1 gewann 0mal.\nMaus 2 gewann 2mal.\n"
                                   "Maus 3 gewann 1mal.\n"))
        self.assert_no_box()
        self.assertIsNone(self.process.poll())
        # Esc ends the program normally however little room it had.
        wait_for("focus back in the field", lambda: "focused" in states(self.field))
        key("Escape")
        self.assertEqual(self.process.wait(timeout=TIMEOUT), 0)

    def assert_no_box(self):
        """No box is up, nor comes within half a second."""
        pump(0.5)
        self.assertEqual([c.get_name() for c in children(self.app) if c.get_role_name() == "alert"],
                         [])

    def short_box(self, text):
        for box in [c for c in children(self.app) if c.get_role_name() == "alert"]:
            if [label.get_name() for label in find_all(box, "label")] == [text]:
                Atspi.Action.do_action(find(box, "push button"), 0)
                return True
        return False

    def sweep_box(self, box):
        """Reads, scrolls, copies from and closes the box of the huge report."""
        report = find(box, "text")
        self.assertEqual(Atspi.Text.get_character_count(report), report_size(self.MICE))
        line = Atspi.Text.get_text_at_offset(report, 0, Atspi.TextBoundaryType.LINE_START)
        self.assertEqual(line.content, "Maus 1 gewann 1mal.\n")
        caret = lambda: Atspi.Text.get_caret_offset(report)
        self.step("scroll", lambda: key("Tab ctrl+End Prior"),
                  lambda: caret() > report_size(self.MICE) * 9 // 10)
        last = Atspi.Text.get_text_at_offset(report, report_size(self.MICE) - 1,
                                             Atspi.TextBoundaryType.LINE_START)
        self.assertEqual(last.content, "Maus %d gewann 0mal.\n" % self.MICE)
        self.offer(b"", focus=report)
        if self.step("copy", lambda: key("ctrl+c"), lambda: self.offers_text()) == "done":
            copied = subprocess.run(PASTE, stdout=subprocess.PIPE, check=True,
                                    timeout=TIMEOUT).stdout
            self.assertEqual(len(copied), report_size(self.MICE))
            self.assertTrue(copied.endswith(b"Maus %d gewann 0mal.\n" % self.MICE))
        wait_for("focus back in the box", lambda: "focused" in states(report))
        self.step("close", lambda: key("Return"), lambda: self.result_box() is None)

    def offers_text(self):
        # A program that does not answer the clipboard offers nothing, and the step's wait says so.
        return any(kind in ("UTF8_STRING", "text/plain") for kind in self.offered_kinds())

    def offer(self, data, focus=None):
        """Puts data on the clipboard as another program that keeps offering it; empty data
        leaves the clipboard with no text. focus is the program's object that has the keyboard,
        the field unless given."""
        if PLATFORM != "wayland":
            subprocess.run(["xclip", "-selection", "clipboard"], input=data, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=TIMEOUT)
            return
        # wl-copy hands the data out until another selection takes its place; something that is
        # no text stands for none.
        kind = "text/plain" if data else "application/x-nothing"
        copier = subprocess.Popen(["wl-copy", "--foreground", "--type", kind],
                                  stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (copier.kill(), copier.wait()))
        copier.stdin.write(data or b"-")
        copier.stdin.close()
        wait_for("the clipboard's offer", lambda: self.offered_kinds() == [kind] or
                 data and self.offers_text())
        # wl-copy takes the keyboard for a moment with a surface of its own, as Wayland lets
        # only a program with the keyboard set the selection; the keys must wait until weston
        # has given it back.
        pump(1.0)
        focus = focus or self.field
        wait_for("the keyboard back in the program", lambda: "focused" in states(focus))

    def offered_kinds(self):
        try:
            targets = subprocess.run(TARGETS, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            return []
        return targets.stdout.decode(errors="replace").split()

    def test_every_step_under_each_limit(self):
        absolute = os.environ.get("VELMORA_SWEEP_MB")
        if absolute:
            limits = [("%s MB" % mb, int(mb) << 20) for mb in absolute.split(",")]
        else:
            # The room is measured on a start without a limit.
            self.start()
            base = address_space(self.process.pid)
            self.stop()
            print("  %d MB mapped with the dialog up" % (base >> 20), file=sys.stderr)
            limits = [("%d MB room" % room, base + (room << 20)) for room in self.ROOMS]
        seen = {}
        for name, limit in limits:
            with self.subTest(name):
                try:
                    self.run_order(limit)
                finally:
                    self.stop()
                    seen[name] = {step: outcome for step, outcome, _ in self.outcomes}
                    print("  %s: %s" % (name, ", ".join(
                        "%s %s (peak %d MB)" % (step, outcome, peak >> 20)
                        for step, outcome, peak in self.outcomes)), file=sys.stderr)
        if not absolute:
            # The rooms reach each step's need: some run out in the paste, in the command and
            # in the copy, and the largest has room for every step.
            for step in ("paste", "command", "copy"):
                self.assertIn("told", [steps.get(step) for steps in seen.values()], step)
            self.assertEqual(set(seen[limits[-1][0]].values()), {"done"})

    # Rooms in KB left to the program as it answers a short order. Its box needs memory for
    # itself and, on Wayland, a new window buffer mapped for its first paint: below about
    # 600 KB the box itself finds none and memory running out is told instead; from there to
    # about 1100 KB only the buffer finds none, unless the program lends every window's paint
    # its out-of-memory reserve.
    ANSWER_ROOMS_KB = (512, 768, 1024, 1536)

    def test_answer_in_a_tight_room(self):
        if PLATFORM != "wayland":
            self.skipTest("an X server takes over the windows' buffers")
        for room in self.ANSWER_ROOMS_KB:
            with self.subTest("%d KB room" % room):
                self.outcomes = []
                self.start()
                try:
                    subprocess.run(["xdotool", "type", "--delay", "20", "2,3,1"], check=True)
                    wait_for("the typed order",
                             lambda: Atspi.Text.get_character_count(self.field) == 5)
                    resource.prlimit(self.process.pid, resource.RLIMIT_AS,
                                     (address_space(self.process.pid) + (room << 10),
                                      resource.RLIM_INFINITY))
                    outcome = self.step("answer", lambda: key("Return"), lambda: self.short_box(
                        "Maus 1 gewann 0mal.\nMaus 2 gewann 2mal.\nMaus 3 gewann 1mal.\n"))
                    print("  %d KB room: answer %s" % (room, outcome), file=sys.stderr)
                    self.assert_no_box()
                    self.assertIsNone(self.process.poll())
                finally:
                    self.stop()

    def test_drawing_threads_stay_after_an_idle_minute(self):
        """Qt fills large areas in its pool's threads and waits for them; the program starts
        them all at once, so that none has to be made when memory has run short, and they stay
        for its life. After an idle minute the command runs under a tight room."""
        self.start()
        # The pool makes one thread for each processor the program may run on.
        pool = len(os.sched_getaffinity(0))
        started = threads_of(self.process.pid)
        self.assertGreater(started, pool, "threads right after start")
        pump(IDLE_SECONDS)
        self.assertEqual(threads_of(self.process.pid), started, "threads after an idle minute")
        order = ascending(self.MICE)
        characters = lambda: Atspi.Text.get_character_count(self.field)
        self.outcomes = []
        self.offer(order.encode())
        self.step("paste", lambda: key("ctrl+v"), lambda: characters() == len(order))
        # Room for the paste and about what the command needs, where a thread that had to be
        # made now could not be.
        resource.prlimit(self.process.pid, resource.RLIMIT_AS,
                         (address_space(self.process.pid) + (420 << 20), resource.RLIM_INFINITY))
        if self.step("command", lambda: key("Return"), self.result_box) == "done":
            self.sweep_box(self.result_box())
        self.assertIsNone(self.process.poll())
        wait_for("focus back in the field", lambda: "focused" in states(self.field))
        key("Escape")
        self.assertEqual(self.process.wait(timeout=TIMEOUT), 0)


# How long the program is left idle before its threads are counted again.
IDLE_SECONDS = 60


def threads_of(pid):
    """The threads the process has now."""
    return len(os.listdir("/proc/%d/task" % pid))


def peak_of(pid):
    """The most the process has had mapped, in bytes."""
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmPeak:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


if __name__ == "__main__":
    enable_accessibility()
    # A hang anywhere ends the run instead of waiting for the outer time limit; a sweep by hand
    # gets time for each of its limits.
    signal.alarm(240 + 30 * len(os.environ.get("VELMORA_SWEEP_MB", "").split(",")))
    # No warnings option, so that the filter at the top stays as set.
    unittest.main(verbosity=2, warnings="")
