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

A failing case keeps its screenshots and logs under the artifacts folder
and prints where they are. It ends with a line "N passed, N failed".
"""

import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image, ImageChops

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

# Longer than the toolkit's double-click time (400 ms).
DOUBLE_CLICK_S = 0.8
# Generous: a loaded two-core CI machine builds and tests at once.
UP_S = 60
ACT_S = 10


class CaseFailed(Exception):
    pass


def log(msg):
    print(msg, flush=True)


def wait_for(pred, timeout, step=0.1):
    end = time.monotonic() + timeout
    while True:
        got = pred()
        if got:
            return got
        if time.monotonic() >= end:
            return got
        time.sleep(step)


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


class Win:
    """What the window manager shows of one window."""

    def __init__(self, wid, x, y, w, h, viewable, net_state, wm_state, kind):
        self.id, self.x, self.y, self.w, self.h = wid, x, y, w, h
        self.viewable, self.net_state, self.wm_state, self.kind = viewable, net_state, wm_state, kind

    @property
    def hidden(self):
        return "_NET_WM_STATE_HIDDEN" in self.net_state

    @property
    def shown(self):
        return self.viewable and not self.hidden

    def __repr__(self):
        return "window 0x%x %dx%d+%d+%d %s state=[%s] WM_STATE=%s" % (
            self.id, self.w, self.h, self.x, self.y, "viewable" if self.viewable else "not viewable",
            " ".join(s.replace("_NET_WM_STATE_", "") for s in self.net_state), self.wm_state)


class Desktop:
    """Xvfb, openbox, the table server and the hall with its client."""

    def __init__(self, args, case):
        self.args, self.case = args, case
        self.tmp = tempfile.mkdtemp(prefix="desktop-%s-" % case)
        self.procs = []
        self.failures = []
        self.passed = 0
        self.shots = 0
        self.artifacts = os.path.join(args.artifacts, case)
        self.geometry = json.loads(subprocess.check_output([args.geometry]))
        self.env = dict(os.environ)
        # Qt must reach the X server, not the offscreen platform CTest sets.
        self.env["QT_QPA_PLATFORM"] = "xcb"
        runtime = os.path.join(self.tmp, "run")
        os.mkdir(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime   # window names and the single-instance lock
        for k in ("WAYLAND_DISPLAY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(k, None)

    # ---- processes ----
    def spawn(self, argv, name, stdin=False):
        errfile = open(os.path.join(self.tmp, name + ".err"), "wb")
        proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=errfile,
                                stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
                                env=self.env)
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

    def start_x(self, screen):
        self.screen = screen
        rfd, wfd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "%dx%dx24" % screen,
                                 "-nolisten", "tcp", "-noreset"],
                                pass_fds=(wfd,), stdout=subprocess.DEVNULL,
                                stderr=open(os.path.join(self.tmp, "xvfb.err"), "wb"))
        os.close(wfd)
        self.procs.append(xvfb)
        number = b""
        end = time.monotonic() + UP_S
        while not number.endswith(b"\n") and time.monotonic() < end:
            chunk = os.read(rfd, 16)
            if not chunk:
                break
            number += chunk
        os.close(rfd)
        if not number.strip():
            raise CaseFailed("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number.decode().strip()
        wm = self.spawn(["openbox", "--sm-disable"], "openbox")
        ok = wait_for(lambda: "window id #" in self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), UP_S)
        if not ok:
            raise CaseFailed("openbox did not take the screen")
        self.wm = wm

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

    def start(self, screen, account, bot_delay=150, seed=7):
        key = "k%08x" % random.getrandbits(32)
        self.account = account
        self.install()
        self.start_x(screen)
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

    # ---- the X side ----
    def x(self, argv):
        r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.env)
        return r.stdout.decode("utf-8", "replace")

    def window(self, wid):
        info = self.x(["xwininfo", "-id", str(wid)])
        if "Absolute upper-left X" not in info:
            return None

        def num(label):
            return int(re.search(label + r":\s+(-?\d+)", info).group(1))

        props = self.x(["xprop", "-id", str(wid), "_NET_WM_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE"])
        net = re.findall(r"_NET_WM_STATE_[A-Z_]+", props.split("WM_STATE(WM_STATE)")[0])
        m = re.search(r"window state: (\w+)", props)
        kind = re.search(r"_NET_WM_WINDOW_TYPE_(\w+)", props)
        return Win(wid, num("Absolute upper-left X"), num("Absolute upper-left Y"), num("Width"), num("Height"),
                   "IsViewable" in info, net, m.group(1) if m else "none", kind.group(1) if kind else "")

    def search(self, *how):
        out = self.x(["xdotool", "search"] + list(how))
        return [int(w) for w in out.split()]

    def client_windows(self):
        return [w for w in (self.window(i) for i in self.search("--pid", str(self.client_pid))) if w]

    def named(self, caption):
        # Qt gives every top-level widget a window; the named one that is
        # not a 1x1 helper is the form's.
        wins = [w for w in (self.window(i) for i in self.search("--name", "^%s$" % re.escape(caption))) if w]
        wins = [w for w in wins if w.w > 1]
        return wins[0] if wins else None

    def table(self):
        # Found by its caption once, then by its id.
        if getattr(self, "table_id", None):
            w = self.window(self.table_id)
            if w:
                return w
        w = self.named(self.table_caption)
        if w:
            self.table_id = w.id
        return w

    def hall_window(self):
        return self.named(self.hall_caption)

    def popups(self):
        """The client's windows on view besides the table itself."""
        t = self.table()
        table_id = t.id if t else getattr(self, "table_id", None)
        return [w for w in self.client_windows()
                if w.shown and w.id != table_id and w.kind not in ("TOOLTIP", "POPUP_MENU", "DROPDOWN_MENU")]

    def transient_for(self, win):
        """The window a window is transient for (WM_TRANSIENT_FOR), or None."""
        out = self.x(["xprop", "-id", str(win.id), "WM_TRANSIENT_FOR"])
        m = re.search(r"window id # (0x[0-9a-f]+)", out)
        return int(m.group(1), 16) if m else None

    def above_table(self, win):
        """Whether the window manager stacks the window over the table."""
        out = self.x(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
        order = [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out)]   # bottom to top
        t = self.table()
        return t and win.id in order and t.id in order and order.index(win.id) > order.index(t.id)

    def click(self, x, y):
        x, y = int(round(x)), int(round(y))
        # A second press on the same spot within the double-click time is a
        # double click: a person's next click there comes later.
        last = getattr(self, "_last_click", None)
        if last and abs(last[0] - x) <= 5 and abs(last[1] - y) <= 5:
            time.sleep(max(0.0, last[2] + DOUBLE_CLICK_S - time.monotonic()))
        # One xdotool run: the server takes the move before the click. (Its
        # --sync waits for a move, which never comes when the pointer is there.)
        self.x(["xdotool", "mousemove", str(x), str(y), "click", "1"])
        self._last_click = (x, y, time.monotonic())

    def focus(self):
        out = self.x(["xdotool", "getwindowfocus"]).strip()
        return int(out) if out.isdigit() else None

    def keys_to(self, win):
        """The keyboard to the window, as the window manager gives it."""
        if self.focus() != win.id:
            self.x(["xdotool", "windowfocus", str(win.id)])
            wait_for(lambda: self.focus() == win.id, ACT_S)

    def key(self, name):
        self.x(["xdotool", "key", name])

    def activate(self, win):
        """The window manager restores and raises the window."""
        self.x(["wmctrl", "-i", "-a", "0x%x" % win.id])

    def close_by_wm(self, win):
        """The window manager asks the window to close (WM_DELETE_WINDOW)."""
        self.x(["wmctrl", "-i", "-c", "0x%x" % win.id])

    def screenshot(self, tag):
        path = os.path.join(self.tmp, "shot-%02d-%s.png" % (self.shots, tag))
        self.shots += 1
        self.x(["import", "-window", "root", path])
        try:
            return path, Image.open(path).convert("RGB")
        except OSError:
            raise CaseFailed("no screenshot (import -window root)")

    # ---- table geometry ----
    def scale(self):
        return self.geometry["large" if self.screen[0] > 1024 and self.screen[1] > 768 else "small"]

    def pic1_origin(self):
        t = self.table()
        framed_x = self.screen[0] > 1024
        framed_y = self.screen[1] > 768
        return t.x + (PIC1_AT[0] if framed_x else 0), t.y + (PIC1_AT[1] if framed_y else 0)

    def toolbar_centre(self, b):
        r = self.scale()["toolbar"][b]
        ox, oy = self.pic1_origin()
        return ox + r["left"] + r["width"] / 2, oy + r["top"] + r["height"] / 2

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

    def keep_evidence(self, what):
        os.makedirs(self.artifacts, exist_ok=True)
        n = len(self.failures)
        try:
            shot = os.path.join(self.artifacts, "failure-%02d.png" % n)
            self.x(["import", "-window", "root", shot])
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


