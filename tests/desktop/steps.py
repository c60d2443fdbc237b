"""Steps the desktop cases share: the table coming up, its size and place,
the pop-ups opening and closing, the minimise and restore, the exit dialog."""

import os
import re
import time

from PIL import Image

from common import ACT_S, UP_S, log, wait_for
from pictures import locate, opaque_match, painted, same_fraction
from rig import (CHAT_LOG, DIALECT_ROW, EXIT_BUTTON, EXIT_CANCEL_AT, EXIT_OK_AT, EXIT_SIZE, FRAME_SIZE,
                 POPUP_BUTTONS, SCORE, SETTINGS)


def table_comes_up(d):
    """The client opens minimised and restores itself once the table is complete."""
    t = wait_for(lambda: (lambda w: w if w and w.shown else None)(d.table()), UP_S)
    d.require(t, "the table window comes up on its own (viewable, not hidden)")
    if d.wm_places:
        t = settled(d)
    # The server's line may be read a moment after the table came up.
    d.require(d.server_out.wait(r"^login \d+ %s accepted" % d.account, ACT_S), "the client logged in")
    d.check(wait_for(lambda: d.hall_out.count(r"^show 6 minimize") >= 1, ACT_S),
            "the hall is minimised when the table comes up")
    # The restore waits on the hall's minimise, then the table is reset for
    # the first hand (which hides the chat log): a click in between would be
    # undone. A person's first click comes later.
    time.sleep(1.5)
    return t


def settled(d, look=None):
    """A window once a window manager that places it has done so (the table
    by default): at the same place in two looks half a second apart."""
    look = look or d.table
    last = {}

    def same():
        w = look()
        seen = (w.x, w.y, w.w, w.h) if w else None
        was, last["seen"] = last.get("seen"), seen
        return w if seen and seen == was else None

    return wait_for(same, ACT_S, step=0.5) or look()


def window_keeps_its_size(d, tag):
    t = d.table()
    want = d.window_size()
    d.check(t and (t.w, t.h) == want and in_its_place(d, t),
            "%s: the table window is %dx%d %s (%r)" % (tag, want[0], want[1], place_text(d), t))
    d.check(t and d.transient_for(t) is None, "%s: the table is transient for no window" % tag)
    extents = d.x(["xprop", "-id", str(t.id), "_NET_FRAME_EXTENTS"])
    m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", extents)
    d.check(not m or m.groups() == ("0", "0", "0", "0"),
            "%s: the window manager puts no frame of its own around it (%s)" % (tag, extents.strip()))
    # The felt of the background shows unscaled, where it belongs: at a
    # pixel factor each of its pixels a whole square, sharp.
    ox, oy = d.pic1_origin()
    s, f = d.scale()["scale"], d.factor
    bg = Image.open(os.path.join(d.args.source, "assets", "design",
                                 "table_large_green.png" if s == 1.0 else "table_small_green.png")).convert("RGB")
    if f > 1:
        bg = bg.resize((bg.width * f, bg.height * f), Image.NEAREST)
    w, h = bg.size
    # The felt band between the seats and the toolbar holds no control
    # before the deal: rows 450..550 of the design grid.
    y0, y1 = int(450 * s) * f, int(550 * s) * f
    ref = bg.crop((0, y0, w, y1))
    path, (felt,) = painted(d, tag, [(lambda shot: same_fraction(shot.crop((ox, oy + y0, ox + w, oy + y1)), ref), 0.9)])
    d.check(felt > 0.9, "%s: the table's background shows pixel for pixel at the table picture's place "
            "(%.2f of a band of felt, %s)" % (tag, felt, path))


def in_its_place(d, t):
    """At the top left of its screen (its monitor), or wholly on that screen
    where the window manager places windows itself."""
    ox, oy = d.origin
    if d.wm_places:
        return ox <= t.x and oy <= t.y and t.x + t.w <= ox + d.screen[0] and t.y + t.h <= oy + d.screen[1]
    return (t.x, t.y) == (ox, oy)


def place_text(d):
    return "wholly on the screen" if d.wm_places else "at the screen's top left, %d,%d" % d.origin


def window_size_only(d, tag):
    t = d.table()
    d.check(t and (t.w, t.h) == FRAME_SIZE and in_its_place(d, t),
            "%s: the table window is still %dx%d %s (%r)" % (tag, FRAME_SIZE[0], FRAME_SIZE[1], place_text(d), t))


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
        toolbar_popup_opens_and_closes(d, tag, name, b)


