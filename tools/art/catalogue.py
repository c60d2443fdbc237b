"""Every built-in picture by id: role, size, frames, loop count, scale and
how to draw it. The manifest and the GIF files are written from this list
and nothing else."""

import buttons
import cards
import effects
import people
from buttons import HOVER, NORMAL, PRESSED
from draw import BLUE_CLOTH, GREEN_CLOTH, darker

SMALL = 0.78125


class Pic:
    def __init__(self, pid, role, w, h, scale, make, frames=1, delay=0, loops=None,
                 matte=(40, 40, 40)):
        self.id, self.role, self.w, self.h, self.scale = pid, role, w, h, scale
        self.make, self.frames, self.delay, self.loops, self.matte = make, frames, delay, loops, matte

    def render(self):
        imgs = self.make()
        if not isinstance(imgs, list):
            imgs = [imgs]
        assert len(imgs) == self.frames, (self.id, len(imgs))
        for im in imgs:
            assert im.size == (self.w, self.h), (self.id, im.size)
        return imgs


def card_index_name(index):
    if index == 16:
        return "lower joker"
    if index == 17:
        return "higher joker"
    if index == 18:
        return "back"
    rank, suit = index % 16, index // 16
    return "%s of %s" % (cards.RANK_NAME.get(rank, str(rank)), cards.SUITS[suit])


def small_card_id(index):
    if index in (16, 17):
        return 353 + index - 16
    if index == 18:
        return 18
    rank, suit = index % 16, index // 16
    if rank == 14:
        return 301 + 13 * suit
    if rank == 15:
        return 302 + 13 * suit
    return 300 + 13 * suit + rank


def valid_card_indices():
    return [i for i in range(3, 64) if i not in (32, 33, 34, 48, 49, 50)]


def _card_pics(out):
    for index in valid_card_indices():
        role = "card:%d %s" % (index, card_index_name(index))
        if index == 18:
            out.append(Pic(18, role, 78, 103, "both", lambda: cards.back(78, 103), matte=cards.EDGE))
            continue
        for pid, (w, h), scale in ((index, (92, 122), "large"), (small_card_id(index), (72, 95), "small")):
            if index in (16, 17):
                make = (lambda hi, w_, h_: lambda: cards.joker(hi, w_, h_))(index == 17, w, h)
            else:
                make = (lambda i, w_, h_: lambda: cards.face(i, w_, h_))(index, w, h)
            out.append(Pic(pid, role, w, h, scale, make, matte=cards.EDGE))


TOOLBAR = ["发送", "聊天", "开始", "继续", "方言", "隐藏", "战绩", "历史", "规则", "退出"]
PRESSED_CAPTION = ["发送", "聊天", "继续", "方言", "隐藏", "战绩", "历史", "规则", "退出", "开始"]


def _toolbar_colour(caption):
    if caption in ("开始", "继续"):
        return buttons.TOOLBAR_READY
    if caption == "退出":
        return buttons.TOOLBAR_EXIT
    return buttons.TOOLBAR


def _button(pid, role, w, h, scale, caption, base, state, text_px=None):
    make = lambda: buttons.button(w, h, caption, base, state, text_px)  # noqa: E731
    return Pic(pid, role, w, h, scale, make, matte=darker(base, 0.5))


