#!/usr/bin/env python3
"""Guards the command's speed without a clock: callgrind counts the instructions and the
mispredicted conditional branches (its branch simulator's Bcm) of one run of RunStatistics on
10^6 mice, and each must stay within its budget per mouse.

Usage: check_counts.py RUN_STATISTICS COMPILER_ID COMPILER_VERSION

The counts depend on the code the compiler makes, so the budgets hold for the compiler they were
measured with; with another one the check is skipped (exit status 77) and says so.
"""

import os
import subprocess
import sys
import tempfile

MICE = 1_000_000

# Measured with GCC 12.2.0 (Debian 12), release build, valgrind 3.19; the same binary gives the
# same counts to within a few instructions and branches from run to run. Today's figures per
# mouse, and budgets about 3 % above them. Instructions alone do not show every slowdown: a
# mixed order played with a branch on whether mice go in costs fewer instructions but about
# eight times the mispredicted branches.
MEASURED_WITH = ("GNU", "12.2.0")
BUDGETS = {
    # shape: (instructions, mispredicted branches) per mouse
    "ascending": (100.0, 0.0421),  # today 97.09 and 0.0408
    "descending": (101.3, 0.0421),  # today 98.34 and 0.0409
    "random": (101.7, 0.0767),  # today 98.70 and 0.0745
}


def counts(program, shape, folder):
    out = os.path.join(folder, f"callgrind.{shape}")
    subprocess.run(
        ["valgrind", "--tool=callgrind", "--branch-sim=yes",
         "--toggle-collect=tally::RunStatistics*", f"--callgrind-out-file={out}",
         program, shape, str(MICE)],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120)
    events = totals = None
    with open(out, encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("events:"):
                events = line.split()[1:]
            elif line.startswith("totals:"):
                totals = [int(value) for value in line.split()[1:]]
    if events is None or totals is None:
        sys.exit(f"{out}: no events or totals line")
    found = dict(zip(events, totals))
    return found["Ir"], found["Bcm"]


def main():
    program, compiler_id, compiler_version = sys.argv[1:4]
    if (compiler_id, compiler_version) != MEASURED_WITH:
        print(f"budgets measured with {' '.join(MEASURED_WITH)}, "
              f"this build uses {compiler_id} {compiler_version}: skipped")
        return 77
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        for shape, (instruction_budget, branch_budget) in BUDGETS.items():
            instructions, mispredicted = counts(program, shape, folder)
            per_mouse = instructions / MICE
            branches_per_mouse = mispredicted / MICE
            print(f"{shape:10} {per_mouse:7.2f} instructions per mouse (budget "
                  f"{instruction_budget}), {branches_per_mouse:.4f} mispredicted branches "
                  f"per mouse (budget {branch_budget})")
            if per_mouse > instruction_budget or branches_per_mouse > branch_budget:
                print(f"{shape}: over budget", file=sys.stderr)
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
