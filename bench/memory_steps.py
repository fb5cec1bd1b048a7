"""Finds, for a huge pasted order, the least address-space limit (as `ulimit -v` sets it) at
which each step a user takes is done: the paste, Enter until the result box shows, and Ctrl+C
in the box; and the program's peak resident size after each step without a limit. Run by
memory_steps.sh inside a private D-Bus session on X or on weston; a screen reader's view of the
program (AT-SPI) tells what the field holds and which box is up."""
import os
import resource
import subprocess
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tests",
                                "support"))
from atspiclient import (application_of, children, enable_accessibility, find_all,  # noqa: E402
                         key, poll, pump)

PROGRAM = os.environ["VELMORA_PROGRAM"]
PLATFORM = os.environ["VELMORA_PLATFORM"]  # xcb or wayland
MICE = int(os.environ.get("VELMORA_MICE", "10000000"))
TIMEOUT = 90.0
STEPS = ("paste", "command", "copy")


def wait_for(condition, timeout=TIMEOUT):
    """Returns condition()'s first true value, or None after timeout seconds: a step not done
    in time is a result here, not a failure."""
    return poll(condition, timeout)


def status_kib(pid, field):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def report_size(mice):
    return sum(19 + len(str(m)) for m in range(1, mice + 1))


def set_clipboard(data):
    if PLATFORM == "wayland":
        command = ["wl-copy", "--type", "text/plain;charset=utf-8"]
    else:
        command = ["xclip", "-selection", "clipboard", "-i"]
    subprocess.run(command, input=data, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=TIMEOUT)


def clipboard_size():
    """The bytes the clipboard's owner gives as text now, or None when none come."""
    if PLATFORM == "wayland":
        command = ["wl-paste", "--no-newline", "--type", "text/plain;charset=utf-8"]
    else:
        command = ["xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"]
    try:
        got = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return None
    return len(got.stdout) if got.returncode == 0 else None


def shared_memory_kib(pid):
    """What the process has mapped of shared memory files (the window buffers on Wayland)."""
    total = 0
    with open("/proc/%d/maps" % pid) as maps:
        for line in maps:
            fields = line.split()
            if len(fields) > 5 and (fields[5].startswith("/memfd:") or
                                    fields[5].startswith("/dev/shm") or
                                    fields[5] == "/SYSV00000000"):
                start, end = (int(x, 16) for x in fields[0].split("-"))
                total += (end - start) >> 10
    return total


class Run:
    """One start of the program under a limit, taken through the steps until one is not done."""

    def __init__(self, limit_mb):
        self.limit_mb = limit_mb
        env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8", LANGUAGE="",
                   QT_QPA_PLATFORM=PLATFORM)
        if PLATFORM == "wayland":
            env.pop("DISPLAY", None)
        limit = None
        if limit_mb:
            limit = lambda: resource.setrlimit(resource.RLIMIT_AS,
                                               (limit_mb << 20, resource.RLIM_INFINITY))
        self.process = subprocess.Popen([PROGRAM], env=env, preexec_fn=limit,
                                        stderr=subprocess.DEVNULL)
        self.app = wait_for(self.application, 30)

    def application(self):
        return application_of(self.process.pid)

    def alerts(self):
        return [c for c in children(self.app) if c.get_role_name() == "alert"]

    def told(self):
        return [b for b in self.alerts()
                if [label.get_name() for label in find_all(b, "label")] ==
                ["Nicht genügend Speicher."]]

    def result_box(self):
        boxes = [b for b in self.alerts() if find_all(b, "text")]
        return boxes[0] if boxes else None

    def step(self, act, done):
        act()
        outcome = wait_for(lambda: self.process.poll() is not None and "ended" or
                           self.told() and "told" or done() and "done")
        return outcome or "hung"

    def steps(self, order):
        """Yields (step, outcome, peak resident KiB) until a step is not done."""
        if not self.app:
            yield "start", "failed", 0
            return
        dialog = wait_for(lambda: next(
            (c for c in children(self.app) if c.get_role_name() == "dialog"), None))
        field = find_all(dialog, "text")[0]
        wait_for(lambda: Atspi.Text.get_character_count(field) == 0 and
                 field.get_state_set().contains(Atspi.StateType.FOCUSED))
        pump(0.3)
        pid = self.process.pid
        yield "start", "done", status_kib(pid, "VmHWM")
        self.mapped_at_start = status_kib(pid, "VmSize")
        outcome = self.step(lambda: key("ctrl+v"),
                            lambda: Atspi.Text.get_character_count(field) == len(order))
        yield "paste", outcome, status_kib(pid, "VmHWM")
        if outcome != "done":
            return
        outcome = self.step(lambda: key("Return"), self.result_box)
        yield "command", outcome, status_kib(pid, "VmHWM")
        if outcome != "done":
            return
        self.buffers = shared_memory_kib(pid)
        size = report_size(MICE)
        outcome = self.step(lambda: key("ctrl+c"), lambda: clipboard_size() == size)
        yield "copy", outcome, status_kib(pid, "VmHWM")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


