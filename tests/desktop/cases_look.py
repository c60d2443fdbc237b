"""What a person sees: the small screen's table with long chat lines and the
phrases, and the framed table's frame, colours, chat line and bubble."""

import os
import time

from PIL import Image

from common import ACT_S, case, log, wait_for
from pictures import BLACK, LIGHT_CYAN, LIGHT_GREEN, colour_fraction, frame_matches_skin, ink_in_colour, painted
from rig import CHAT_LOG, EXIT, EXIT_OK_AT
from steps import (exit_button, exit_dialog, hidden, new_popup, popup_gone, table_comes_up,
                   toolbar_popups_open_and_close, window_keeps_its_size)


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


case("small")(case_small)
case("look")(case_look)
