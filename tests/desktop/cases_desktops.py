"""The desktops players have beside plain X under openbox: a Wayland desktop
(weston) with its Xwayland, with and without Qt's Wayland plug-in on the
machine, or with a list of platforms whose first Qt cannot start; two
monitors whose primary is not at the desktop's origin, and the primary taken
away; a tiling window manager (i3). (A window manager that places windows
itself: cases_popups.py.)"""

import glob
import os
import shutil
import subprocess

from common import ACT_S, UP_S, case, log, wait_for
from cases_scale import case_scale
from rig import EXIT, EXIT_CANCEL_AT, EXIT_OK_AT
from steps import (exit_button, exit_dialog, popup_gone, popups_placed_from_the_table, settled, table_comes_up,
                   window_keeps_its_size, window_size_only)


def shown(w):
    return bool(w and w.shown)


def out_of_view(w):
    return w is None or not w.shown


class HallLog:
    """The hall's show lines, counted from a mark."""

    def __init__(self, d):
        self.d = d
        self.mark()

    def lines(self):
        return self.d.hall_out.snapshot()

    def mark(self):
        self.at = len(self.lines())

    def shows_since(self):
        return [l for l in self.lines()[self.at:] if l.startswith("show ")]

    def wait(self, what):
        return wait_for(lambda: what in self.shows_since(), ACT_S)


def post(d, n):
    d.hall.stdin.write(b"post %d\n" % n)
    d.hall.stdin.flush()


def leave_and_come_back(d, log_, tag):
    """The hall's 1024 (leave) and 22 (connect again): the table leaves and
    goes out of view without a word to the hall, then comes up by itself
    once it is complete again and minimises the hall."""
    leaves = d.server_out.count(r"^leave \d+ %s$" % d.account)
    log_.mark()
    post(d, 1024)
    d.check(wait_for(lambda: d.server_out.count(r"^leave \d+ %s$" % d.account) > leaves, ACT_S),
            "%s: the hall's 1024 leaves the table at the server" % tag)
    d.check(wait_for(lambda: out_of_view(d.table()), ACT_S), "%s: after the 1024 the table is out of view (%r)"
            % (tag, d.table()))
    come_back(d, log_, tag)
    # Nothing asked of the hall between its 1024 and its 22.
    before_22 = [l for l in d.hall_out.snapshot()[log_.at:] if l.startswith(("show ", "posted 22"))]
    d.check(before_22 and before_22[0] == "posted 22",
            "%s: the table asks nothing of the hall after its 1024 (%s)" % (tag, before_22))


def come_back(d, log_, tag):
    """The hall's 22: the table logs in again and comes up by itself once it
    is complete, and minimises the hall."""
    logins = d.server_out.count(r"^login \d+ %s accepted" % d.account)
    at = len(d.hall_out.snapshot())
    post(d, 22)
    d.require(d.hall_out.wait(r"^posted 22$", ACT_S, after=at), "%s: the hall posted 22" % tag)
    d.check(wait_for(lambda: d.server_out.count(r"^login \d+ %s accepted" % d.account) > logins, UP_S),
            "%s: the 22 logs the table in again" % tag)
    d.check(wait_for(lambda: shown(d.table()), UP_S), "%s: the table comes up by itself once complete (%r)"
            % (tag, d.table()))
    d.check(wait_for(lambda: "show 6 minimize" in [l for l in d.hall_out.snapshot()[at:]], ACT_S),
            "%s: and minimises the hall (%s)" % (tag, log_.shows_since()))
    if d.hall_minimises:
        d.check(wait_for(lambda: out_of_view(d.hall_window()), ACT_S), "%s: the hall goes out of view (%r)"
                % (tag, d.hall_window()))
    if d.wm_places:
        settled(d)
    window_size_only(d, tag)


def collapsed(shows):
    out = []
    for s in shows:
        if not out or out[-1] != s:
            out.append(s)
    return out


