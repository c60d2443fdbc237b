"""The rig: the table server with its bots and the hall stand-in, which
launches the installed client, on a desktop of desktops.py; the checks and
the evidence a failing check keeps."""

import json
import os
import random
import re
import shutil
import subprocess
import tempfile
import threading

from common import UP_S, CaseFailed, log, wait_for
from desktops import Desktops
from xscreen import XScreen


# The table picture stands 8 px in and 20 px down in the framed window
# (120 and 300 twips); the frame is 1040 x 796 around the 1024 x 768 table.
FRAME_SIZE = (1040, 796)
PIC1_AT = (8, 20)
# Chrome buttons, 16 x 16 at top 25 twips: the close button 70 twips in
# from the right edge, the minimise button 30 twips left of it.
CLOSE_AT = ((15600 - 240 - 70) / 15, 25 / 15)
MIN_AT = ((15600 - 240 - 70 - 30 - 240) / 15, 25 / 15)
CHROME_BUTTON = 16
# The exit dialog, 4410 x 2445 twips, its OK and Cancel at (720, 1860) and
# (2640, 1860) twips, each 65 x 30 with its picture stretched over it.
EXIT_SIZE = (294, 163)
EXIT_BUTTON = (65, 30)
EXIT_OK_AT = (720 / 15, 1860 / 15)
EXIT_CANCEL_AT = (2640 / 15, 1860 / 15)
# The settings window's dialect row button, in its pixels, 65 x 30.
DIALECT_ROW = (136, 56, 65, 30)
# Toolbar buttons by the pop-up they toggle.
CHAT_LOG, SETTINGS, MINIMISE, SCORE, HISTORY, EXIT, READY = 1, 3, 4, 5, 6, 8, 2
POPUP_BUTTONS = [("聊天", CHAT_LOG), ("方言", SETTINGS), ("战绩", SCORE), ("历史", HISTORY)]


class Lines:
    """A process's stdout, read line by line in the background."""

    def __init__(self, proc, name):
        self.proc, self.name, self.lines = proc, name, []
        self._lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.proc.stdout:
            with self._lock:
                self.lines.append(raw.decode("utf-8", "replace").rstrip("\n"))

    def snapshot(self):
        with self._lock:
            return list(self.lines)

    def count(self, pattern):
        rx = re.compile(pattern)
        return sum(1 for l in self.snapshot() if rx.search(l))

    def find(self, pattern):
        rx = re.compile(pattern)
        for l in self.snapshot():
            m = rx.search(l)
            if m:
                return m
        return None

    def wait(self, pattern, timeout, after=0):
        """The first match among lines from number `after` on."""
        rx = re.compile(pattern)

        def seen():
            for l in self.snapshot()[after:]:
                m = rx.search(l)
                if m:
                    return m
            return None

        return wait_for(seen, timeout)


