"""The cases: what a person does at the table and what the screen must show."""

import os
import re
import shutil
import time

from PIL import Image

from common import ACT_S, UP_S, log, wait_for
from pictures import BLACK, LIGHT_CYAN, LIGHT_GREEN, colour_fraction, frame_matches_skin, ink_in_colour, opaque_match, painted, \
    same_fraction
from rig import (CHAT_LOG, CHROME_BUTTON, CLOSE_AT, DIALECT_ROW, EXIT, EXIT_BUTTON, EXIT_CANCEL_AT, EXIT_OK_AT,
                 EXIT_SIZE, FRAME_SIZE, HISTORY, MIN_AT, MINIMISE, PIC1_AT, POPUP_BUTTONS, READY, SCORE, SETTINGS)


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
    want = d.window_size()
    d.check(t and (t.w, t.h) == want and (t.x, t.y) == (0, 0),
            "%s: the table window is %dx%d at the top left (%r)" % (tag, want[0], want[1], t))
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
    # The wait follows the table's pace (the bots' turns between), not a click's.
    d.check(wait_for(lambda: len(own()) >= 2 or any(l.startswith("game settle ") for l in own()), UP_S),
            "with the table hidden the client plays on by itself (%s)" % own())
    # Own time-outs count from the last restore.
    last = LastRestore(d, seat.group(1))
    if restore(d, "F1"):
        last.mark()
        time.sleep(1)
        d.check(all(hidden(d, w) for w in opened), "the restore after F1 leaves the pop-ups hidden")
        window_size_only(d, "after F1")
        while_up(d, last, "after F1's restore", popup_steps(d, "after F1's restore"))

    # Two own turns run out in a row: the client presses the boss key itself.
    # A restore counts the time-outs from 0 again; should slow checks above
    # have let two run out already, the count starts at this restore.
    if not d.table().shown:
        log("        the table hid during the checks above: restored again")
        restore(d, "before the time-outs")
        last.mark()
    moves_at = len(d.server_out.snapshot())
    minimises = d.hall_out.count(r"^show 6 minimize")
    since = time.monotonic()
    gone = wait_for(lambda: (lambda w: w and not w.shown)(d.table()), 3 * 16 + 30, step=0.5)
    waited, after_checks = time.monotonic() - last.at, time.monotonic() - since
    d.check(gone, "after two own time-outs the table hides itself (%r)" % d.table())
    d.check(wait_for(lambda: d.hall_out.count(r"^show 6 minimize") > minimises, ACT_S),
            "the automatic boss key minimises the hall")
    # The second time-out's move goes out right after the key.
    def own_moves():
        return [l for l in d.server_out.snapshot()[moves_at:]
                if seat and l.startswith("game move %s " % seat.group(1))]
    d.check(wait_for(lambda: len(own_moves()) >= 2, ACT_S),
            "the client made both timed-out moves itself (%d moves of its seat)" % len(own_moves()))
    # A whole turn of 15 s at least runs out between the restore and the
    # second time-out.
    d.check(not gone or waited >= 14, "the table hid only after a whole own turn ran out (%.1f s after the "
            "restore, %.1f s after the checks)" % (waited, after_checks))
    if gone and restore(d, "the automatic boss key"):
        last.mark()
        window_size_only(d, "after the automatic boss key")
        tag = "after the automatic boss key's restore"
        while_up(d, last, tag, popup_steps(d, tag) + [lambda: exit_dialog_of_a_hand(d)])


class LastRestore:
    """When the table last came back: the client counts its own time-outs
    from there."""

    def __init__(self, d, seat):
        self.d, self.seat = d, seat
        self.mark()

    def mark(self):
        self.at, self.line = time.monotonic(), len(self.d.server_out.snapshot())

    def own_moves(self):
        return [l for l in self.d.server_out.snapshot()[self.line:] if l.startswith("game move %s " % self.seat)]


def popup_steps(d, tag):
    return [lambda name=name, b=b: toolbar_popup_opens_and_closes(d, tag, name, b) for name, b in POPUP_BUTTONS]


