#!/usr/bin/env python3
"""The scale case over every screen and desktop scale players have: each
screen at 96, 120, 144 and 192 dpi set as Xft.dpi, and at QT_SCALE_FACTOR
1.25, 1.5 and 2 over 96 dpi. Each run is desktop.py's scale case on a
screen of its own; it prints one line a run and the table at the end.

    matrix.py --build DIR --source DIR --geometry PROGRAM --artifacts DIR [--jobs N]

The whole factor each run expects: the largest not above the desktop's
(dpi / 96 times the user's factor) at which the small table, 800 x 600,
fits the screen in the client's pixels; 1 where none does.
"""

import argparse
import math
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

SCREENS = [(800, 600), (1024, 768), (1280, 720), (1280, 1024), (1366, 768), (1920, 1080), (2560, 1440)]
WAYS = [(96, None), (120, None), (144, None), (192, None), (96, 1.25), (96, 1.5), (96, 2.0)]


def expected_factor(screen, dpi, qt_scale):
    k = max(1, math.floor(dpi / 96 * (qt_scale or 1) + 1e-9))
    while k > 1 and (screen[0] // k < 800 or screen[1] // k < 600):
        k -= 1
    return k


def main():
    p = argparse.ArgumentParser()
    for a in ("--build", "--source", "--geometry", "--artifacts"):
        p.add_argument(a, required=True)
    p.add_argument("--jobs", type=int, default=3)
    args = p.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    runs = [(s, dpi, qs) for s in SCREENS for dpi, qs in WAYS]

    def run(item):
        screen, dpi, qs = item
        k = expected_factor(screen, dpi, qs)
        argv = [sys.executable, "-B", os.path.join(here, "desktop.py"), "--case", "scale",
                "--build", args.build, "--source", args.source, "--geometry", args.geometry,
                "--artifacts", args.artifacts, "--screen", "%dx%d" % screen, "--dpi", str(dpi),
                "--factor", str(k)]
        if qs:
            argv += ["--qt-scale", str(qs)]
        r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        out = r.stdout.decode(errors="replace")
        last = out.strip().splitlines()[-1] if out.strip() else "no output"
        name = "%dx%d %s" % (screen + ("%d dpi" % dpi if not qs else "x%g" % qs,))
        line = "%-24s factor %d  %s  %s" % (name, k, "ok    " if r.returncode == 0 else "FAILED", last)
        print(line, flush=True)
        if r.returncode != 0:
            print("\n".join("    " + l for l in out.splitlines() if l.startswith("FAILED") or "stopped" in l),
                  flush=True)
        return r.returncode == 0, line

    with ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(run, runs))
    print("\n".join(line for _, line in results))
    passed = sum(1 for ok, _ in results if ok)
    print("%d passed, %d failed" % (passed, len(results) - passed))
    return 0 if passed == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