def _button_pics(out):
    for k, caption in enumerate(TOOLBAR):
        base = _toolbar_colour(caption)
        for e, state in ((2 * k, NORMAL), (2 * k + 1, HOVER)):
            role = "toolbar:%d %s %s" % (e, caption, state)
            out.append(_button(150 + e, role, 62, 30, "large", caption, base, state, 15))
            small = 524 + e if e < 2 else 281 + e
            out.append(_button(small, role, 49, 24, "small", caption, base, state, 12))
    for p, caption in enumerate(PRESSED_CAPTION):
        base = _toolbar_colour(caption)
        role = "toolbar-pressed:%d %s" % (p, caption)
        out.append(_button(400 + p, role, 62, 30, "large", caption, base, PRESSED, 15))
        out.append(_button(420 + p, role, 49, 24, "small", caption, base, PRESSED, 12))
    ops = [(0, "出牌", (214, 92, 20)), (3, "提示", (40, 110, 190)), (6, "过", (104, 110, 116)),
           (9, "排序", (26, 120, 118)), (11, "上一轮", (26, 120, 118)), (13, "恢复", (26, 120, 118))]
    for b, (e, caption, base) in enumerate(ops):
        big = b < 3
        lw, lh = (69, 29) if big else (53, 23)
        sw, sh = (55, 24) if big else (43, 19)
        for entry, state in ((e, NORMAL), (e + 1, HOVER)):
            role = "operation:%d %s %s" % (entry, caption, state)
            out.append(_button(178 + entry, role, lw, lh, "large", caption, base, state, 15 if big else 12))
            out.append(_button(478 + entry, role, sw, sh, "small", caption, base, state, 12 if big else 9.5))
    dialog = [(0, "确定", (40, 140, 60)), (2, "取消", (170, 60, 50)), (4, "关闭", (150, 60, 60)),
              (5, "开启", (50, 150, 70)), (6, "蓝底", (40, 90, 180)), (7, "绿底", (30, 130, 60))]
    for e, caption, base in dialog:
        out.append(_button(170 + e, "dialog:%d %s" % (e, caption), 62, 27, "both", caption, base, NORMAL, 14))
    out.append(_button(877, "settings dialect button 选择", 62, 27, "both", "选择", (150, 100, 30), NORMAL, 14))
    phrase = (92, 70, 150)
    for pid, w, h, scale, caption, state in (
            (516, 52, 21, "large", "短语1", NORMAL), (517, 52, 21, "large", "短语2", NORMAL),
            (518, 52, 21, "large", "短语1", HOVER), (519, 52, 21, "large", "短语2", HOVER),
            (410, 52, 21, "large", "短语1", PRESSED), (411, 52, 21, "large", "短语2", PRESSED),
            (520, 44, 17, "small", "短语1", NORMAL), (521, 44, 17, "small", "短语2", NORMAL),
            (522, 44, 17, "small", "短语1", HOVER), (523, 44, 17, "small", "短语2", HOVER),
            (412, 44, 17, "small", "短语1", PRESSED), (413, 44, 17, "small", "短语2", PRESSED)):
        out.append(_button(pid, "phrase button %s %s" % (caption, state), w, h, scale, caption, phrase, state,
                           h * 0.6))


# (id, seat side, cards, large size or small size)
FANS_LARGE = [
    (359, "right", 16, 124, 189), (362, "right", 9, 124, 190), (365, "right", 3, 124, 190),
    (879, "right", 5, 124, 190), (881, "right", 4, 124, 190), (883, "right", 3, 124, 190),
    (368, "right", 2, 124, 190), (356, "right", 1, 124, 51),
    (360, "left", 16, 108, 190), (363, "left", 9, 108, 190), (366, "left", 3, 108, 190),
    (880, "left", 5, 124, 190), (882, "left", 4, 124, 190), (884, "left", 3, 124, 190),
    (369, "left", 2, 108, 190), (357, "left", 1, 126, 51),
]
FANS_SMALL = [
    (379, "right", 16, 97, 149), (382, "right", 9, 97, 149), (385, "right", 3, 97, 149),
    (885, "right", 5, 97, 149), (887, "right", 4, 97, 149), (889, "right", 3, 97, 149),
    (388, "right", 2, 97, 149), (376, "right", 1, 97, 39),
    (380, "left", 16, 86, 148), (383, "left", 9, 86, 148), (386, "left", 3, 86, 148),
    (886, "left", 5, 97, 149), (888, "left", 4, 97, 149), (890, "left", 3, 97, 149),
    (389, "left", 2, 86, 148), (377, "left", 1, 98, 39),
]


def _fan_pics(out):
    for table, scale, k in ((FANS_LARGE, "large", 1.0), (FANS_SMALL, "small", SMALL)):
        for pid, side, n, w, h in table:
            right = side == "right"
            if n == 1:
                make = (lambda w_, h_, r, k_: lambda: cards.single(w_, h_, r, k_))(w, h, right, k)
            else:
                make = (lambda w_, h_, n_, r, k_: lambda: cards.fan(w_, h_, n_, r, k_))(w, h, n, right, k)
            role = "fan %s seat %d card%s" % (side, n, "s" if n > 1 else "")
            out.append(Pic(pid, role, w, h, scale, make, matte=cards.EDGE))
    out.append(Pic(999, "deck", 82, 113, "both", lambda: cards.deck(82, 113), matte=cards.EDGE))


