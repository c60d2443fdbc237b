#!/usr/bin/env python3
"""The installed client on a virtual X screen under openbox, as a person uses it.

Each case installs the build into a folder of its own, starts Xvfb with
openbox, the table server with its bots and the hall stand-in, which
launches the installed client. The case drives the client with real input
events (xdotool, through XTest) and reads what the window manager shows:
mapped or not (xwininfo), _NET_WM_STATE and WM_STATE (xprop), positions,
and screenshots of the screen (import).

    desktop.py --case popups|boss|small|drag|look --build DIR --source DIR
               --geometry PROGRAM --artifacts DIR

The rig is in rig.py, the X helpers in xscreen.py, the picture checks in
pictures.py and the cases in cases.py.

A failing case keeps its screenshots and logs under the artifacts folder
and prints where they are. It ends with a line "N passed, N failed".
"""

import argparse
import shutil
import sys

from cases import CASES
from common import CaseFailed, log
from rig import Desktop


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--case", required=True, choices=sorted(CASES))
    p.add_argument("--build", required=True)
    p.add_argument("--source", required=True)
    p.add_argument("--geometry", required=True)
    p.add_argument("--artifacts", required=True)
    args = p.parse_args()
    for tool in ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "wmctrl", "import"):
        if not shutil.which(tool):
            print("%s is missing: scripts/install-deps installs it" % tool)
            print("0 passed, 1 failed")
            return 1
    d = Desktop(args, args.case)
    shutil.rmtree(d.artifacts, ignore_errors=True)
    aborted = None
    try:
        CASES[args.case](d)
    except CaseFailed as e:
        aborted = str(e)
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
