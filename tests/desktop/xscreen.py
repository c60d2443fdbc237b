"""The X side: what the window manager shows of the client's windows (xwininfo,
xprop), and real input to them (xdotool, through XTest; wmctrl)."""

import os
import re
import subprocess
import time

from PIL import Image

from common import ACT_S, CaseFailed, wait_for

# xdotool's commands that are input (the rest ask about windows).
INPUT_COMMANDS = ("mousemove", "click", "mousedown", "mouseup", "key", "keydown", "keyup", "type")

# Longer than the toolkit's double-click time (400 ms).
DOUBLE_CLICK_S = 0.8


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


class XScreen:
    """The X helpers of a Desktop: it provides env (with DISPLAY), tmp,
    shots, client_pid and the table's and the hall's captions."""

    def x(self, argv):
        env = self.env
        # Input and the screen's picture go where a person's come from and
        # what he sees: weston's own X server when it runs nested.
        host = getattr(self, "input_display", None)
        if host and (argv[:2] in (["xdotool", w] for w in INPUT_COMMANDS) or argv[:3] == ["import", "-window", "root"]):
            env = dict(env, DISPLAY=host)
        r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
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
        if getattr(self, "input_display", None):
            # A nested compositor moves its pointer by the outer one's steps,
            # held at its screen's edges, so the two drift apart: the corner
            # brings them together, then the click waits until the programs'
            # X server has the pointer on the spot.
            for _ in range(3):
                self.x(["xdotool", "mousemove", "0", "0"])
                time.sleep(0.05)
                self.x(["xdotool", "mousemove", str(x + 1), str(y + 1), "mousemove", str(x), str(y)])
                if wait_for(lambda: self.pointer() == (x, y), 2.0, 0.05):
                    break
            self.x(["xdotool", "click", "1"])
        else:
            self.x(["xdotool", "mousemove", str(x), str(y), "click", "1"])
        self._last_click = (x, y, time.monotonic())

    def pointer(self):
        """Where the programs' X server has the pointer, or None."""
        r = subprocess.run(["xdotool", "getmouselocation", "--shell"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, env=self.env)
        loc = dict(line.split("=", 1) for line in r.stdout.decode(errors="replace").split() if "=" in line)
        try:
            return int(loc["X"]), int(loc["Y"])
        except (KeyError, ValueError):
            return None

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

    def grab(self, path):
        self.x(["import", "-window", "root", path])

    def screenshot(self, tag):
        path = os.path.join(self.tmp, "shot-%02d-%s.png" % (self.shots, tag))
        self.shots += 1
        self.grab(path)
        try:
            return path, Image.open(path).convert("RGB")
        except OSError:
            raise CaseFailed("no screenshot (import -window root)")
