"""The boss case: the boss key by hand and the automatic one during a hand."""

import time

from common import ACT_S, UP_S, case, log, wait_for
from rig import CHAT_LOG, EXIT, EXIT_CANCEL_AT, POPUP_BUTTONS, READY, SETTINGS
from steps import (exit_button, exit_dialog, hidden, in_hand, open_popups, popup_gone, restore, table_comes_up,
                   toolbar_popup_opens_and_closes, window_size_only)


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



case("boss")(case_boss)
