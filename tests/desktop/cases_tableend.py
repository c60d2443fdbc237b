"""The end of a table as a player meets it, on the three screen sizes under
openbox and fluxbox: the chat line keeps its typing across a toolbar
pop-up, and the table its keys; a seat out of coins and a closing notice during a hand show their
board, then the departure dialog on top of it, whole, and a real click on
回大厅 reaches the dialog and brings the hall back."""

import os
import re
import time

from cases_look import keep_look
from common import ACT_S, UP_S, case, log, wait_for
from pictures import opaque_match, painted
from rig import CHAT_LOG, EXIT_CANCEL_AT, EXIT_SIZE, READY
from steps import exit_button, new_popup, popup_gone, table_comes_up

# The departure dialog: 4410 twips wide, 回大厅 and 留下 at (720, 1680) and
# (2400, 1680) twips, each 1410 x 420 with its picture stretched over it.
DEPARTURE_W = 294
DEPARTURE_OK_AT = (720 / 15, 1680 / 15)
DEPARTURE_CANCEL_AT = (2400 / 15, 1680 / 15)
DEPARTURE_BUTTON = (94, 28)
# The boards' close buttons, by the board's width: the score board's at 424,
# the history board's at 488.
BOARD_CLOSE_LEFT = {464: 424, 527: 488}
# After its first showing the table pauses 2 s, closes the link, pauses 2 s
# more and shows the dialog again; a late answer of the window manager
# comes some time after that.
SETTLE_S = 7


def design(d, name):
    return os.path.join(d.args.source, "assets", "design", name)


def chat_box(d):
    ox, oy = d.pic1_origin()
    c = d.scale()["chat"]
    return (int(ox + c["left"]) + 2, int(oy + c["top"]) + 2,
            int(ox + c["left"] + c["width"]) - 2, int(oy + c["top"] + c["height"]) - 2)


def typing_goes_on_after_a_popup(d, tag):
    """Chat line, "ab", 聊天 twice (the chat log opens and closes), "cd",
    Enter: one line "abcd" reaches the server."""
    box = chat_box(d)
    sent_at = len(d.server_out.snapshot())
    d.click(box[0] + 4, (box[1] + box[3]) / 2)
    d.x(["xdotool", "type", "--delay", "60", "ab"])
    before = d.popups()
    d.click_toolbar(CHAT_LOG)
    log_window = new_popup(d, before)
    d.check(log_window, "%s: 聊天 opens the chat log" % tag)
    d.click_toolbar(CHAT_LOG)
    d.check(not log_window or popup_gone(d, log_window), "%s: 聊天 again closes it" % tag)
    d.x(["xdotool", "type", "--delay", "60", "cd"])
    d.key("Return")
    # The line goes out as GBK text: "abcd" is 61626364.
    got = d.server_out.wait(r"^recv \d+ 19 \d+ .*61626364", ACT_S, after=sent_at)
    d.check(got, "%s: the typing before and after the pop-up goes out as one line \"abcd\"" % tag)
    sent = [l for l in d.server_out.snapshot()[sent_at:] if re.match(r"^recv \d+ 19 ", l)]
    d.check(len(sent) == 1, "%s: one chat line reaches the server (%d)" % (tag, len(sent)))
    # The table's keys: a click on the felt gives them to the table, and a
    # toolbar pop-up opened and closed leaves them there.
    d.click_felt()
    before = d.popups()
    d.click_toolbar(CHAT_LOG)
    log_window = new_popup(d, before)
    d.click_toolbar(CHAT_LOG)
    d.check(log_window and popup_gone(d, log_window), "%s: 聊天 opens and closes the chat log again" % tag)
    before = d.popups()
    d.key("Escape")
    dlg = new_popup(d, before)
    d.check(dlg and (dlg.w, dlg.h) == EXIT_SIZE, "%s: Esc on the table then opens the exit dialog (%r)" % (tag, dlg))
    if dlg:
        exit_button(d, dlg, EXIT_CANCEL_AT)
        d.check(popup_gone(d, dlg), "%s: its Cancel closes it" % tag)


def stacking(d):
    out = d.x(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
    return [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out)]   # bottom to top


