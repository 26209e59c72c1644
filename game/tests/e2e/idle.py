"""Measures what programs cost while they wait for input and nothing happens, side by side:
CPU time and wake-ups over a stretch of idle time under Xvfb, with the pointer outside the
window. Each program runs alone on its own X server. Not a test: it prints figures.

CPU time is the scheduler's run time of every thread (/proc/<pid>/task/*/schedstat, in
nanoseconds, not the 10 ms ticks of /proc/<pid>/stat). Wake-ups are voluntary context
switches (/proc/<pid>/task/*/status): each time a thread went to sleep and was woken again.

Usage: idle.py <seconds> <working folder> <program> [<program> ...]
For the game the working folder holds options.ini and properties/ (data/ does); the toolkit
demo reads nothing, any folder will do.
"""

import glob
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "platform", "tests", "e2e"))
from xharness import XSession  # noqa: E402

SCREEN = (1024, 768)
OUTSIDE = (SCREEN[0] - 4, SCREEN[1] - 4)  # the windows are centred and far smaller


def counters(pid):
    """(run time in seconds, voluntary context switches of all threads, of the main thread,
    number of threads)"""
    run_ns, switches, main = 0, 0, 0
    tasks = glob.glob("/proc/%d/task/*" % pid)
    for task in tasks:
        with open(task + "/schedstat") as f:
            run_ns += int(f.read().split()[0])
        with open(task + "/status") as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches:"):
                    count = int(line.split()[1])
                    switches += count
                    if os.path.basename(task) == str(pid):
                        main = count
    return run_ns / 1e9, switches, main, len(tasks)


def idle_figures(pid, seconds):
    """CPU in % of one core, wake-ups per second (all threads, main thread), threads."""
    cpu0, all0, main0, _ = counters(pid)
    began = time.monotonic()
    time.sleep(seconds)
    cpu1, all1, main1, threads = counters(pid)
    wall = time.monotonic() - began
    return 100 * (cpu1 - cpu0) / wall, (all1 - all0) / wall, (main1 - main0) / wall, threads


def measure(program, folder, seconds):
    with XSession(*SCREEN) as x:
        x.move_pointer(*OUTSIDE)
        app = x.start([program], cwd=folder)
        app.wait_window(timeout=10)
        # Start-up is over once the window is mapped and its first frames are out.
        time.sleep(2.0)
        figures = idle_figures(app.proc.pid, seconds)
        app.close_request()
        app.wait_exit(5)
        return figures


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    seconds, folder = float(sys.argv[1]), sys.argv[2]
    print("idle %.0f s, pointer outside the window" % seconds)
    print("%-40s %12s %16s %16s %8s" % ("program", "CPU % core", "wake-ups/s", "main thread/s",
                                        "threads"))
    for program in sys.argv[3:]:
        cpu, wakeups, main_wakeups, threads = measure(os.path.abspath(program), folder, seconds)
        print("%-40s %12.3f %16.1f %16.1f %8d" % (program, cpu, wakeups, main_wakeups, threads))


if __name__ == "__main__":
    main()
