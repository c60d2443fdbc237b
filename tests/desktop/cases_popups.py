"""The pop-up and drag cases: the toolbar's pop-ups, the minimise and restore
with them open, the table's keys, the exit dialog, the drag by the title
strip with the pop-ups' places after it, and those places where the window
manager placed the table itself."""

import os
import time

from common import ACT_S, case, wait_for
from pictures import opaque_match, painted
from rig import (CHAT_LOG, CHROME_BUTTON, CLOSE_AT, EXIT, EXIT_CANCEL_AT, EXIT_OK_AT, EXIT_SIZE, HISTORY, MIN_AT,
                 MINIMISE, SCORE, SETTINGS)
from steps import (WORD1, exit_button, exit_dialog, hidden, minimise_hides_popups, new_popup, open_popups,
                   popup_gone, popups_placed_from_the_table, table_comes_up, toolbar_popups_open_and_close,
                   window_keeps_its_size)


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


def case_drag(d):
    """The table dragged by its title strip: the pop-ups open where the
    table now stands."""
    d.start((1280, 1024), "deskdrag")
    table_comes_up(d)
    drag_by_the_strip(d)
    popups_placed_from_the_table(d, "on the moved table")
    dlg = exit_dialog(d, "退出 on the moved table", False, lambda: d.click_toolbar(EXIT))
    if dlg:
        exit_button(d, dlg, EXIT_CANCEL_AT)
        d.check(popup_gone(d, dlg), "Cancel closes it")


def case_fluxbox(d):
    """A window manager that places windows itself: fluxbox puts the table
    where it likes; the pop-ups and the exit dialog open from where the
    table is."""
    d.start((1280, 1024), "deskflux", desktop="fluxbox")
    t = table_comes_up(d)
    d.require(t and (t.x, t.y) != (0, 0), "fluxbox placed the table itself, not at the program's 0,0 (%r)" % t)
    window_keeps_its_size(d, "fluxbox")
    popups_placed_from_the_table(d, "fluxbox")
    dlg = exit_dialog(d, "退出 under fluxbox", False, lambda: d.click_toolbar(EXIT))
    if dlg:
        exit_button(d, dlg, EXIT_CANCEL_AT)
        d.check(popup_gone(d, dlg), "Cancel closes it")

case("popups")(case_popups)
case("drag")(case_drag)
case("fluxbox")(case_fluxbox)