def whole_table(d, tag):
    """The hall and the table minimise and restore each other as on X through
    a whole table: the table up by itself when complete, again after the
    hall's 1024 and 22, the exit dialog's Cancel and OK (the hall back in
    front) and the 22 after it, the boss key."""
    first = d.hall_out.snapshot()
    shows = [l for l in first if l.startswith("show ")]
    posts = [k for k, l in enumerate(first) if l.startswith("message ")]
    minimises = [k for k, l in enumerate(first) if l == "show 6 minimize"]
    d.check(shows and shows[0] == "show 9 restore", "%s: the start-up hands the screen to the hall first (%s)"
            % (tag, shows))
    # The table's first words to the hall come after its login; the table is
    # complete only later.
    d.check(posts and minimises and minimises[0] > posts[0],
            "%s: the hall is minimised only once the table is complete, not at its start-up (%s)" % (tag, first))
    log_ = HallLog(d)
    leave_and_come_back(d, log_, tag + ", the hall's 1024 and 22")

    for button in (EXIT_CANCEL_AT, EXIT_OK_AT):
        log_.mark()
        dlg = exit_dialog(d, tag + ": 退出", None, lambda: d.click_toolbar(EXIT))
        if not dlg:
            return
        leaves = d.server_out.count(r"^leave \d+ %s$" % d.account)
        exit_button(d, dlg, button)
        d.check(popup_gone(d, dlg), "%s: the exit dialog's button closes it" % tag)
    d.check(wait_for(lambda: d.server_out.count(r"^leave \d+ %s$" % d.account) > leaves, ACT_S),
            "%s: OK leaves the table at the server" % tag)
    d.check(log_.wait("show 9 restore") and wait_for(lambda: shown(d.hall_window()), ACT_S),
            "%s: OK restores the hall, in front (%s, %r)" % (tag, log_.shows_since(), d.hall_window()))
    d.check(wait_for(lambda: out_of_view(d.table()), ACT_S), "%s: and takes the table out of view" % tag)
    come_back(d, log_, tag + ", the hall's 22 after OK")

    log_.mark()
    d.click_felt()   # the keys to the table
    d.key("F1")
    d.check(wait_for(lambda: out_of_view(d.table()), ACT_S), "%s: F1 takes the table out of view" % tag)
    d.check(log_.wait("show 6 minimize") and (not d.hall_minimises or wait_for(lambda: out_of_view(d.hall_window()),
                                                                                ACT_S)),
            "%s: F1 minimises the hall (%s, %r)" % (tag, log_.shows_since(), d.hall_window()))
    shows = [l[5:] for l in d.hall_out.snapshot() if l.startswith("show ")]
    log("        the hall's shows: %s" % shows)
    d.check(collapsed(shows) == ["9 restore", "6 minimize", "9 restore", "6 minimize"],
            "%s: the hall was restored and minimised in the table's order, nothing between (%s)" % (tag, shows))


def case_wayland(d, plugin):
    """A Wayland desktop with its Xwayland at 120 dpi: the programs draw on X,
    the table comes up whole at the whole factor 1 with its text at 120 dpi,
    and the hall and the table minimise and restore each other as on X."""
    case_scale(d, (1280, 1024), 120, None, 1, desktop="weston", plugin=plugin)
    whole_table(d, "on weston's Xwayland" + (" with Qt's Wayland plug-in" if plugin else ""))


def case_monitors(d):
    """Two monitors, the primary on the right of a smaller one: the table is
    sized and placed for the primary, wholly on it, and its pop-ups open on
    it."""
    case_scale(d, (2944, 1080), 96, None, 1,
               monitors=[("left", 1024, 768, 0, 0, False), ("right", 1920, 1080, 1024, 0, True)])
    popups_placed_from_the_table(d, "on the primary monitor")


def case_platform_list(d):
    """QT_QPA_PLATFORM naming a list whose first platform Qt cannot start
    (Wayland, where Qt has no plug-in for it), on weston's Xwayland at 144
    dpi: Qt falls back to X, and so does the fit: the table whole at the
    whole factor 1, its text at 120 dpi, as with the variable unset."""
    lib = subprocess.check_output(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], text=True).strip()
    # Where Qt has the plug-in, a name no Qt has stands first instead.
    first = "nosuchplatform" if glob.glob("/usr/lib/%s/qt6/plugins/platforms/libqwayland*" % lib) else "wayland"
    d.env["QT_QPA_PLATFORM"] = first + ";xcb"
    case_scale(d, (1280, 1024), 144, None, 1, desktop="weston")


def case_monitor_removed(d):
    """Two monitors, the primary on the right; the primary taken away while
    the table shows: the table goes wholly onto the remaining one, at its
    top-left corner as at start-up, at its size."""
    case_scale(d, (3200, 1080), 96, None, 1,
               monitors=[("left", 1280, 1024, 0, 0, False), ("right", 1920, 1080, 1280, 0, True)])
    d.remove_monitor("right")
    d.screen, d.origin = (1280, 1024), (0, 0)

    def whole():
        t = d.table()
        return t if t and t.x >= 0 and t.y >= 0 and t.x + t.w <= 1280 and t.y + t.h <= 1024 else None

    d.check(wait_for(whole, ACT_S), "the primary taken away: the table lies wholly on the remaining monitor, "
            "1280x1024+0+0 (%r)" % d.table())
    window_size_only(d, "on the remaining monitor")
    path, _ = d.screenshot("removed")
    shutil.copy(path, os.path.join(d.artifacts, "removed.png"))


def case_tiling(d):
    """Under i3, a tiling window manager that also ignores a minimise: the
    table floats whole at its size (the window's size is fixed), the hall is
    minimised only once the table is complete, and the hall and the table
    take turns as under openbox, the boss key too."""
    d.start((1280, 1024), "desktiling", desktop="i3")
    table_comes_up(d)
    window_keeps_its_size(d, "under i3")
    whole_table(d, "under i3")


case("wayland", timeout=300)(lambda d: case_wayland(d, False))
case("wayland-plugin", timeout=300)(lambda d: case_wayland(d, True))
case("monitors")(case_monitors)
case("monitor-removed")(case_monitor_removed)
case("wayland-list", timeout=300)(case_platform_list)
case("i3", timeout=300)(case_tiling)