def dialog_on_top(d, tag, provoke, what, close_board=False):
    """Provoke ends the table during a hand: its board shows, then the
    departure dialog, which ends above the board with its picture and its
    buttons in view (and stays when the player closes the board first); a
    click on 回大厅 closes it and restores the hall."""
    before = d.popups()
    restores = d.hall_out.count(r"^show 9 restore")
    provoke()
    # The board, then the dialog: the two new windows, told by their width.
    both = wait_for(lambda: (lambda new: new if len(new) >= 2 and any(w.w == DEPARTURE_W for w in new) else None)(
        [w for w in d.popups() if w.id not in {b.id for b in before}]), UP_S)
    if not d.check(both, "%s: %s shows a board and the departure dialog (%r)" % (tag, what, d.popups())):
        return
    dlg = next(w for w in both if w.w == DEPARTURE_W)
    board = max((w for w in both if w.id != dlg.id), key=lambda w: w.w * w.h)
    # Both showings and whatever the window manager does after them.
    time.sleep(SETTLE_S)

    def above():
        order = stacking(d)
        return dlg.id in order and board.id in order and order.index(dlg.id) > order.index(board.id)

    d.check(above(), "%s: the departure dialog ends above the board (stacking %s, dialog 0x%x, board 0x%x)"
            % (tag, ["0x%x" % w for w in stacking(d)], dlg.id, board.id))
    # A window manager that takes the board's raise and activation last.
    d.activate(board)
    time.sleep(1)
    d.check(wait_for(above, ACT_S), "%s: the board brought forward after the dialog, the dialog is on top again "
            "(stacking %s)" % (tag, ["0x%x" % w for w in stacking(d)]))
    dlg = d.window(dlg.id) or dlg
    ok_pic = design(d, "other_exit_ok.png")
    cancel_pic = design(d, "other_exit_cancel.png")
    frame = design(d, "other_exit.png")
    path, (ok, cancel, top_band) = painted(d, tag + "-departure", [
        (lambda shot: opaque_match(shot, (dlg.x + DEPARTURE_OK_AT[0], dlg.y + DEPARTURE_OK_AT[1]), ok_pic,
                                   DEPARTURE_BUTTON), 0.9),
        (lambda shot: opaque_match(shot, (dlg.x + DEPARTURE_CANCEL_AT[0], dlg.y + DEPARTURE_CANCEL_AT[1]),
                                   cancel_pic, DEPARTURE_BUTTON), 0.9),
        # The picture's band above the text, which nothing of the dialog covers.
        (lambda shot: band_match(shot, dlg, frame), 0.9)])
    d.check(ok > 0.9 and cancel > 0.9, "%s: 回大厅 and 留下 show on the dialog (%.2f, %.2f, %s)"
            % (tag, ok, cancel, path))
    d.check(top_band > 0.9, "%s: the dialog's picture shows, no board over it (%.2f, %s)" % (tag, top_band, path))
    t = d.table()
    if t:
        keep_look(d, re.sub(r"[^a-z0-9]+", "-", (tag.split(", ")[-1] + " %dx%d" % d.screen).lower()), path,
                  (t.x, t.y, t.x + t.w, t.y + t.h))
    if close_board:
        # 关闭 in the board's top right corner, left of the dialog.
        close_left = BOARD_CLOSE_LEFT.get(board.w)
        if d.check(close_left, "%s: the board is the score or history board (%r)" % (tag, board)):
            d.click(board.x + close_left + 12, board.y + 8)
            d.check(popup_gone(d, board), "%s: 关闭 closes the board" % tag)
            time.sleep(1)
            d.check((lambda w: w and w.shown)(d.window(dlg.id)), "%s: the departure dialog stays" % tag)
    d.click(dlg.x + DEPARTURE_OK_AT[0] + DEPARTURE_BUTTON[0] / 2, dlg.y + DEPARTURE_OK_AT[1] + DEPARTURE_BUTTON[1] / 2)
    d.check(popup_gone(d, dlg), "%s: a click on 回大厅 closes the departure dialog" % tag)
    d.check(wait_for(lambda: d.hall_out.count(r"^show 9 restore") > restores, ACT_S),
            "%s: and brings the hall back" % tag)


def band_match(shot, dlg, frame_path):
    from PIL import Image
    pic = Image.open(frame_path).convert("RGB")
    band = pic.crop((0, 0, pic.width, 20))
    crop = shot.crop((dlg.x, dlg.y, dlg.x + band.width, dlg.y + band.height))
    same = sum(1 for a, b in zip(crop.getdata(), band.getdata()) if all(abs(a[c] - b[c]) <= 8 for c in range(3)))
    return same / float(band.width * band.height)


def server_command(d, line):
    d.server.stdin.write(line.encode() + b"\n")
    d.server.stdin.flush()


def dealt(d, tag):
    deals = d.server_out.count(r"^game deal")
    d.click_toolbar(READY)
    d.require(wait_for(lambda: d.server_out.count(r"^game deal") > deals, UP_S), "%s: the hand is dealt" % tag)
    time.sleep(1)


def comes_back(d, tag):
    """The hall's 22: the table logs in again and comes up once complete."""
    logins = d.server_out.count(r"^login \d+ %s accepted" % d.account)
    d.hall.stdin.write(b"post 22\n")
    d.hall.stdin.flush()
    d.require(wait_for(lambda: d.server_out.count(r"^login \d+ %s accepted" % d.account) > logins, UP_S),
              "%s: the hall's 22 logs the table in again" % tag)
    d.require(wait_for(lambda: (lambda t: t and t.shown)(d.table()), UP_S), "%s: the table comes up again" % tag)
    time.sleep(1.5)


def table_end(d, screen, wm):
    tag = "%dx%d %s" % (screen[0], screen[1], wm)
    d.start(screen, "deskend", desktop=wm)
    table_comes_up(d)
    seat = d.server_out.wait(r"^game seat (\d+) taken by %s$" % d.account, ACT_S)
    d.require(seat, "the client has a seat")
    typing_goes_on_after_a_popup(d, tag)

    dealt(d, tag)
    other_bit = 1 << ((int(seat.group(1)) + 1) % 3)
    dialog_on_top(d, tag + ", a seat out of coins",
                  lambda: server_command(d, "out-of-coins * %d %d" % (other_bit, other_bit)), "a seat out of coins",
                  close_board=True)

    comes_back(d, tag)
    dealt(d, tag + ", again")
    dialog_on_top(d, tag + ", a closing notice", lambda: server_command(d, "notice * 本桌已解散，请返回大厅。"),
                  "a closing notice")


for _screen in ((800, 600), (1024, 768), (1280, 1024)):
    for _wm in ("openbox", "fluxbox"):
        case("tableend-%s-%dx%d" % (_wm, _screen[0], _screen[1]), timeout=300)(
            lambda d, s=_screen, w=_wm: table_end(d, s, w))
