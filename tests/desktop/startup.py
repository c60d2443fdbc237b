#!/usr/bin/env python3
"""Both programs, built, started where they cannot draw: no display at all,
a Wayland desktop without Xwayland (a real weston), an X display that does
not answer, a platform the player named that Qt cannot start. Each ends with
its documented status and one line that names what is missing, no abort.

    startup.py --build DIR
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

LINE = "acct$key$127.0.0.1$1$here$0$$0$$$1$hall$table$"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True)
    args = p.parse_args()
    programs = [("tableclient", os.path.join(args.build, "src", "app", "tableclient"), [LINE], 2),
                ("hallstandin", os.path.join(args.build, "tools", "hall", "hallstandin"), ["--no-client"], 1)]
    if not shutil.which("weston"):
        print("weston is missing: scripts/install-deps installs it")
        print("0 passed, 1 failed")
        return 1
    tmp = tempfile.mkdtemp(prefix="startup-")
    runtime = os.path.join(tmp, "run")
    os.mkdir(runtime, 0o700)
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
    base["XDG_RUNTIME_DIR"] = runtime
    # A Wayland desktop without Xwayland.
    weston_log = os.path.join(tmp, "weston.log")
    weston = subprocess.Popen(["weston", "--no-config", "--backend=headless-backend.so", "--socket=wl-startup",
                               "--idle-time=0", "--log=" + weston_log], env=base,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    end = time.monotonic() + 30
    while not os.path.exists(os.path.join(runtime, "wl-startup")) and time.monotonic() < end:
        time.sleep(0.05)
    wayland = dict(base, WAYLAND_DISPLAY="wl-startup", XDG_SESSION_TYPE="wayland")
    cases = [
        ("no display", base, r"no display to draw on \(DISPLAY is not set\)$"),
        ("Wayland without Xwayland", wayland, r"no X display: this Wayland desktop runs no Xwayland"),
        ("an X display that does not answer", dict(base, DISPLAY=":65000"), r'the X display ":65000" does not answer$'),
        ("the player's QT_QPA_PLATFORM=wayland without Qt's plug-in", dict(wayland, QT_QPA_PLATFORM="wayland"),
         r'Qt could not start its platform "wayland" \(QT_QPA_PLATFORM\)$'),
    ]
    passed, failed = 0, []
    try:
        for name, prog, argv, status in programs:
            for what, env, says in cases:
                r = subprocess.run([prog] + argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   stdin=subprocess.DEVNULL, timeout=30)
                err = r.stderr.decode(errors="replace").strip().splitlines()
                # Qt may warn first where the player named its platform.
                last = err[-1] if err else ""
                ok = (r.returncode == status and re.match(r"^%s: %s" % (name, says), last)
                      and (len(err) == 1 or "QT_QPA_PLATFORM" in what) and "Reinstalling" not in "\n".join(err))
                line = "%s with %s: status %d (want %d), %r" % (name, what, r.returncode, status, err)
                print(("ok      " if ok else "FAILED  ") + line, flush=True)
                if ok:
                    passed += 1
                else:
                    failed.append(line)
    finally:
        weston.terminate()
        weston.wait(10)
        shutil.rmtree(tmp, ignore_errors=True)
    print("%d passed, %d failed" % (passed, len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