# ---- steps shared by the cases ----

def table_comes_up(d):
    """The client opens minimised and restores itself once the table is complete."""
    t = wait_for(lambda: (lambda w: w if w and w.shown else None)(d.table()), UP_S)
    d.require(t, "the table window comes up on its own (viewable, not hidden)")
    d.require(d.server_out.find(r"^login \d+ %s accepted" % d.account), "the client logged in")
    d.check(wait_for(lambda: d.hall_out.count(r"^show 6 minimize") >= 1, ACT_S),
            "the hall is minimised when the table comes up")
    # The restore waits on the hall's minimise, then the table is reset for
    # the first hand (which hides the chat log): a click in between would be
    # undone. A person's first click comes later.
    time.sleep(1.5)
    return t


def window_keeps_its_size(d, tag):
    t = d.table()
    large = d.screen[0] > 1024 and d.screen[1] > 768
    want = FRAME_SIZE if large else d.screen
    d.check(t and (t.w, t.h) == want and (t.x, t.y) == (0, 0),
            "%s: the table window is %dx%d at the top left (%r)" % (tag, want[0], want[1], t))
    d.check(t and d.transient_for(t) is None, "%s: the table is transient for no window" % tag)
    extents = d.x(["xprop", "-id", str(t.id), "_NET_FRAME_EXTENTS"])
    m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", extents)
    d.check(not m or m.groups() == ("0", "0", "0", "0"),
            "%s: the window manager puts no frame of its own around it (%s)" % (tag, extents.strip()))
    # The felt of the background shows unscaled, where it belongs.
    ox, oy = d.pic1_origin()
    s = d.scale()["scale"]
    bg = Image.open(os.path.join(d.args.source, "assets", "design",
                                 "table_large_green.png" if s == 1.0 else "table_small_green.png")).convert("RGB")
    w, h = bg.size
    # The felt band between the seats and the toolbar holds no control
    # before the deal: rows 450..550 of the design grid.
    y0, y1 = int(450 * s), int(550 * s)
    ref = bg.crop((0, y0, w, y1))
    path, (felt,) = painted(d, tag, [(lambda shot: same_fraction(shot.crop((ox, oy + y0, ox + w, oy + y1)), ref), 0.9)])
    d.check(felt > 0.9, "%s: the table's background shows pixel for pixel at the table picture's place "
            "(%.2f of a band of felt, %s)" % (tag, felt, path))