class Desktop(Desktops, XScreen):
    """Xvfb, openbox, the table server and the hall with its client."""

    def __init__(self, args, case):
        self.args, self.case = args, case
        self.tmp = tempfile.mkdtemp(prefix="desktop-%s-" % case)
        self.procs = []
        self.failures = []
        self.passed = 0
        self.held = None
        self.evidence = 0
        self.shots = 0
        self.artifacts = os.path.join(args.artifacts, case)
        # Device pixels per pixel of the client, as the case expects the
        # client to choose for its desktop scale.
        self.factor = 1
        self.geometry = json.loads(subprocess.check_output([args.geometry]))
        self.env = dict(os.environ)
        runtime = os.path.join(self.tmp, "run")
        os.mkdir(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime   # window names and the single-instance lock
        # The programs choose their platform as on a player's desktop, not
        # the offscreen one CTest sets; the desktop's variables are the case's.
        for k in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "SESSION_MANAGER",
                  "DBUS_SESSION_BUS_ADDRESS", "QT_PLUGIN_PATH"):
            self.env.pop(k, None)
        # Where the screen's monitor for the table lies on the desktop, and
        # whether the window manager places windows itself.
        self.origin = (0, 0)
        self.wm_places = False
        # Whether the compositor (or the window manager) places the pop-ups
        # too, wherever they ask to be.
        self.compositor_places = False
        self.hall_minimises = True

    # ---- processes ----
    def spawn(self, argv, name, stdin=False, env=None):
        errfile = open(os.path.join(self.tmp, name + ".err"), "wb")
        proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=errfile,
                                stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
                                env=env or self.env)
        proc.errfile = errfile
        proc.logname = name
        self.procs.append(proc)
        return proc

    def install(self):
        self.prefix = os.path.join(self.tmp, "prefix")
        r = subprocess.run(["cmake", "--install", self.args.build, "--prefix", self.prefix],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if r.returncode != 0:
            raise CaseFailed("cmake --install failed:\n" + r.stdout.decode(errors="replace"))

    def start_server(self, account, key, bot_delay=150, seed=7):
        server = os.path.join(self.prefix, "server", "tableserver")
        # The launch line's port is a 16-bit signed number.
        for _ in range(20):
            port = random.randint(20000, 32000)
            p = self.spawn([server, "--port", str(port), "--account", "%s:%s" % (account, key),
                            "--bot-delay", str(bot_delay), "--seed", str(seed), "--quit-on-eof"],
                           "server", stdin=True)
            out = Lines(p, "server")
            if out.wait(r"^listening ", 10):
                self.server, self.server_out, self.port = p, out, port
                return
            p.kill()
            p.wait()
        raise CaseFailed("the table server did not listen")

    def start_hall(self, account, key):
        self.hall_caption = "deskhall-" + self.case
        self.table_caption = "desktable-" + self.case
        line = "%s$%s$127.0.0.1$%d$本地$0$$0$$$1$%s$%s$" % (account, key, self.port, self.hall_caption,
                                                            self.table_caption)
        hall = os.path.join(self.prefix, "hall", "hallstandin")
        self.hall = self.spawn([hall, "--caption", self.hall_caption, "--line", line], "hall", stdin=True)
        self.hall_out = Lines(self.hall, "hall")
        m = self.hall_out.wait(r"^launched (.*)$", UP_S)
        if not m:
            raise CaseFailed("the hall launched no client")
        self.require(m.group(1) == os.path.join(self.prefix, "table", "tableclient"),
                     "the hall launches the installed client (%s)" % m.group(1))
        pid = wait_for(self._client_pid, 10)
        if not pid:
            raise CaseFailed("no client process under the hall")
        self.client_pid = pid

    def _client_pid(self):
        try:
            for task in os.listdir("/proc/%d/task" % self.hall.pid):
                with open("/proc/%d/task/%s/children" % (self.hall.pid, task)) as f:
                    kids = f.read().split()
                if kids:
                    return int(kids[0])
        except OSError:
            pass
        return None

    def start(self, screen, account, bot_delay=150, seed=7, resources=None, desktop="openbox", monitors=None,
              plugin=False, screen_factor=None):
        """desktop: openbox, fluxbox or i3 on Xvfb (with monitors), or weston."""
        key = "k%08x" % random.getrandbits(32)
        self.account = account
        self.install()
        self.start_desktop(screen, desktop, monitors, plugin, resources, screen_factor)
        self.start_server(account, key, bot_delay, seed)
        self.start_hall(account, key)

    def client_running(self):
        return self.hall_out.find(r"^client exited ") is None

    def stop(self):
        for p in (getattr(self, "hall", None), getattr(self, "server", None)):
            if p and p.poll() is None:
                try:
                    p.stdin.write(b"quit\n")
                    p.stdin.flush()
                except OSError:
                    pass
        # The hall ends its client; the window manager and the X server
        # are told to go once the programs on them have.
        asked = {getattr(self, "hall", None), getattr(self, "server", None)}
        for p in reversed(self.procs):
            if p.poll() is not None:
                continue
            try:
                p.wait(5 if p in asked else 0.01)
            except subprocess.TimeoutExpired:
                p.terminate()
                try:
                    p.wait(3)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        for p in self.procs:
            if getattr(p, "errfile", None):
                p.errfile.close()

    # ---- table geometry ----
    # The client lays the table out on the screen as it measures it, in its
    # own pixels; the screen shows each of them as factor x factor pixels.
    def measured(self):
        return self.screen[0] // self.factor, self.screen[1] // self.factor

    def scale(self):
        w, h = self.measured()
        return self.geometry["large" if w >= 1024 and h >= 768 else "small"]

    def window_size(self):
        """The table window in screen pixels: framed in each dimension the
        screen is larger than the table, else the screen's."""
        w, h = self.measured()
        return ((FRAME_SIZE[0] if w > 1024 else w) * self.factor, (FRAME_SIZE[1] if h > 768 else h) * self.factor)

    def pic1_origin(self):
        t = self.table()
        w, h = self.measured()
        return (t.x + (PIC1_AT[0] * self.factor if w > 1024 else 0),
                t.y + (PIC1_AT[1] * self.factor if h > 768 else 0))

    def toolbar_centre(self, b):
        r = self.scale()["toolbar"][b]
        ox, oy = self.pic1_origin()
        f = self.factor
        return ox + (r["left"] + r["width"] / 2) * f, oy + (r["top"] + r["height"] / 2) * f

    def click_toolbar(self, b):
        self.click(*self.toolbar_centre(b))

    def click_word1(self):
        r = self.scale()["word1"]
        ox, oy = self.pic1_origin()
        self.click(ox + r["left"] + r["width"] / 2, oy + r["top"] + r["height"] / 2)

    def click_felt(self):
        # An empty spot of the felt above the play area: gives the table
        # picture the keyboard and touches nothing else.
        ox, oy = self.pic1_origin()
        s = self.scale()["scale"]
        self.click(ox + 512 * s, oy + 150 * s)

    # ---- checks ----
    def check(self, ok, what):
        if self.held is not None:
            self.held.append((bool(ok), what))
            log(("ok      " if ok else "FAILED  ") + "(held) " + what)
            if not ok:
                self.keep_evidence(what)
            return bool(ok)
        if ok:
            self.passed += 1
            log("ok      " + what)
        else:
            self.failures.append(what)
            log("FAILED  " + what)
            self.keep_evidence(what)
        return bool(ok)

    def require(self, ok, what):
        if not self.check(ok, what):
            raise CaseFailed(what)

    def attempt(self, step):
        """Runs step() with its checks held back and returns them for count().
        A caller drops a step that something outside it cut short; a step
        that breaks off counts what it had checked."""
        held = self.held = []
        try:
            step()
        except BaseException:
            self.held = None
            self.count(held)
            raise
        self.held = None
        return held

    def count(self, held):
        for ok, what in held:
            if ok:
                self.passed += 1
            else:
                self.failures.append(what)

    def keep_evidence(self, what):
        os.makedirs(self.artifacts, exist_ok=True)
        self.evidence += 1
        n = self.evidence
        try:
            shot = os.path.join(self.artifacts, "failure-%02d.png" % n)
            self.grab(shot)
            with open(os.path.join(self.artifacts, "failure-%02d.txt" % n), "w") as f:
                f.write(what + "\n\n")
                try:
                    f.write("table: %r\nhall: %r\n" % (self.table(), self.hall_window()))
                    for w in self.client_windows():
                        f.write("client %r\n" % w)
                except Exception as e:   # the evidence must not hide the failure
                    f.write("windows unknown: %s\n" % e)
            log("        screenshot: " + shot)
        except Exception as e:
            log("        no screenshot: %s" % e)

    def keep_logs(self):
        os.makedirs(self.artifacts, exist_ok=True)
        for p in self.procs:
            name = getattr(p, "logname", None)
            if name:
                shutil.copy(os.path.join(self.tmp, name + ".err"), os.path.join(self.artifacts, name + ".err"))
        for name, lines in (("server.out", getattr(self, "server_out", None)),
                            ("hall.out", getattr(self, "hall_out", None))):
            if lines:
                with open(os.path.join(self.artifacts, name), "w") as f:
                    f.write("\n".join(lines.snapshot()) + "\n")
        for f in os.listdir(self.tmp):
            if f.startswith("shot-"):
                shutil.copy(os.path.join(self.tmp, f), os.path.join(self.artifacts, f))
        log("artefacts of the failing case: " + self.artifacts)