def while_up(d, last, tag, steps):
    """Runs the steps with the table up. Two own turns of 16 s that run out
    hide it again, the bots' turns between, and a slow build's checks can
    take longer: a step that this automatic boss key cut short counts for
    nothing and runs again after the next restore."""
    for step in steps:
        for _ in range(3):
            held = d.attempt(step)
            t = d.table()
            if (t and t.shown) or len(last.own_moves()) < 2:
                d.count(held)
                break
            log("        two own turns ran out during a step (%s): the client hid itself; restored, the step again"
                % last.own_moves())
            if not restore(d, "%s, after the next automatic boss key" % tag):
                return
            last.mark()
        else:
            d.check(False, "%s: a step fits between two automatic boss keys" % tag)


def exit_dialog_of_a_hand(d):
    if not in_hand(d):
        return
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


def ink_line_heights(img, dark=110):
    """The heights of the runs of pixel rows that hold dark ink (text on a
    light list), top to bottom."""
    px = img.load()
    w, h = img.size
    runs, run = [], 0
    for j in range(h):
        if any(max(px[i, j]) < dark for i in range(w)):
            run += 1
        elif run:
            runs.append(run)
            run = 0
    if run:
        runs.append(run)
    return runs


def keep_look(d, name, shot_path, box):
    """A window's grab, kept among the artefacts for a person to look at."""
    os.makedirs(d.args.artifacts, exist_ok=True)
    path = os.path.join(d.args.artifacts, "look-%s-%s.png" % (d.case, name))
    Image.open(shot_path).convert("RGB").crop(box).save(path)
    log("        look: " + path)
    return path


def long_chat_and_phrases_read_whole(d, tag):
    """Long chat lines in the log and the quick phrases wrap inside their
    windows at a size one can read (grabbed for a look)."""
    ox, oy = d.pic1_origin()
    chat = d.scale()["chat"]
    line = "lines longer than the log is wide wrap inside it at a size one can read"
    for k in range(3):
        d.click(ox + chat["left"] + 4, oy + chat["top"] + chat["height"] / 2)
        sent_at = len(d.server_out.snapshot())
        d.x(["xdotool", "type", "--delay", "15", "%d %s" % (k + 1, line)])
        d.key("Return")
        d.check(d.server_out.wait(r"^recv \d+ 19 ", ACT_S, after=sent_at), "%s: long chat line %d sent" % (tag, k + 1))
        time.sleep(1.5)   # past the chat line's flood guard
    before = d.popups()
    d.click_toolbar(CHAT_LOG)
    talk = new_popup(d, before)
    if d.check(talk, "%s: the chat log opens" % tag):
        # The list (14, 18.5, 219 x 106 on the small table) less its scroll bar.
        rows = (talk.x + 16, talk.y + 21, talk.x + talk.w - 34, talk.y + talk.h - 18)
        path, (lines,) = painted(d, tag + "-chatlog", [(lambda shot: len(ink_line_heights(shot.crop(rows))), 4)])
        keep_look(d, "chatlog", path, (talk.x, talk.y, talk.x + talk.w, talk.y + talk.h))
        heights = sorted(ink_line_heights(Image.open(path).convert("RGB").crop(rows)))
        tallest = heights[-1] if heights else 0
        # Letters of an 11 px face stand 9 px or more from ascender to
        # descender; the old 8 px rows stood 7.
        d.check(lines >= 4 and tallest >= 9,
                "%s: the chat log shows its long lines in rows of a readable size (%d rows of ink, heights %r, %s)"
                % (tag, lines, heights, path))
        # The log lies over the toolbar's chat button: its top strip closes it.
        d.click(talk.x + 20, talk.y + 5)
        d.check(popup_gone(d, talk), "%s: the chat log's top strip closes it" % tag)
    before = d.popups()
    d.click_word1()
    phrases = new_popup(d, before)
    if d.check(phrases, "%s: the first quick-phrase button opens its phrases" % tag):
        rows = (phrases.x + 16, phrases.y + 20, phrases.x + phrases.w - 34, phrases.y + phrases.h - 14)
        path, (lines,) = painted(d, tag + "-phrases", [(lambda shot: len(ink_line_heights(shot.crop(rows), 90)), 3)])
        keep_look(d, "phrases", path, (phrases.x, phrases.y, phrases.x + phrases.w, phrases.y + phrases.h))
        d.check(lines >= 3, "%s: the phrase window shows its phrases (%d rows of ink, %s)" % (tag, lines, path))
        d.click_word1()
        popup_gone(d, phrases)


