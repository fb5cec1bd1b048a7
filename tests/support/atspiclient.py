"""What a client on the AT-SPI bus needs to follow the program: letting the bus's messages in,
waiting for a condition, walking the tree of accessibles and turning the toolkit's bridge on.
Shared by the AT-SPI tests and the benchmarks; each says itself what a time-out means to it."""
import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402


def pump(seconds):
    """Lets D-Bus messages and events arrive for the given time, at least once."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def poll(condition, timeout):
    """Returns condition()'s first true value, letting messages in between the calls, or None
    when timeout seconds pass without one."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pump(0.02)
        try:
            value = condition()
        except GLib.Error:
            # An object looked at went away while it was asked, as a closing box does.
            continue
        if value:
            return value
    return None


def children(accessible):
    """The children that are still there; one may go while it is asked for."""
    found = (accessible.get_child_at_index(i) for i in range(accessible.get_child_count()))
    return [child for child in found if child is not None]


def find_all(accessible, role):
    """The accessible and its descendants that have the role, in the tree's order."""
    found = [accessible] if accessible.get_role_name() == role else []
    for child in children(accessible):
        found += find_all(child, role)
    return found


def application_of(pid):
    """The application on the bus that the process runs, or None while it has not joined."""
    for app in children(Atspi.get_desktop(0)):
        if app.get_process_id() == pid:
            return app
    return None


def key(keys):
    """Types the keys, as xdotool names them, into the window that has the keyboard."""
    subprocess.run(["xdotool", "key", "--clearmodifiers"] + keys.split(), check=True)


def enable_accessibility():
    """Sets the switch a screen reader sets, on which toolkits join the accessibility bus."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled",
                                         GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 5000, None)