def toolbar_popup_opens_and_closes(d, tag, name, b):
    before = d.popups()
    d.click_toolbar(b)
    w = new_popup(d, before)
    if not d.check(w, "%s: %s opens its window" % (tag, name)):
        return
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
        return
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
    """The exit dialog that open_it shows has its text (of a hand or not; None:
    either) and both buttons; returns it. Where the compositor places every
    window itself (weston), its place is the compositor's, so it is only read."""
    before = d.popups()
    open_it()
    dlg = new_popup(d, before)
    if not d.check(dlg, "%s: the exit dialog opens" % tag):
        return None
    t = d.table()
    if d.compositor_places:
        design = os.path.join(d.args.source, "assets", "design", "exit_idle.png")
        at = wait_for(lambda: locate(d.screenshot("find-exit")[1], design), ACT_S, step=0.5)
        if not d.check(at, "%s: the exit dialog shows on the screen" % tag):
            return None
        log("        the compositor put the exit dialog at %d,%d (it says %d,%d)" % (at + (dlg.x, dlg.y)))
        dlg.x, dlg.y = at
    else:
        d.check(d.above_table(dlg), "%s: the exit dialog stands over the table" % tag)
        d.check(abs(dlg.x - (t.x + (t.w - dlg.w) // 2)) <= 1 and abs(dlg.y - (t.y + (t.h - dlg.h) // 2)) <= 1,
                "%s: the exit dialog is centred on the table (%r)" % (tag, dlg))
    d.check(t and d.transient_for(dlg) == t.id, "%s: the exit dialog is transient for the table" % tag)
    d.check((dlg.w, dlg.h) == EXIT_SIZE, "%s: the exit dialog is %dx%d (%r)" % (tag, EXIT_SIZE[0], EXIT_SIZE[1], dlg))
    texts = [os.path.join(d.args.source, "assets", "design", name) for name in ("exit_in_hand.png", "exit_idle.png")]
    design, other = texts if in_hand or in_hand is None else texts[::-1]
    gifs = os.path.join(d.args.source, "assets", "gif")
    ok_pic = os.path.join(gifs, "%03d.gif" % d.geometry["dialog_ok_gif"])
    cancel_pic = os.path.join(gifs, "%03d.gif" % d.geometry["dialog_cancel_gif"])

    def text(shot):
        if in_hand is None:
            return max(opaque_match(shot, (dlg.x, dlg.y), p) for p in texts)
        return opaque_match(shot, (dlg.x, dlg.y), design)

    # The background picture carries the text; the buttons cover a little of it.
    path, (shown, margin, ok, cancel) = painted(d, tag + "-exit", [
        (text, 0.8),
        (lambda shot: 1.0 if in_hand is None else
         opaque_match(shot, (dlg.x, dlg.y), design) - opaque_match(shot, (dlg.x, dlg.y), other), 0.02),
        (lambda shot: opaque_match(shot, (dlg.x + EXIT_OK_AT[0], dlg.y + EXIT_OK_AT[1]), ok_pic, EXIT_BUTTON), 0.9),
        (lambda shot: opaque_match(shot, (dlg.x + EXIT_CANCEL_AT[0], dlg.y + EXIT_CANCEL_AT[1]), cancel_pic,
                                   EXIT_BUTTON), 0.9)])
    d.check(shown > 0.8, "%s: the exit dialog shows its text (%.2f, %s)" % (tag, shown, path))
    if in_hand is not None:
        # The two backgrounds differ in their text only.
        d.check(margin >= 0.02, "%s: it is the text %s a hand (%.3f more like %s than %s)"
                % (tag, "of" if in_hand else "outside", margin, os.path.basename(design), os.path.basename(other)))
    d.check(ok > 0.9, "%s: the exit dialog shows its OK button (%.2f, %s)" % (tag, ok, path))
    d.check(cancel > 0.9, "%s: the exit dialog shows its Cancel button (%.2f, %s)" % (tag, cancel, path))
    return dlg


def exit_button(d, dlg, at):
    d.click(dlg.x + at[0] + 31, dlg.y + at[1] + 13)


def in_hand(d):
    last = [l for l in d.server_out.snapshot() if re.match(r"^game (deal|settle) ", l)]
    return bool(last) and last[-1].startswith("game deal ")


def popups_placed_from_the_table(d, tag):
    """The chat log, the settings and the score board open where they belong
    on the table as it stands now: the chat log 0.3 of the table picture's
    width in and 0.685 of its height down, the settings in the picture's
    bottom right corner above the toolbar (1700 twips), the score board
    centred on the window."""
    t = d.table()
    ox, oy = d.pic1_origin()
    w, h = d.measured()
    pw, ph = (1024 if w > 1024 else w) * d.factor, (768 if h > 768 else h) * d.factor
    places = [("聊天", CHAT_LOG, lambda p: (ox + int(0.3 * pw), oy + int(0.685 * ph))),
              ("方言", SETTINGS, lambda p: (ox + pw - p.w, oy + ph - p.h - round(1700 / 15 * d.scale()["scale"]))),
              ("战绩", SCORE, lambda p: (t.x + (t.w - p.w) // 2, t.y + (t.h - p.h) // 2))]
    for name, b, place in places:
        before = d.popups()
        d.click_toolbar(b)
        p = new_popup(d, before)
        want = place(p) if p else None
        d.check(p and abs(p.x - want[0]) <= 1 and abs(p.y - want[1]) <= 1,
                "%s: %s opens its window at %s on the table %r (%r)" % (tag, name, want, t, p))
        if p:
            d.click_toolbar(b)
            popup_gone(d, p)
