"""Chat lines typed with real keys while the table's restore waits on a hall
that answers late: the flood guard counts from when the lines were typed,
not from when the wait let the keys through."""

import time

from common import ACT_S, case, log, wait_for
from rig import MINIMISE
from steps import table_comes_up

# The flood guard's least spacing of two lines is 0.8 s.
TYPE_DELAY_MS = 15


def hall_command(d, line):
    d.hall.stdin.write((line + "\n").encode())
    d.hall.stdin.flush()


def sent_lines(d, words, after):
    """Which of the words went out as chat lines (19) since server line
    number `after`, in the order the server got them."""
    got = []
    for l in d.server_out.snapshot()[after:]:
        if not l.startswith("recv ") or l.split()[2] != "19":
            continue
        for w in words:
            if w.encode().hex() in l:
                got.append(w)
    return got


def type_line(d, word):
    d.x(["xdotool", "type", "--delay", str(TYPE_DELAY_MS), word])
    d.key("Return")


def case_held_chat(d):
    """Two lines 0.3 s apart: only the first goes out. Three lines typed 1.4 s
    apart while the hall answers the restore's minimise 3 s late, with no
    input let through meanwhile: all three go out, in order."""
    d.start((1280, 1024), "deskheld")
    table_comes_up(d)
    ox, oy = d.pic1_origin()
    chat = d.scale()["chat"]
    d.click(ox + chat["left"] + 4, oy + chat["top"] + chat["height"] / 2)

    at = len(d.server_out.snapshot())
    type_line(d, "quickone")
    time.sleep(0.3)
    type_line(d, "quicktwo")
    d.check(wait_for(lambda: sent_lines(d, ["quickone"], at), ACT_S), "the first of two quick lines goes out")
    time.sleep(2)
    got = sent_lines(d, ["quickone", "quicktwo"], at)
    d.check(got == ["quickone"], "a line 0.3 s after the last does not (%r)" % got)

    hall_command(d, "answer-minimise-after 3000")
    d.require(d.hall_out.wait(r"^minimise answered after 3000 ms", ACT_S), "the hall answers its minimise late")
    t = d.table()
    d.click_toolbar(MINIMISE)
    d.require(wait_for(lambda: (lambda w: w and not w.shown)(d.table()), ACT_S), "隐藏 hides the table")
    time.sleep(1)
    held_from = len(d.hall_out.snapshot())
    at = len(d.server_out.snapshot())
    d.activate(t)
    d.require(d.hall_out.wait(r"^show 6 minimize held", ACT_S, after=held_from),
              "the restore asks the hall to minimise and waits")
    began = time.monotonic()
    # The player clicks into the chat line first, as after any restore.
    d.click(ox + chat["left"] + 4, oy + chat["top"] + chat["height"] / 2)
    words = ["heldalpha", "heldbravo", "heldcharlie"]
    for k, w in enumerate(words):
        # Each Return 1.4 s after the last, all but the last inside the wait.
        time.sleep(max(0.0, began + 0.2 + 1.4 * k - time.monotonic()))
        type_line(d, w)
    log("        typed %d lines in %.1f s of the hall's 3 s" % (len(words), time.monotonic() - began))
    d.check(wait_for(lambda: len(sent_lines(d, words, at)) == len(words), ACT_S),
            "the three lines typed 1.4 s apart all go out (%r)" % sent_lines(d, words, at))
    time.sleep(1)
    got = sent_lines(d, words, at)
    d.check(got == words, "in the order they were typed, once each (%r)" % got)
    hall_command(d, "answer-minimise-after 0")


case("held_chat", timeout=240)(case_held_chat)
