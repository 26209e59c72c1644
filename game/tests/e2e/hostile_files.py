"""Starts the real game under Xvfb with a hostile options.ini or language file in place of the
usual one and prints, for each, the time from start to the first complete board, the peak
resident memory of the process up to then (VmHWM), and the exit code after a close request.
Not a test: it prints figures. The hostile files are 200 MiB each (blank lines, 2-byte lines,
"k=v" lines) and a link to /proc/self/pagemap, a plain file with no practical end. They are
made in a scratch folder under /tmp and removed afterwards.

Usage: hostile_files.py <discgame> <data folder with options.ini and properties/>
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "platform", "tests", "e2e"))
from game_e2e import grab, hole  # noqa: E402
from xharness import XSession  # noqa: E402

SIZE = 200 << 20
HOLE, BAR = 0x505050, 0x101010
KINDS = {
    "blank lines": b"\n",
    "2-byte lines": b"a\n",
    "k=v lines": b"k=v\n",
}
TARGETS = ["options.ini", os.path.join("properties", "Language_en.properties")]


def make_file(path, line):
    block = line * ((1 << 20) // len(line))
    with open(path, "wb") as f:
        written = 0
        while written < SIZE:
            f.write(block)
            written += len(block)


def peak_resident_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def board_shown(shot):
    """Every hole of the empty board and both bars are painted."""
    if shot.get(0, 0) != BAR or shot.get(383, 479) != BAR:
        return False
    return all(shot.get(*hole(c, r)) == HOLE for c in range(1, 8) for r in range(1, 7))


def measure(session, game, folder):
    began = time.monotonic()
    app = session.start([game], cwd=folder)
    try:
        app.wait_window(timeout=30)
        while not board_shown(grab(app)):
            if time.monotonic() - began > 30:
                raise RuntimeError("no board within 30 s")
            time.sleep(0.01)
        shown = time.monotonic() - began
        peak = peak_resident_kib(app.proc.pid)
        app.close_request()
        code = app.wait_exit(timeout=5)
        return shown, peak, code
    finally:
        app.kill()


def main():
    game, data = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    scratch = tempfile.mkdtemp(prefix="hostile_files.")
    try:
        sources = {}
        for kind, line in KINDS.items():
            sources[kind] = os.path.join(scratch, kind.replace(" ", "_"))
            make_file(sources[kind], line)
        sources["link to /proc/self/pagemap"] = None
        print("%-40s %-28s %8s %10s %5s" % ("file", "content", "board s", "peak MiB", "exit"))
        with XSession(416, 512) as session:
            cases = [("(usual files)", None)] + [(t, k) for t in TARGETS for k in sources]
            for target, kind in cases:
                folder = os.path.join(scratch, "run")
                shutil.copytree(data, folder)
                if kind is not None:
                    path = os.path.join(folder, target)
                    os.remove(path)
                    if sources[kind] is None:
                        os.symlink("/proc/self/pagemap", path)
                    else:
                        os.link(sources[kind], path)
                shown, peak, code = measure(session, game, folder)
                print("%-40s %-28s %8.2f %10.1f %5d" % (target, kind or "-", shown, peak / 1024,
                                                       code), flush=True)
                shutil.rmtree(folder)
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
