"""The scale cases: the desktop's scale met by a whole pixel factor."""

import os
import re
import shutil

from common import ACT_S, case
from rig import READY
from steps import table_comes_up, window_keeps_its_size


def case_scale(d, screen, dpi, qt_scale, factor, screen_factor=None, **desktop):
    """A desktop at a larger scale, set as desktops set it: Xft.dpi in the X
    resources, the user's QT_SCALE_FACTOR, or Xft.dpi together with the
    screen's factor in QT_SCREEN_SCALE_FACTORS (screen_factor), which Qt takes
    in Xft.dpi's place. The client enlarges its pixels by the whole factor
    the case expects; the window lies wholly on the screen, the felt shows
    sharp, and a real click on 开始 readies the player. desktop: what
    Desktop.start takes beside (weston, monitors); the client draws on X all
    the same."""
    tag = "%dx%d at %d dpi%s%s" % (screen + (dpi, " x%g" % qt_scale if qt_scale else "",
                                             " and the screen's %g" % screen_factor if screen_factor else ""))
    d.factor = factor
    if qt_scale:
        d.env["QT_SCALE_FACTOR"] = "%g" % qt_scale
    d.env["TC_STARTUP_TRACE"] = "1"   # the client tells what Qt made of its scale
    d.start(screen, "deskscale", resources="Xft.dpi:\t%d\n" % dpi if dpi != 96 else None,
            screen_factor=screen_factor, **desktop)
    t = table_comes_up(d)
    # The screen the table is put on: the primary monitor.
    (w, h), (ox, oy) = d.screen, d.origin
    # Text takes the rest of the desktop's scale, at most 1.25.
    text_dpi = round(96 * min((screen_factor or dpi / 96) * (qt_scale or 1) / factor, 1.25))
    with open(os.path.join(d.tmp, "hall.err"), errors="replace") as f:
        m = re.search(r"^trace \d+ (screen .*)$", f.read(), re.M)
    want = "screen %dx%d at %d, text %d dpi, on xcb" % (w // factor, h // factor, factor, text_dpi)
    d.check(m and m.group(1) == want, "%s: the client draws on a %s (%s)" % (tag, want, m.group(1) if m else "no trace"))
    d.check(t.x >= ox and t.y >= oy and t.x + t.w <= ox + w and t.y + t.h <= oy + h,
            "%s: the table window lies wholly on the screen, %dx%d+%d+%d (%r)" % (tag, w, h, ox, oy, t))
    window_keeps_its_size(d, tag)
    cx, cy = d.toolbar_centre(READY)
    d.check(t.x <= cx < min(t.x + t.w, ox + w) and t.y <= cy < min(t.y + t.h, oy + h),
            "%s: 开始 is on the screen, at %d,%d" % (tag, cx, cy))
    seat = d.server_out.wait(r"^game seat (\d+) taken by %s$" % d.account, ACT_S)
    d.require(seat, "%s: the client has a seat" % tag)
    readies_at = len(d.server_out.snapshot())
    path, _ = d.screenshot("table")
    os.makedirs(d.artifacts, exist_ok=True)
    shutil.copy(path, os.path.join(d.artifacts, "table.png"))
    d.click_toolbar(READY)
    # Sooner than the restart countdown's own ready, 15 s after the login.
    d.check(d.server_out.wait(r"^game ready %s$" % seat.group(1), ACT_S, after=readies_at),
            "%s: a click on 开始 readies the player" % tag)
    return seat.group(1)


# 120 dpi keeps the pixels on a small screen; 192 doubles them where the
# doubled table fits.
case("dpi120")(lambda d: case_scale(d, (800, 600), 120, None, 1))
case("dpi192")(lambda d: case_scale(d, (2560, 1440), 192, None, 2))
# Desktops at 150 % and 200 %, stated in Xft.dpi alone and, as some desktops
# do, in Xft.dpi and the screen's factor both: the scale counts once.
for (w, h), percent, factor in (((2560, 1440), 150, 1), ((3840, 2160), 150, 1), ((3840, 2160), 200, 2)):
    for twice in (False, True):
        case("%s%d-%dx%d" % ("twice" if twice else "xft", percent, w, h))(
            lambda d, w=w, h=h, p=percent, f=factor, twice=twice:
                case_scale(d, (w, h), 96 * p // 100, None, f, screen_factor=p / 100 if twice else None))
# The screen's factor alone, over 96 dpi: found by the name Qt gives the screen.
case("screen200-3840x2160")(lambda d: case_scale(d, (3840, 2160), 96, None, 2, screen_factor=2))
# One screen and scale from the command line (matrix.py runs them all).
case("scale", ctest=False)(lambda d: case_scale(d, tuple(int(v) for v in d.args.screen.split("x")), d.args.dpi,
                                                 d.args.qt_scale, d.args.factor, desktop=d.args.desktop))