def painted(d, tag, scores):
    """Screenshots until every (score, threshold) is reached, since a window
    paints after it maps, or until time runs out; the last one's path and scores."""
    last = {}

    def good():
        if "path" in last:
            os.remove(last["path"])
        last["path"], shot = d.screenshot(tag)
        last["values"] = [f(shot) for f, _ in scores]
        return all(v >= t for v, (_, t) in zip(last["values"], scores))

    wait_for(good, ACT_S, step=0.3)
    return last["path"], last["values"]


def same_fraction(a, b, tolerance=8):
    diff = ImageChops.difference(a, b).convert("L")
    hist = diff.histogram()
    return sum(hist[:tolerance + 1]) / float(a.size[0] * a.size[1])


def opaque_match(shot, box_at, picture_path, size=None):
    """How much of the picture's opaque pixels the screenshot shows at box_at,
    the picture stretched to size when given (as the toolkit stretches:
    nearest pixel)."""
    pic = Image.open(picture_path).convert("RGBA")
    if size:
        pic = pic.resize(size, Image.Resampling.NEAREST)
    x, y = int(round(box_at[0])), int(round(box_at[1]))
    crop = shot.crop((x, y, x + pic.size[0], y + pic.size[1]))
    same = total = 0
    cp, pp = crop.load(), pic.load()
    for j in range(pic.size[1]):
        for i in range(pic.size[0]):
            r, g, b, a = pp[i, j]
            if a < 128:
                continue
            total += 1
            cr, cg, cb = cp[i, j]
            if abs(cr - r) <= 8 and abs(cg - g) <= 8 and abs(cb - b) <= 8:
                same += 1
    return same / float(total) if total else 0.0


def new_popup(d, before):
    ids = {w.id for w in before}
    got = wait_for(lambda: [w for w in d.popups() if w.id not in ids], ACT_S)
    return got[0] if got and len(got) == 1 else None


def popup_gone(d, popup):
    return wait_for(lambda: not any(w.id == popup.id for w in d.popups()), ACT_S)


def toolbar_popups_open_and_close(d, tag):
    """Each toolbar pop-up opens over the table at a click on its button and
    closes at the next."""
    for name, b in POPUP_BUTTONS:
        before = d.popups()
        d.click_toolbar(b)
        w = new_popup(d, before)
        if not d.check(w, "%s: %s opens its window" % (tag, name)):
            continue
        d.check(d.above_table(w), "%s: %s's window stands over the table (%r)" % (tag, name, w))
        d.check(d.transient_for(w) == getattr(d, "table_id", None),
                "%s: %s's window is transient for the table (%r)" % (tag, name, d.transient_for(w)))
        if b == SETTINGS:
            chooser_opens_and_closes(d, w, tag)
        cx, cy = d.toolbar_centre(b)
        if w.x <= cx < w.x + w.w and w.y <= cy < w.y + w.h:
            # The log's place follows the table picture's width and its size
            # the scale: on a screen between 800 and 1024 wide it lies over
            # its own button, so a person closes it by its title strip.
            d.check(b == CHAT_LOG, "%s: only the chat log lies over its own button (%r)" % (tag, w))
            d.click(w.x + w.w / 2, w.y + 8)
            d.check(popup_gone(d, w), "%s: %s's window closes by its title strip" % (tag, name))
            continue
        d.click_toolbar(b)
        d.check(popup_gone(d, w), "%s: %s closes its window at the second click" % (tag, name))


def chooser_opens_and_closes(d, settings, tag):
    x, y, w, h = DIALECT_ROW
    before = d.popups()
    d.click(settings.x + x + w / 2, settings.y + y + h / 2)
    chooser = new_popup(d, before)
    if d.check(chooser, "%s: the settings' dialect row opens the dialect chooser" % tag):
        d.click(settings.x + x + w / 2, settings.y + y + h / 2)
        d.check(popup_gone(d, chooser), "%s: the dialect row closes the chooser again" % tag)


WORD1 = "word1"


def open_popups(d, buttons):
    """Opens each by its toolbar button (or the first quick-phrase button)."""
    opened = []
    log("        opening %s (table %r)" % (buttons, d.table()))
    for b in buttons:
        before = d.popups()
        if b == WORD1:
            d.click_word1()
        else:
            d.click_toolbar(b)
        w = new_popup(d, before)
        if w:
            opened.append(w)
        else:
            log("        button %s opened no window (table %r)" % (b, d.table()))
    return opened


