"""What selecting a huge pasted order with Shift+End costs the real program under X, and what it
costs when another program then pastes the primary selection: the peak and resident sizes after
each, the time each takes, and the least room above what the program has mapped (an
address-space limit set on the running program) at which another program still gets the whole
selection. Run by selection_memory.sh inside a private D-Bus session on X."""
import os
import resource
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tests",
                                "support"))
from atspiclient import (application_of, enable_accessibility, find_all, key,  # noqa: E402
                         poll, pump)

PROGRAM = os.environ["VELMORA_PROGRAM"]
MICE = int(os.environ.get("VELMORA_MICE", "10000000"))
TIMEOUT = 90.0


def wait_for(condition, timeout=TIMEOUT):
    """A step's condition, or None when it did not come within the time: a step not done."""
    return poll(condition, timeout)


def find(accessible, role):
    found = find_all(accessible, role)
    return found[0] if found else None


def status_kib(pid, field):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


class Run:
    """The program with the order pasted, all but its first character then selected."""

    def __init__(self, order):
        env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8", LANGUAGE="",
                   QT_QPA_PLATFORM="xcb")
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=order, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.process = subprocess.Popen([PROGRAM], env=env, stderr=subprocess.DEVNULL)
        self.pid = self.process.pid
        app = wait_for(lambda: application_of(self.pid), 30)
        self.field = find(app, "text")
        wait_for(lambda: self.field.get_state_set().contains(Atspi.StateType.FOCUSED))
        pump(0.3)
        key("ctrl+v")
        wait_for(lambda: Atspi.Text.get_character_count(self.field) == len(order))
        pump(0.5)

    def limit(self, room_mb):
        mapped = status_kib(self.pid, "VmSize") << 10
        resource.prlimit(self.pid, resource.RLIMIT_AS,
                         (mapped + (room_mb << 20), resource.RLIM_INFINITY))

    def select(self, size):
        began = time.monotonic()
        key("Home Right shift+End")
        selected = lambda: (lambda r: (r.start_offset, r.end_offset))(
            Atspi.Text.get_selection(self.field, 0)) == (1, size)
        wait_for(selected)
        return time.monotonic() - began

    def pasted_elsewhere(self):
        began = time.monotonic()
        try:
            got = subprocess.run(["xclip", "-o", "-selection", "primary"], capture_output=True,
                                 timeout=20)
        except subprocess.TimeoutExpired:
            return None, time.monotonic() - began
        return (got.stdout if got.returncode == 0 else None), time.monotonic() - began

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


def main():
    enable_accessibility()
    order = ",".join(map(str, range(1, MICE + 1))).encode()
    run = Run(order)
    try:
        pasted = (status_kib(run.pid, "VmHWM"), status_kib(run.pid, "VmRSS"))
        took = run.select(len(order))
        pump(0.5)
        selected = (status_kib(run.pid, "VmHWM"), status_kib(run.pid, "VmRSS"))
        got, read = run.pasted_elsewhere()
        pump(0.5)
        read_sizes = (status_kib(run.pid, "VmHWM"), status_kib(run.pid, "VmRSS"))
    finally:
        run.stop()
    print("%d mice, %d characters" % (MICE, len(order)))
    print("| after | peak RSS | RSS | time |")
    print("| --- | --- | --- | --- |")
    print("| paste | %d MiB | %d MiB | |" % (pasted[0] >> 10, pasted[1] >> 10))
    print("| Shift+End | %d MiB | %d MiB | %.2f s |" % (selected[0] >> 10, selected[1] >> 10, took))
    print("| xclip -o -selection primary (%s) | %d MiB | %d MiB | %.2f s |" % (
        "whole" if got == order[1:] else "NOT the selection", read_sizes[0] >> 10,
        read_sizes[1] >> 10, read))

    def whole_at(room_mb):
        run = Run(order)
        try:
            run.limit(room_mb)
            run.select(len(order))
            got, took = run.pasted_elsewhere()
            whole = run.process.poll() is None and got == order[1:]
            print("  %d MB of room: %s" % (room_mb, "whole" if whole else
                  "program ended" if run.process.poll() is not None else
                  "no answer within 20 s" if took >= 20 else "not the selection"),
                  file=sys.stderr, flush=True)
            return whole
        finally:
            run.stop()

    low, high, step = 0, 400, 10
    if not whole_at(high):
        print("another program does not get the selection with %d MB of room" % high)
        return
    while high - low > step:
        mid = low + (high - low) // 2 // step * step
        if whole_at(mid):
            high = mid
        else:
            low = mid
    print("least room above the mapped size at which another program gets the whole "
          "selection: %d MB (grid %d MB)" % (high, step))


if __name__ == "__main__":
    main()