def case_small(d):
    """A screen below 1024 x 768: the frameless full-screen table at the small
    scale, a pop-up of its toolbar, the chat log with long lines and the
    phrase window, and the exit dialog."""
    d.start((1000, 700), "desksmall")
    table_comes_up(d)
    window_keeps_its_size(d, "small screen")
    toolbar_popups_open_and_close(d, "small screen")
    long_chat_and_phrases_read_whole(d, "small screen")
    dlg = exit_dialog(d, "small screen", False, lambda: d.click_toolbar(EXIT))
    if dlg:
        exit_button(d, dlg, EXIT_OK_AT)
        d.check(d.server_out.wait(r"^leave \d+ %s$" % d.account, ACT_S), "small screen: OK leaves the table")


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


def case_scale(d, screen, dpi, qt_scale, factor):
    """A desktop at a larger scale, set as desktops set it: Xft.dpi in the X
    resources, or the user's QT_SCALE_FACTOR. The client enlarges its pixels
    by the whole factor the case expects; the window lies wholly on the
    screen, the felt shows sharp, and a real click on 开始 readies the player."""
    tag = "%dx%d at %d dpi%s" % (screen + (dpi, " x%g" % qt_scale if qt_scale else ""))
    d.factor = factor
    if qt_scale:
        d.env["QT_SCALE_FACTOR"] = "%g" % qt_scale
    d.env["TC_STARTUP_TRACE"] = "1"   # the client tells what Qt made of its scale
    d.start(screen, "deskscale", resources="Xft.dpi:\t%d\n" % dpi if dpi != 96 else None)
    t = table_comes_up(d)
    # Text takes the rest of the desktop's scale, at most 1.25.
    text_dpi = round(96 * min(dpi / 96 * (qt_scale or 1) / factor, 1.25))
    with open(os.path.join(d.tmp, "hall.err"), errors="replace") as f:
        m = re.search(r"^trace \d+ (screen .*)$", f.read(), re.M)
    want = "screen %dx%d at %d, text %d dpi" % (screen[0] // factor, screen[1] // factor, factor, text_dpi)
    d.check(m and m.group(1) == want, "%s: the client draws on a %s (%s)" % (tag, want, m.group(1) if m else "no trace"))
    d.check(t.x >= 0 and t.y >= 0 and t.x + t.w <= screen[0] and t.y + t.h <= screen[1],
            "%s: the table window lies wholly on the screen (%r)" % (tag, t))
    window_keeps_its_size(d, tag)
    cx, cy = d.toolbar_centre(READY)
    d.check(t.x <= cx < min(t.x + t.w, screen[0]) and t.y <= cy < min(t.y + t.h, screen[1]),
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


CASES = {"popups": case_popups, "boss": case_boss, "small": case_small, "drag": case_drag,
         "look": case_look, "texts": __import__("cases_texts").case_texts,
         # 120 dpi keeps the pixels on a small screen; 192 doubles them where
         # the doubled table fits.
         "dpi120": lambda d: case_scale(d, (800, 600), 120, None, 1),
         "dpi192": lambda d: case_scale(d, (2560, 1440), 192, None, 2),
         "scale": lambda d: case_scale(d, tuple(int(v) for v in d.args.screen.split("x")), d.args.dpi,
                                       d.args.qt_scale, d.args.factor)}