def minimise_hides_popups(d, tag, buttons, minimise):
    """The pop-ups the buttons open are hidden by the minimise and stay hidden
    after the window manager's restore."""
    opened = open_popups(d, buttons)
    d.check(len(opened) == len(buttons), "%s: %d pop-ups open (%d)" % (tag, len(buttons), len(opened)))
    minimises = d.hall_out.count(r"^show 6 minimize")
    minimise()
    d.check(wait_for(lambda: (lambda w: w and not w.shown)(d.table()), ACT_S),
            "%s hides the table (%r)" % (tag, d.table()))
    d.check(wait_for(lambda: all(hidden(d, w) for w in opened), ACT_S),
            "%s hides the pop-ups (%r)" % (tag, [d.window(w.id) for w in opened]))
    if restore(d, tag):
        time.sleep(1)   # whatever the window manager maps with the table
        d.check(all(hidden(d, w) for w in opened),
                "%s: the restore leaves the pop-ups hidden (%r)" % (tag, [d.window(w.id) for w in opened]))
        d.check(wait_for(lambda: d.hall_out.count(r"^show 6 minimize") > minimises, ACT_S),
                "%s: the restore minimises the hall" % tag)
        window_keeps_its_size(d, "%s: after the restore" % tag)


def hidden(d, win):
    w = d.window(win.id)
    return not w or not w.viewable


def restore(d, tag):
    t = d.table()
    d.activate(t)
    back = wait_for(lambda: (lambda w: w if w and w.shown else None)(d.table()), UP_S)
    d.check(back, "%s: the window manager's restore brings the table back" % tag)
    if back:
        # The client waits on the hall's minimise before it handles the
        # rest of the restore; a person clicks once the hall has gone.
        d.check(wait_for(lambda: (lambda h: h is None or not h.shown)(d.hall_window()), ACT_S),
                "%s: the hall's window goes out of view (%r)" % (tag, d.hall_window()))
    return back


