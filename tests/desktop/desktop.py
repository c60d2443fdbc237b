#!/usr/bin/env python3
"""The installed client on a virtual X screen under openbox, as a person uses it.

Each case installs the build into a folder of its own, starts Xvfb with
openbox, the table server with its bots and the hall stand-in, which
launches the installed client. The case drives the client with real input
events (xdotool, through XTest) and reads what the window manager shows:
mapped or not (xwininfo), _NET_WM_STATE and WM_STATE (xprop), positions,
and screenshots of the screen (import).

    desktop.py --case NAME --build DIR --source DIR --geometry PROGRAM --artifacts DIR
    desktop.py --list      the cases CTest runs, each with its timeout
    desktop.py --case scale --screen WxH --dpi N [--qt-scale F] --factor K [--desktop weston] ...

The scale case runs one desktop scale of any screen (matrix.py runs them
all): Xft.dpi N, QT_SCALE_FACTOR F, and the whole pixel factor K that the
client must choose.

The rig is in rig.py, the desktops it runs on (Xvfb, its monitors, the
window managers, weston) in desktops.py, the X helpers in xscreen.py, the
picture checks in pictures.py, the steps the cases share in steps.py, and
the cases in the modules cases_*.py, each registered there with
common.case().

A failing case keeps its screenshots and logs under the artifacts folder
and prints where they are. It ends with a line "N passed, N failed".
"""

import argparse
import glob
import importlib
import os
import shutil
import sys

from common import CASES, CaseFailed, log
from rig import Desktop


def load_cases():
    """Every module cases_*.py beside this one registers its cases."""
    here = os.path.dirname(os.path.abspath(__file__))
    for path in sorted(glob.glob(os.path.join(here, "cases_*.py"))):
        importlib.import_module(os.path.splitext(os.path.basename(path))[0])


def main():
    load_cases()
    if sys.argv[1:] == ["--list"]:
        # For CMake: the cases CTest runs, each with its timeout.
        for name, (_, timeout, ctest) in sorted(CASES.items()):
            if ctest:
                print(name, timeout)
        return 0
    p = argparse.ArgumentParser()
    p.add_argument("--case", required=True, choices=sorted(CASES))
    for a in ("--build", "--source", "--geometry", "--artifacts"):
        p.add_argument(a, required=True)
    p.add_argument("--screen", default="1280x1024")
    p.add_argument("--dpi", type=int, default=96)
    p.add_argument("--qt-scale", type=float, default=None)
    p.add_argument("--factor", type=int, default=1)
    p.add_argument("--desktop", choices=("openbox", "fluxbox", "i3", "weston"), default="openbox")
    args = p.parse_args()
    for tool in ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "wmctrl", "import", "xrdb"):
        if not shutil.which(tool):
            print("%s is missing: scripts/install-deps installs it" % tool)
            print("0 passed, 1 failed")
            return 1
    name = args.case
    if name == "scale":
        name = "scale-%s-%d%s-%s" % (args.screen, args.dpi, "-x%g" % args.qt_scale if args.qt_scale else "",
                                     args.desktop)
    d = Desktop(args, name)
    shutil.rmtree(d.artifacts, ignore_errors=True)
    aborted = None
    try:
        CASES[args.case][0](d)
    except CaseFailed as e:
        aborted = str(e)
        # A check that failed says so itself; the rig's own stops count too.
        if aborted not in d.failures:
            d.failures.append(aborted)
    except Exception as e:
        d.failures.append("the case broke off: %r" % e)
        d.keep_evidence(repr(e))
        aborted = repr(e)
    finally:
        d.stop()
    if aborted:
        log("the case stopped at: " + aborted)
    if d.failures:
        d.keep_logs()
        log("failed checks:\n  " + "\n  ".join(d.failures))
    shutil.rmtree(d.tmp, ignore_errors=True)
    print("%d passed, %d failed" % (d.passed, len(d.failures)))
    return 1 if d.failures else 0


if __name__ == "__main__":
    sys.exit(main())