def main():
    enable_accessibility()
    order = ",".join(map(str, range(1, MICE + 1))).encode()
    low, high, step_mb = (int(v) for v in os.environ.get("VELMORA_RANGE", "250,1500,10").split(","))
    tried = {}
    runs = []

    def outcomes(limit_mb):
        if limit_mb not in tried:
            set_clipboard(order)
            run = Run(limit_mb)
            if not limit_mb:
                runs.append(run)
            try:
                tried[limit_mb] = {s: (o, p) for s, o, p in run.steps(order)}
                if not limit_mb:
                    print("  mapped with the dialog up: %d MiB; shared memory with the box up: "
                          "%d KiB" % (getattr(run, "mapped_at_start", 0) >> 10,
                                      getattr(run, "buffers", 0)), file=sys.stderr)
            finally:
                run.stop()
            print("  %s MB: %s" % (limit_mb or "no limit", ", ".join(
                "%s %s (%d MiB)" % (s, o, p >> 10) for s, (o, p) in tried[limit_mb].items())),
                file=sys.stderr, flush=True)
        return tried[limit_mb]

    free = outcomes(0)
    least = {}
    start = low
    for name in STEPS:
        # The least limit on the grid at which the step is done, by halving: the steps come in
        # order, so a later step needs at least what an earlier one did.
        lo, hi = start, high
        if outcomes(hi).get(name, ("", 0))[0] != "done":
            least[name] = None
            continue
        while hi - lo > step_mb:
            mid = lo + (hi - lo) // 2 // step_mb * step_mb
            if outcomes(mid).get(name, ("", 0))[0] == "done":
                hi = mid
            else:
                lo = mid
        if outcomes(lo).get(name, ("", 0))[0] == "done":
            hi = lo
        least[name] = hi
        start = hi
    print("%s, %d mice" % (PLATFORM, MICE))
    # Limits are in MB of 2^20 bytes, as `ulimit -v` takes them in KiB. On Wayland a tight limit
    # leaves Qt's plugin without the EGL libraries it maps at the first window (about 170 MB,
    # which it loads to decide on drawing its own title bars), so a small order can be done
    # below what the program maps at a start without a limit.
    mapped = getattr(runs[0], "mapped_at_start", 0) >> 10 if runs else 0
    print("mapped with the dialog up: %d MB" % mapped)
    print("| step | least limit that works | above the unlimited start | peak RSS without a limit |")
    print("| --- | --- | --- | --- |")
    for name in STEPS:
        peak = free.get(name, ("", 0))[1]
        print("| %s | %s | %s | %d MiB |" % (
            name, "%d MB" % least[name] if least[name] else "none",
            "%d MB" % (least[name] - mapped) if least[name] else "", peak >> 10))


if __name__ == "__main__":
    main()