def _effect_pics(out):
    out.append(Pic(198, "turn clock", 62, 58, "both", effects.clock_frames, frames=8, delay=500, loops=0,
                   matte=(60, 30, 20)))
    green = (120, 255, 120)
    for pid, w, h, scale, up in ((201, 25, 9, "large", True), (202, 25, 9, "large", False),
                                 (203, 20, 8, "small", True), (204, 20, 8, "small", False)):
        out.append(Pic(pid, "ticker arrow %s" % ("up" if up else "down"), w, h, scale,
                       (lambda w_, h_, u: lambda: buttons.arrow(w_, h_, u, green))(w, h, up), matte=(0, 0, 0)))
    for i in range(20):
        role = "portrait %s %d" % ("female" if i >= 10 else "male", i % 10 + 1)
        out.append(Pic(240 + i, role, 85, 90, "both", (lambda k: lambda: people.portrait(k))(i)))
    for i, (name, col) in enumerate((("green", (40, 150, 60)), ("blue", (40, 100, 200)),
                                     ("gold", (222, 160, 20)))):
        out.append(Pic(280 + i, "ready sign %s" % name, 70, 29, "both",
                       (lambda c: lambda: buttons.ready_sign(70, 29, c))(col), matte=darker(col, 0.5)))
    for pid, win, female in ((527, True, True), (528, True, False), (529, False, True), (530, False, False)):
        role = "result %s %s" % ("win" if win else "loss", "female" if female else "male")
        out.append(Pic(pid, role, 150, 150, "both",
                       (lambda a, b: lambda: people.result_frames(a, b, 150, 150, 8))(win, female),
                       frames=8, delay=150, loops=0, matte=(60, 60, 60)))
    out.append(Pic(800, "task scroll unrolling", 300, 75, "both", effects.scroll_frames, frames=15, delay=150,
                   loops=1, matte=(90, 50, 20)))
    out.append(Pic(801, "task scroll open", 300, 75, "both", effects.scroll_open, matte=(90, 50, 20)))
    out.append(Pic(803, "task banner", 300, 75, "both", effects.task_banner, matte=(90, 20, 20)))
    out.append(Pic(840, "bomb", 225, 225, "both", effects.bomb_frames, frames=12, delay=80, loops=1,
                   matte=(60, 30, 20)))
    out.append(Pic(841, "rocket", 160, 225, "both", effects.rocket_frames, frames=12, delay=80, loops=1,
                   matte=(60, 30, 20)))
    lights = [(852, "large", GREEN_CLOTH, "left", 66, 67), (853, "large", GREEN_CLOTH, "right", 78, 67),
              (854, "large", BLUE_CLOTH, "left", 66, 67), (855, "large", BLUE_CLOTH, "right", 78, 67),
              (856, "small", GREEN_CLOTH, "left", 62, 53), (857, "small", GREEN_CLOTH, "right", 62, 53),
              (858, "small", BLUE_CLOTH, "left", 62, 53), (859, "small", BLUE_CLOTH, "right", 62, 53)]
    for pid, scale, cloth, side, w, h in lights:
        role = "warning light %s seat %s table" % (side, "green" if cloth == GREEN_CLOTH else "blue")
        out.append(Pic(pid, role, w, h, scale, (lambda w_, h_, c: lambda: effects.light_frames(w_, h_, c))(
            w, h, cloth), frames=12, delay=100, loops=0, matte=cloth))
    for e in range(16):
        cloth = GREEN_CLOTH if e < 8 else BLUE_CLOTH
        kind, right = e % 4, (e % 8) >= 4
        word = effects.BUBBLE_WORDS[kind][0]
        role = "bubble:%d %s %s seat %s table" % (e, word, "right" if right else "left",
                                                  "green" if e < 8 else "blue")
        out.append(Pic(860 + e, role, 152, 111, "both",
                       (lambda k, r, c: lambda: effects.bubble(152, 111, k, r, c))(kind, right, cloth),
                       matte=cloth))
    out.append(Pic(876, "location plate", 312, 40, "small", lambda: buttons.plate(312, 40),
                   matte=(60, 44, 10)))


def all_pictures():
    out = []
    _card_pics(out)
    _button_pics(out)
    _fan_pics(out)
    _effect_pics(out)
    ids = [p.id for p in out]
    assert len(ids) == len(set(ids)), "duplicate ids"
    return sorted(out, key=lambda p: p.id)