def exit_dialog(d, tag, in_hand, open_it):
    """The exit dialog that open_it shows has its text and both buttons; returns it."""
    before = d.popups()
    open_it()
    dlg = new_popup(d, before)
    if not d.check(dlg, "%s: the exit dialog opens" % tag):
        return None
    t = d.table()
    d.check(d.above_table(dlg), "%s: the exit dialog stands over the table" % tag)
    d.check(t and d.transient_for(dlg) == t.id, "%s: the exit dialog is transient for the table" % tag)
    d.check((dlg.w, dlg.h) == EXIT_SIZE, "%s: the exit dialog is %dx%d (%r)" % (tag, EXIT_SIZE[0], EXIT_SIZE[1], dlg))
    d.check(abs(dlg.x - (t.x + (t.w - dlg.w) // 2)) <= 1 and abs(dlg.y - (t.y + (t.h - dlg.h) // 2)) <= 1,
            "%s: the exit dialog is centred on the table (%r)" % (tag, dlg))
    design, other = (os.path.join(d.args.source, "assets", "design", name) for name in
                     (("exit_in_hand.png", "exit_idle.png") if in_hand else ("exit_idle.png", "exit_in_hand.png")))
    gifs = os.path.join(d.args.source, "assets", "gif")
    ok_pic = os.path.join(gifs, "%03d.gif" % d.geometry["dialog_ok_gif"])
    cancel_pic = os.path.join(gifs, "%03d.gif" % d.geometry["dialog_cancel_gif"])
    # The background picture carries the text; the buttons cover a little of it.
    path, (text, margin, ok, cancel) = painted(d, tag + "-exit", [
        (lambda shot: opaque_match(shot, (dlg.x, dlg.y), design), 0.8),
        (lambda shot: opaque_match(shot, (dlg.x, dlg.y), design) - opaque_match(shot, (dlg.x, dlg.y), other), 0.02),
        (lambda shot: opaque_match(shot, (dlg.x + EXIT_OK_AT[0], dlg.y + EXIT_OK_AT[1]), ok_pic, EXIT_BUTTON), 0.9),
        (lambda shot: opaque_match(shot, (dlg.x + EXIT_CANCEL_AT[0], dlg.y + EXIT_CANCEL_AT[1]), cancel_pic,
                                   EXIT_BUTTON), 0.9)])
    d.check(text > 0.8, "%s: the exit dialog shows its text (%.2f of %s, %s)"
            % (tag, text, os.path.basename(design), path))
    # The two backgrounds differ in their text only.
    d.check(margin >= 0.02, "%s: it is the text %s a hand (%.3f more like %s than %s)"
            % (tag, "of" if in_hand else "outside", margin, os.path.basename(design), os.path.basename(other)))
    d.check(ok > 0.9, "%s: the exit dialog shows its OK button (%.2f, %s)" % (tag, ok, path))
    d.check(cancel > 0.9, "%s: the exit dialog shows its Cancel button (%.2f, %s)" % (tag, cancel, path))
    return dlg


def exit_button(d, dlg, at):
    d.click(dlg.x + at[0] + 31, dlg.y + at[1] + 13)


# ---- the cases ----

def keys_on_the_table(d):
    """A click on the felt gives the table the keys: Esc opens the exit
    dialog, Alt then C the chat log, which a second Alt, C leaves open."""
    d.click_felt()
    before = d.popups()
    d.key("Escape")
    dlg = new_popup(d, before)
    if d.check(dlg and (dlg.w, dlg.h) == EXIT_SIZE, "Esc on the table opens the exit dialog (%r)" % dlg):
        exit_button(d, dlg, EXIT_CANCEL_AT)
        d.check(popup_gone(d, dlg), "its Cancel closes it")
    d.click_felt()
    before = d.popups()
    d.key("alt")
    d.key("c")
    log_window = new_popup(d, before)
    if d.check(log_window, "Alt then C on the table opens the chat log"):
        d.key("alt")
        d.key("c")
        time.sleep(1)   # a toggle would hide it at once
        d.check(not hidden(d, log_window), "a second Alt, C leaves it open")
        d.click_toolbar(CHAT_LOG)
        d.check(popup_gone(d, log_window), "聊天 closes it")


def hover_lights_the_button(d):
    """The pointer over a toolbar button shows its hover face, and off it
    the normal face again."""
    r = d.scale()["toolbar"][CHAT_LOG]
    ox, oy = d.pic1_origin()
    at = (ox + r["left"], oy + r["top"])
    gifs = os.path.join(d.args.source, "assets", "gif")
    normal, lit = (os.path.join(gifs, "%03d.gif" % (r["gif"] + k)) for k in (0, 1))
    d.x(["xdotool", "mousemove", str(int(at[0] + r["width"] / 2)), str(int(at[1] + r["height"] / 2))])
    path, (score,) = painted(d, "hover", [(lambda shot: opaque_match(shot, at, lit), 0.9)])
    d.check(score >= 0.9, "the pointer over 聊天 lights it (%.2f, %s)" % (score, path))
    d.x(["xdotool", "mousemove", str(int(ox + 512)), str(int(oy + 450))])
    path, (score,) = painted(d, "unhover", [(lambda shot: opaque_match(shot, at, normal), 0.9)])
    d.check(score >= 0.9, "off it, 聊天 shows its normal face (%.2f, %s)" % (score, path))


def drag_by_the_strip(d):
    """The title strip drags the window and hides the chat log first; the
    boards then open centred on the moved table."""
    t = d.table()
    log_window = open_popups(d, [CHAT_LOG])
    x0, y0 = t.x + 400, t.y + 8
    d.x(["xdotool", "mousemove", str(x0), str(y0), "mousedown", "1"])
    for k in range(1, 6):   # the window manager follows the pointer
        d.x(["xdotool", "mousemove", str(x0 + 24 * k), str(y0 + 14 * k)])
        time.sleep(0.1)
    d.x(["xdotool", "mouseup", "1"])
    moved = wait_for(lambda: (lambda w: w if w and (w.x, w.y) != (t.x, t.y) else None)(d.table()), ACT_S)
    # At most as far as the pointer went: the move may start a step late.
    d.check(moved and 0 < moved.x - t.x <= 120 and 0 < moved.y - t.y <= 70,
            "the title strip drags the table right and down with the pointer (%r)" % moved)
    d.check(log_window and wait_for(lambda: hidden(d, log_window[0]), ACT_S), "the drag hides the chat log")
    if moved:
        before = d.popups()
        d.click_toolbar(SCORE)
        board = new_popup(d, before)
        t = d.table()
        d.check(board and abs(board.x - (t.x + (t.w - board.w) / 2)) <= 1 and
                abs(board.y - (t.y + (t.h - board.h) / 2)) <= 1,
                "战绩 opens centred on the moved table (%r over %r)" % (board, t))
        if board:
            d.click_toolbar(SCORE)
            popup_gone(d, board)


def case_popups(d):
    """A framed table: its size, the toolbar pop-ups, the chrome's minimise
    and the toolbar's, the table's keys, a hover face, the exit dialog's
    Cancel and OK, and the close by the window manager."""
    d.start((1280, 1024), "deskpop")
    table_comes_up(d)
    window_keeps_its_size(d, "up")
    toolbar_popups_open_and_close(d, "before the deal")

    t = d.table()
    # The chrome's minimise hides the chat log, the quick phrases and the
    # settings; the toolbar's 隐藏 the score and history boards as well. (The
    # chat log and the quick phrases share a place: each hides the other.)
    minimise_hides_popups(d, "the chrome's minimise", [CHAT_LOG, SETTINGS],
                          lambda: d.click(t.x + MIN_AT[0] + CHROME_BUTTON / 2, t.y + MIN_AT[1] + CHROME_BUTTON / 2))
    minimise_hides_popups(d, "the chrome's minimise", [WORD1],
                          lambda: d.click(t.x + MIN_AT[0] + CHROME_BUTTON / 2, t.y + MIN_AT[1] + CHROME_BUTTON / 2))
    minimise_hides_popups(d, "隐藏", [WORD1, SETTINGS, SCORE, HISTORY], lambda: d.click_toolbar(MINIMISE))

    keys_on_the_table(d)
    hover_lights_the_button(d)

    dlg = exit_dialog(d, "退出", False, lambda: d.click_toolbar(EXIT))
    if dlg:
        exit_button(d, dlg, EXIT_CANCEL_AT)
        d.check(popup_gone(d, dlg), "Cancel closes the exit dialog")
        d.check(wait_for(lambda: (lambda w: w and w.shown)(d.table()), ACT_S) and d.client_running(),
                "Cancel goes back to the table")

    t = d.table()
    dlg = exit_dialog(d, "the close button", False,
                      lambda: d.click(t.x + CLOSE_AT[0] + CHROME_BUTTON / 2, t.y + CLOSE_AT[1] + CHROME_BUTTON / 2))
    if dlg:
        restores = d.hall_out.count(r"^show 9 restore")
        exit_button(d, dlg, EXIT_OK_AT)
        d.check(d.server_out.wait(r"^leave \d+ %s$" % d.account, ACT_S), "OK leaves the table at the server")
        d.check(wait_for(lambda: d.hall_out.count(r"^show 9 restore") > restores, ACT_S),
                "OK hands the screen back to the hall")
        d.check(wait_for(lambda: (lambda w: w and not w.shown)(d.table()), ACT_S),
                "OK minimises the table (%r)" % d.table())
    # Back in the hall, the player closes the table window.
    t = d.table()
    if t:
        d.close_by_wm(t)
    m = d.hall_out.wait(r"^client exited (-?\d+)", ACT_S)
    d.check(m and m.group(1) == "0", "closed by the window manager, the client exits with status 0 (%s)"
            % (m.group(0) if m else "still running"))


def case_boss(d):
    """The boss key F1, and the automatic one after two own time-outs, during
    a hand; the restore; the pop-ups after each restore; the exit dialog of a
    hand."""
    d.start((1280, 1024), "deskboss", bot_delay=150)
    table_comes_up(d)
    seat = d.server_out.wait(r"^game seat (\d+) taken by %s$" % d.account, ACT_S)
    d.require(seat, "the client has a seat")
    readies_at = len(d.server_out.snapshot())
    d.click_toolbar(READY)
    # Sooner than the restart countdown's own ready, 15 s after the login.
    d.check(d.server_out.wait(r"^game ready %s$" % seat.group(1), ACT_S, after=readies_at),
            "开始 readies the player at once")
    d.require(d.server_out.wait(r"^game deal", UP_S), "the hand is dealt")

    # F1 with pop-ups open. A press on the table hides them, so the table
    # gets the keys before they open.
    d.click_felt()
    opened = open_popups(d, [CHAT_LOG, SETTINGS])
    d.keys_to(d.table())
    minimises = d.hall_out.count(r"^show 6 minimize")
    d.key("F1")
    d.check(wait_for(lambda: (lambda w: w and not w.shown)(d.table()), ACT_S),
            "F1 hides the table (%r)" % d.table())
    d.check(wait_for(lambda: d.hall_out.count(r"^show 6 minimize") > minimises, ACT_S), "F1 minimises the hall")
    d.check(wait_for(lambda: all(hidden(d, w) for w in opened), ACT_S) and len(opened) == 2,
            "F1 hides the pop-ups (%d opened: %r)" % (len(opened), [d.window(w.id) for w in opened]))
    # The boss key plays on with a turn of one second: two own moves come
    # sooner than one turn of 15 s could run out (unless the hand ends).
    moves_at = len(d.server_out.snapshot())
    own = lambda: [l for l in d.server_out.snapshot()[moves_at:]
                   if seat and l.startswith("game move %s " % seat.group(1)) or l.startswith("game settle ")]
    d.check(wait_for(lambda: len(own()) >= 2 or any(l.startswith("game settle ") for l in own()), ACT_S),
            "with the table hidden the client plays on by itself (%s)" % own())
    if restore(d, "F1"):
        time.sleep(1)
        d.check(all(hidden(d, w) for w in opened), "the restore after F1 leaves the pop-ups hidden")
        window_size_only(d, "after F1")
        toolbar_popups_open_and_close(d, "after F1's restore")

    # Two own turns run out in a row: the client presses the boss key itself.
    # A restore counts the time-outs from 0 again; should slow checks above
    # have let two run out already, the count starts at this restore.
    if not d.table().shown:
        log("        the table hid during the checks above: restored again")
        restore(d, "before the time-outs")
    moves_at = len(d.server_out.snapshot())
    minimises = d.hall_out.count(r"^show 6 minimize")
    since = time.monotonic()
    gone = wait_for(lambda: (lambda w: w and not w.shown)(d.table()), 3 * 16 + 30, step=0.5)
    waited = time.monotonic() - since
    d.check(gone, "after two own time-outs the table hides itself (%r)" % d.table())
    d.check(wait_for(lambda: d.hall_out.count(r"^show 6 minimize") > minimises, ACT_S),
            "the automatic boss key minimises the hall")
    # The second time-out's move goes out right after the key.
    def own_moves():
        return [l for l in d.server_out.snapshot()[moves_at:]
                if seat and l.startswith("game move %s " % seat.group(1))]
    d.check(wait_for(lambda: len(own_moves()) >= 2, ACT_S),
            "the client made both timed-out moves itself (%d moves of its seat)" % len(own_moves()))
    # A whole turn of 15 s at least runs out before the second time-out.
    d.check(not gone or waited >= 14, "the table hid only after a whole own turn ran out (%.1f s)" % waited)
    if gone and restore(d, "the automatic boss key"):
        window_size_only(d, "after the automatic boss key")
        toolbar_popups_open_and_close(d, "after the automatic boss key's restore")
        if in_hand(d):
            dlg = exit_dialog(d, "退出 in a hand", True, lambda: d.click_toolbar(EXIT))
            if dlg:
                exit_button(d, dlg, EXIT_CANCEL_AT)
                d.check(popup_gone(d, dlg), "Cancel closes the exit dialog of a hand")
                d.check(d.table().shown and d.client_running(), "Cancel keeps the table")


def in_hand(d):
    last = [l for l in d.server_out.snapshot() if re.match(r"^game (deal|settle) ", l)]
    return bool(last) and last[-1].startswith("game deal ")


def window_size_only(d, tag):
    t = d.table()
    d.check(t and (t.w, t.h) == FRAME_SIZE and (t.x, t.y) == (0, 0),
            "%s: the table window is still %dx%d at the top left (%r)" % (tag, FRAME_SIZE[0], FRAME_SIZE[1], t))


def case_drag(d):
    """The table dragged by its title strip: the pop-ups open where the
    table now stands."""
    d.start((1280, 1024), "deskdrag")
    table_comes_up(d)
    drag_by_the_strip(d)
    t = d.table()
    before = d.popups()
    d.click_toolbar(CHAT_LOG)
    log_window = new_popup(d, before)
    # 0.3 of the table picture's width in, 0.685 of its height down.
    want = (t.x + PIC1_AT[0] + int(0.3 * 1024), t.y + PIC1_AT[1] + int(0.685 * 768))
    d.check(log_window and abs(log_window.x - want[0]) <= 1 and abs(log_window.y - want[1]) <= 1,
            "聊天 opens the chat log at its place on the moved table, %d,%d (%r)" % (want + (log_window,)))
    if log_window:
        d.click_toolbar(CHAT_LOG)
        popup_gone(d, log_window)
    dlg = exit_dialog(d, "退出 on the moved table", False, lambda: d.click_toolbar(EXIT))
    if dlg:
        exit_button(d, dlg, EXIT_CANCEL_AT)
        d.check(popup_gone(d, dlg), "Cancel closes it")


def case_small(d):
    """A screen below 1024 x 768: the frameless full-screen table at the small
    scale, a pop-up of its toolbar and the exit dialog."""
    d.start((1000, 700), "desksmall")
    table_comes_up(d)
    window_keeps_its_size(d, "small screen")
    toolbar_popups_open_and_close(d, "small screen")
    dlg = exit_dialog(d, "small screen", False, lambda: d.click_toolbar(EXIT))
    if dlg:
        exit_button(d, dlg, EXIT_OK_AT)
        d.check(d.server_out.wait(r"^leave \d+ %s$" % d.account, ACT_S), "small screen: OK leaves the table")


def mean_rows(img):
    """Each row's mean colour, as a list of (r, g, b)."""
    w, h = img.size
    px = img.load()
    return [tuple(sum(px[i, j][c] for i in range(w)) / w for c in range(3)) for j in range(h)]


def mean_columns(img):
    return mean_rows(img.transpose(Image.Transpose.TRANSPOSE))


def close_means(a, b, tolerance=12):
    """Two lists of mean colours, the longer resampled onto the shorter."""
    if len(a) < len(b):
        a, b = b, a
    n = len(b)
    pairs = [(a[int((k + 0.5) * len(a) / n)], b[k]) for k in range(n)]
    return all(abs(x[c] - y[c]) <= tolerance for x, y in pairs for c in range(3))


def frame_matches_skin(d, shot):
    """Which of the frame's eight pieces show their skin (a list of failures).
    The skin is 46 x 220: corners 8 x 20 at the top and 8 x 8 at the bottom,
    the strips between them stretched. Only what the chrome leaves bare is
    compared: the icon covers the top left corner but its first 3 columns,
    the close button the top right corner but its last 4."""
    skin = Image.open(os.path.join(d.args.source, "assets", "design", "frame_skin.png")).convert("RGB")
    t = d.table()
    win = shot.crop((t.x, t.y, t.x + t.w, t.y + t.h))
    W, H = win.size
    exact = {
        "top left": ((0, 0, 3, 20), (0, 0, 3, 20)),
        "top right": ((W - 4, 0, W, 20), (42, 0, 46, 20)),
        "bottom left": ((0, H - 8, 8, H), (0, 212, 8, 220)),
        "bottom right": ((W - 8, H - 8, W, H), (38, 212, 46, 220)),
    }
    bad = []
    for name, (dst, src) in exact.items():
        if same_fraction(win.crop(dst), skin.crop(src)) < 0.95:
            bad.append(name)
    # The stretched strips: row means across a strip, column means down a border.
    strips = {
        "title strip": (mean_rows, (W // 2 - 100, 0, W // 2 + 100, 20), (8, 0, 38, 20)),
        "bottom strip": (mean_rows, (100, H - 8, W - 100, H), (8, 212, 38, 220)),
        "left border": (mean_columns, (0, 60, 8, H - 60), (0, 20, 8, 212)),
        "right border": (mean_columns, (W - 8, 60, W, H - 60), (38, 20, 46, 212)),
    }
    for name, (means, dst, src) in strips.items():
        if not close_means(means(win.crop(dst)), means(skin.crop(src))):
            bad.append(name)
    return bad


def colour_fraction(img, rgb, tolerance=40):
    px = img.load()
    w, h = img.size
    hits = sum(1 for j in range(h) for i in range(w)
               if all(abs(px[i, j][c] - rgb[c]) <= tolerance for c in range(3)))
    return hits / float(w * h) if w * h else 0.0


def ink_in_colour(img, rgb, ink=48, tolerance=0.2):
    """Text on black: the fraction of the box that is ink (a channel above
    `ink`), and the share of that ink which is the colour, thinned toward
    black by the edges of the strokes (each channel in proportion)."""
    px = img.load()
    w, h = img.size
    top = float(max(rgb))
    inked = matching = 0
    for j in range(h):
        for i in range(w):
            p = px[i, j]
            m = max(p)
            if m <= ink:
                continue
            inked += 1
            if all(abs(p[c] / float(m) - rgb[c] / top) <= tolerance for c in range(3)):
                matching += 1
    return (inked / float(w * h) if w * h else 0.0), (matching / float(inked) if inked else 0.0)


BLACK, LIGHT_GREEN, LIGHT_CYAN = (0, 0, 0), (128, 255, 128), (128, 255, 255)


def case_look(d):
    """What a person sees of the framed table: the frame painted from its
    skin, the chat line and the ticker in their colours; a click at the chat
    line's left end takes the typing, and Enter sends it to the table."""
    d.start((1280, 1024), "desklook")
    table_comes_up(d)
    path, _ = painted(d, "frame", [(lambda shot: 1.0 if not frame_matches_skin(d, shot) else 0.0, 1.0)])
    bad = frame_matches_skin(d, Image.open(path).convert("RGB"))
    d.check(not bad, "the window frame shows its skin at all eight pieces (not: %s; %s)" % (", ".join(bad), path))

    ox, oy = d.pic1_origin()
    g = d.scale()
    chat, ticker = g["chat"], g["sysmsg0"]
    chat_box = (int(ox + chat["left"]) + 2, int(oy + chat["top"]) + 2,
                int(ox + chat["left"] + chat["width"]) - 2, int(oy + chat["top"] + chat["height"]) - 2)
    ticker_box = (int(ox + ticker["left"]) + 2, int(oy + ticker["top"]) + 1,
                  int(ox + ticker["left"] + ticker["width"]) - 2, int(oy + ticker["top"] + ticker["height"]) - 1)
    path, (chat_black, ticker_black) = painted(d, "colours", [
        (lambda shot: colour_fraction(shot.crop(chat_box), BLACK, 8), 0.9),
        (lambda shot: colour_fraction(shot.crop(ticker_box), BLACK, 8), 0.6)])
    d.check(chat_black >= 0.9, "the empty chat line is black (%.2f black, %s)" % (chat_black, path))
    # The ticker holds the welcome line: black with light green text.
    d.check(ticker_black >= 0.6, "the ticker line is black (%.2f black, %s)" % (ticker_black, path))
    shot = Image.open(path).convert("RGB")
    inked, green = ink_in_colour(shot.crop(ticker_box), LIGHT_GREEN)
    d.check(inked > 0.01 and green > 0.8,
            "the ticker's text is light green (%.3f ink, %.2f of it green, %s)" % (inked, green, path))

    # The left end of the chat line, where the own seat's labels stand near.
    sent_at = len(d.server_out.snapshot())
    d.click(chat_box[0] + 1, (chat_box[1] + chat_box[3]) / 2)
    d.x(["xdotool", "type", "--delay", "60", "hello"])
    path, (typed,) = painted(d, "typed", [(lambda shot: ink_in_colour(shot.crop(chat_box), LIGHT_CYAN)[0], 0.01)])
    _, cyan = ink_in_colour(Image.open(path).convert("RGB").crop(chat_box), LIGHT_CYAN)
    d.check(typed >= 0.01 and cyan > 0.8,
            "the typing shows in the chat line in light cyan (%.3f ink, %.2f of it cyan, %s)" % (typed, cyan, path))
    d.key("Return")
    d.check(d.server_out.wait(r"^recv \d+ 19 \d+ .*68656c6c6f", ACT_S, after=sent_at),
            "a click at the chat line's left end takes the typing, and Enter sends it to the table")
    own_bubble_fades_leaving_nothing(d)


def own_bubble_fades_leaving_nothing(d):
    """A quick phrase's own bubble stays about five seconds, then leaves
    nothing of itself on the screen."""
    before = d.popups()
    d.click_word1()
    phrases = new_popup(d, before)
    if not d.check(phrases, "the first quick-phrase button opens its phrases"):
        return
    # The first phrase of the list, 20 px in and 20 down (300 and 307 twips).
    before = d.popups()
    x, y = phrases.x + 60, phrases.y + 28
    d.x(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "120", "1"])
    bubble = wait_for(lambda: [w for w in d.popups() if w.id not in {b.id for b in before} and w.id != phrases.id],
                      ACT_S)
    if not d.check(bubble, "a double click on a phrase shows the own bubble"):
        return
    bubble, shown_at = bubble[0], time.monotonic()
    time.sleep(3)
    d.check(not hidden(d, bubble), "the bubble still shows three seconds on")
    gone = wait_for(lambda: hidden(d, bubble), 10)
    d.check(gone and time.monotonic() - shown_at >= 4,
            "the bubble fades out after about five seconds (%.1f s)" % (time.monotonic() - shown_at))
    others = [w for w in d.popups() if w.id != phrases.id]
    d.check(not others, "nothing of the faded bubble is left on the screen (%r)" % others)


CASES = {"popups": case_popups, "boss": case_boss, "small": case_small, "drag": case_drag,
         "look": case_look}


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
