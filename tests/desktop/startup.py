#!/usr/bin/env python3
"""Both programs, built, started where they cannot draw: no display at all,
a Wayland desktop without Xwayland (a real weston), an X display that does
not answer, a platform the player named that Qt cannot start. Each ends with
its documented status and one line that names what is missing, no abort.
And the client without any Chinese face: one line that says so.

    startup.py --build DIR
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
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
        # A name no Qt has: the same path wherever the test runs.
        ("the player's QT_QPA_PLATFORM naming a platform Qt has no plug-in for",
         dict(wayland, QT_QPA_PLATFORM="nosuchplatform"),
         r'Qt could not start its platform "nosuchplatform" \(QT_QPA_PLATFORM\)$'),
    ]
    passed, failed = 0, []
    try:
        for name, prog, argv, status in programs:
            for what, env, says in cases:
                r = subprocess.run([prog] + argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   stdin=subprocess.DEVNULL, timeout=30)
                err = r.stderr.decode(errors="replace").strip().splitlines()
                ok = r.returncode == status and len(err) == 1 and re.match(r"^%s: %s" % (name, says), err[0])
                line = "%s with %s: status %d (want %d), %r" % (name, what, r.returncode, status, err)
                print(("ok      " if ok else "FAILED  ") + line, flush=True)
                if ok:
                    passed += 1
                else:
                    failed.append(line)
        # Without any Chinese face the client says so once, with what
        # installs them, and goes on.
        fonts = os.path.join(tmp, "fonts.conf")
        with open(fonts, "w") as f:
            f.write("<?xml version='1.0'?>\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n"
                    % os.path.join(tmp, "fc-cache"))
        client = subprocess.Popen([programs[0][1], LINE], env=dict(base, QT_QPA_PLATFORM="offscreen", FONTCONFIG_FILE=fonts),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        err = []
        reader = threading.Thread(target=lambda: err.extend(l.decode(errors="replace").rstrip("\n")
                                                            for l in client.stderr), daemon=True)
        reader.start()
        end = time.monotonic() + 30
        while not any("Chinese face" in l for l in err) and time.monotonic() < end and client.poll() is None:
            time.sleep(0.1)
        time.sleep(1)   # a second line would come with the next texts
        client.terminate()
        client.wait(10)
        reader.join(10)
        notes = [l for l in err if "Chinese face" in l]
        ok = (len(notes) == 1 and notes[0].startswith("tableclient: no Chinese face is installed, so its text shows as "
                                                      "boxes (missing: ") and "fonts-wqy-microhei" in notes[0])
        line = "tableclient without Chinese faces: %r" % notes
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
