"""The texts of the small table at a larger desktop scale, as a person sees
them: the own seat's plates, both boards and the chat log, grabbed for a look."""

import time

from PIL import Image

from cases_look import keep_look
from common import ACT_S, case, log
from pictures import LIGHT_CYAN, ink_in_colour, painted
from rig import CHAT_LOG, HISTORY, SCORE
from steps import new_popup, popup_gone, table_comes_up


def ink_row_starts(img, dark=110, gap=4):
    """The pixel rows where a line of dark ink (text on a light list)
    begins; ink less than gap rows apart is one line (an apostrophe, a
    comma's tail)."""
    px = img.load()
    w, h = img.size
    starts, last = [], None
    for j in range(h):
        if any(max(px[i, j]) < dark for i in range(w)):
            if last is None or j - last > gap:
                starts.append(j)
            last = j
    return starts


def case_texts(d):
    """800x600 at 120 dpi: the own seat's name, coins and title in view left
    of the chat box; the score and history boards open whole; a long chat
    line wraps once in the log, its rows 12 px apart or more."""
    d.start((800, 600), "desktexts", resources="Xft.dpi:\t120\n")
    table_comes_up(d)
    ox, oy = d.pic1_origin()
    g = d.scale()
    chat = g["chat"]
    # The own plates stand left of the chat box, above the table's bottom.
    seat = (int(ox), int(oy + chat["top"] - 40), int(ox + chat["left"]), int(oy + chat["top"] + chat["height"] + 30))
    path, (inked,) = painted(d, "own-seat", [(lambda shot: ink_in_colour(shot.crop(seat), LIGHT_CYAN)[0], 0.005)])
    keep_look(d, "own-seat", path, seat)
    d.check(inked >= 0.005, "the own seat's plates show in light cyan left of the chat box (%.3f, %s)" % (inked, path))

    for name, button in (("score", SCORE), ("history", HISTORY)):
        before = d.popups()
        d.click_toolbar(button)
        board = new_popup(d, before)
        if d.check(board, "the %s board opens" % name):
            path, _ = painted(d, name, [(lambda shot: 1.0, 1.0)])
            keep_look(d, name, path, (board.x, board.y, board.x + board.w, board.y + board.h))
            d.check(board.x >= 0 and board.y >= 0 and board.x + board.w <= 800 and board.y + board.h <= 600,
                    "the %s board lies wholly on the screen (%r)" % (name, board))
            d.click_toolbar(button)
            popup_gone(d, board)

    d.click(ox + chat["left"] + 4, oy + chat["top"] + chat["height"] / 2)
    sent_at = len(d.server_out.snapshot())
    d.x(["xdotool", "type", "--delay", "15", "a long line of chat wraps once at the log's width and reads whole end"])
    d.key("Return")
    d.check(d.server_out.wait(r"^recv \d+ 19 ", ACT_S, after=sent_at), "the long chat line is sent")
    time.sleep(1.0)
    before = d.popups()
    d.click_toolbar(CHAT_LOG)
    talk = new_popup(d, before)
    if d.check(talk, "the chat log opens"):
        rows = (talk.x + 16, talk.y + 21, talk.x + talk.w - 34, talk.y + talk.h - 18)
        path, (lines,) = painted(d, "chatlog", [(lambda shot: len(ink_row_starts(shot.crop(rows))), 2)])
        keep_look(d, "chatlog", path, (talk.x, talk.y, talk.x + talk.w, talk.y + talk.h))
        starts = ink_row_starts(Image.open(path).convert("RGB").crop(rows))
        log("        chat log rows start at %r" % starts)
        pitch = (starts[-1] - starts[0]) / (len(starts) - 1) if len(starts) > 1 else 0
        d.check(len(starts) >= 3 and pitch >= 12,
                "the long line wraps into rows 12 px apart or more (starts %r, %s)" % (starts, path))


case("texts")(case_texts)
