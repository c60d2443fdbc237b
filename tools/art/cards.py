"""Card faces, jokers, our card back, the opponents' fans and the deck."""

import math

from PIL import Image

from draw import (BLACK, GOLD, RED, SS, WHITE, Canvas, darker, lighter, rgba,
                  star)

SUITS = ["diamonds", "clubs", "hearts", "spades"]
RANK_TEXT = {3: "3", 4: "4", 5: "5", 6: "6", 7: "7", 8: "8", 9: "9", 10: "10",
             11: "J", 12: "Q", 13: "K", 14: "A", 15: "2"}
RANK_NAME = {11: "jack", 12: "queen", 13: "king", 14: "ace", 15: "two"}

BACK_RED = (142, 18, 38)
BACK_LINE = (196, 64, 78)
EDGE = (96, 96, 104)


def suit_colour(suit):
    return RED if suit in (0, 2) else BLACK


def _heart_points(cx, cy, s, flip=False, steps=64):
    # Parametric heart, fitted into a box s high.
    pts = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        y = (y - 2.5) / 29.0
        x = x / 29.0
        if flip:
            y = -y
        pts.append((cx + x * s, cy + y * s))
    return pts


def suit_shape(c, suit, cx, cy, s, flip=False, fill=None):
    """Draws a suit symbol s pixels high centred on (cx, cy)."""
    fill = rgba(fill or suit_colour(suit))
    f = -1 if flip else 1
    if suit == 0:  # diamond
        c.poly([(cx, cy - s / 2), (cx + s * 0.37, cy), (cx, cy + s / 2), (cx - s * 0.37, cy)], fill=fill)
    elif suit == 2:  # heart
        c.poly(_heart_points(cx, cy, s, flip), fill=fill)
    elif suit == 3:  # spade: an upturned heart on a stem
        c.poly(_heart_points(cx, cy - f * s * 0.1, s * 0.8, not flip), fill=fill)
        c.poly([(cx, cy + f * s * 0.05), (cx - s * 0.2, cy + f * s * 0.5),
                (cx + s * 0.2, cy + f * s * 0.5)], fill=fill)
    else:  # club
        r = s * 0.23
        for dx, dy in ((0, -0.25), (-0.26, 0.06), (0.26, 0.06)):
            x, y = cx + dx * s, cy + f * dy * s
            c.ellipse(x - r, y - r, x + r, y + r, fill=fill)
        c.ellipse(cx - r * 0.6, cy - r * 0.6, cx + r * 0.6, cy + r * 0.6, fill=fill)
        c.poly([(cx, cy - f * s * 0.05), (cx - s * 0.19, cy + f * s * 0.5),
                (cx + s * 0.19, cy + f * s * 0.5)], fill=fill)


# Pip rows as (x, y) in the pip box (0..1); y > 0.5 pips are upside down.
PIPS = {
    2: [(0.5, 0), (0.5, 1)],
    3: [(0.5, 0), (0.5, 0.5), (0.5, 1)],
    4: [(0, 0), (1, 0), (0, 1), (1, 1)],
    5: [(0, 0), (1, 0), (0.5, 0.5), (0, 1), (1, 1)],
    6: [(0, 0), (1, 0), (0, 0.5), (1, 0.5), (0, 1), (1, 1)],
    7: [(0, 0), (1, 0), (0.5, 0.25), (0, 0.5), (1, 0.5), (0, 1), (1, 1)],
    8: [(0, 0), (1, 0), (0.5, 0.25), (0, 0.5), (1, 0.5), (0.5, 0.75), (0, 1), (1, 1)],
    9: [(0, 0), (1, 0), (0, 1 / 3), (1, 1 / 3), (0.5, 0.5), (0, 2 / 3), (1, 2 / 3), (0, 1), (1, 1)],
    10: [(0, 0), (1, 0), (0.5, 1 / 6), (0, 1 / 3), (1, 1 / 3), (0, 2 / 3), (1, 2 / 3),
         (0.5, 5 / 6), (0, 1), (1, 1)],
}


def _blank(w, h):
    c = Canvas(w, h)
    r = max(3.0, w * 0.075)
    c.rrect(0, 0, w, h, r, fill=rgba(WHITE), outline=rgba(EDGE), width=1.0)
    return c


def _corner(w, h, draw_fn):
    """Draws an index with draw_fn(c) at the top left and the same turned
    half round at the bottom right."""
    c = Canvas(w, h)
    draw_fn(c)
    turned = c.img.rotate(180)
    c.img.alpha_composite(turned)
    return c


def face(index, w, h):
    """The face of CardPictureIndex index (3..63, not the jokers/back)."""
    rank, suit = index % 16, index // 16
    col = suit_colour(suit)
    c = _blank(w, h)
    label = RANK_TEXT[rank]

    def corner(k):
        # "10" is set narrower so it still shows under the next card of the hand
        ten = label == "10"
        px = h * (0.14 if ten else 0.165)
        k.text(w * (0.118 if ten else 0.14), h * 0.105, label, px, rgba(col), stroke=h * 0.006,
               stroke_fill=rgba(col))
        suit_shape(k, suit, w * 0.135, h * 0.255, h * 0.105)

    c.paste(_corner(w, h, corner), 0, 0)
    top, bottom = h * 0.17, h * 0.83
    left, right = w * 0.355, w * 0.645
    pip = h * 0.125
    if rank in PIPS or rank == 15:
        for px_, py_ in PIPS[2 if rank == 15 else rank]:
            x = left + (right - left) * px_
            y = top + (bottom - top) * py_
            suit_shape(c, suit, x, y, pip, flip=py_ > 0.5)
    elif rank == 14:
        if suit == 3:
            c.ellipse(w * 0.22, h / 2 - w * 0.28, w * 0.78, h / 2 + w * 0.28,
                      outline=rgba(GOLD), width=max(1.0, w * 0.025))
        suit_shape(c, suit, w / 2, h / 2, h * 0.36)
    else:
        tint = lighter(col, 0.86) if suit in (0, 2) else (222, 228, 240)
        c.rrect(w * 0.25, h * 0.1, w * 0.75, h * 0.9, w * 0.04, fill=rgba(tint),
                outline=rgba(darker(col, 0.1) if suit in (0, 2) else (60, 70, 110)), width=1.0)
        c.rrect(w * 0.28, h * 0.125, w * 0.72, h * 0.875, w * 0.03,
                outline=rgba(GOLD), width=max(1.0, w * 0.012))
        c.text(w / 2, h / 2, label, h * 0.3, rgba(col), stroke=h * 0.01, stroke_fill=rgba(col))
        suit_shape(c, suit, w / 2, h * 0.225, h * 0.1)
        suit_shape(c, suit, w / 2, h * 0.775, h * 0.1, flip=True)
        # crown, rose or blade above the letter tells K, Q and J apart at a glance
        cx, cy = w / 2, h * 0.33
        if rank == 13:
            c.poly([(cx - w * 0.1, cy), (cx - w * 0.1, cy - h * 0.05), (cx - w * 0.05, cy - h * 0.025),
                    (cx, cy - h * 0.06), (cx + w * 0.05, cy - h * 0.025), (cx + w * 0.1, cy - h * 0.05),
                    (cx + w * 0.1, cy)], fill=rgba(GOLD))
    return c.result()


def joker(high, w, h):
    """16 the lower joker in black and white, 17 the higher in colour."""
    c = _blank(w, h)
    ink = RED if high else BLACK

    def corner(k):
        px = h * 0.085
        for i, ch in enumerate("JOKER"):
            k.text(w * 0.12, h * (0.07 + i * 0.085), ch, px, rgba(ink), stroke=h * 0.004,
                   stroke_fill=rgba(ink))

    c.paste(_corner(w, h, corner), 0, 0)
    cx, cy = w / 2, h * 0.44
    if high:
        caps = [(214, 30, 40), (250, 196, 30), (40, 90, 200)]
        skin, cheek, bells = (255, 220, 180), (240, 120, 120), GOLD
    else:
        caps = [(40, 40, 40), (150, 150, 150), (90, 90, 90)]
        skin, cheek, bells = (255, 255, 255), (200, 200, 200), (210, 210, 210)
    hw = w * 0.3
    tips = [(cx - hw * 1.05, cy - h * 0.2), (cx, cy - h * 0.29), (cx + hw * 1.05, cy - h * 0.2)]
    base_l, base_r = (cx - hw * 0.75, cy - h * 0.02), (cx + hw * 0.75, cy - h * 0.02)
    mids = [cx - hw * 0.35, cx, cx + hw * 0.35]
    for i, tip in enumerate(tips):
        a = base_l if i == 0 else (mids[i] - hw * 0.35, cy - h * 0.02)
        b = (mids[i] + hw * 0.35, cy - h * 0.02) if i < 2 else base_r
        c.poly([a, tip, b], fill=rgba(caps[i]), outline=rgba(BLACK))
        r = w * 0.045
        c.ellipse(tip[0] - r, tip[1] - r, tip[0] + r, tip[1] + r, fill=rgba(bells), outline=rgba(BLACK))
    fr = w * 0.2
    c.ellipse(cx - fr, cy - h * 0.03, cx + fr, cy - h * 0.03 + fr * 2, fill=rgba(skin), outline=rgba(BLACK))
    ey = cy + fr * 0.6
    for dx in (-fr * 0.4, fr * 0.4):
        c.ellipse(cx + dx - w * 0.025, ey - w * 0.025, cx + dx + w * 0.025, ey + w * 0.025, fill=rgba(BLACK))
        c.ellipse(cx + dx * 1.3 - w * 0.03, ey + fr * 0.35, cx + dx * 1.3 + w * 0.03, ey + fr * 0.55,
                  fill=rgba(cheek))
    c.arc(cx - fr * 0.5, ey, cx + fr * 0.5, ey + fr * 0.9, 20, 160, rgba(BLACK), width=max(1.0, w * 0.02))
    # collar of points under the face
    cy2 = cy - h * 0.03 + fr * 2
    pts = []
    for i in range(7):
        x = cx - fr * 1.4 + i * fr * 2.8 / 6
        pts.append((x, cy2 - h * 0.01 if i % 2 == 0 else cy2 + h * 0.07))
    c.poly([(cx - fr * 1.4, cy2 - h * 0.02)] + pts + [(cx + fr * 1.4, cy2 - h * 0.02)],
           fill=rgba(caps[1] if high else (235, 235, 235)), outline=rgba(BLACK))
    c.text(cx, h * 0.84, "大王" if high else "小王", h * 0.13, rgba(ink), stroke=h * 0.005, stroke_fill=rgba(ink))
    return c.result()


def back_canvas(w, h):
    """Our card back: a red lattice with a gold medallion in a white frame."""
    c = Canvas(w, h)
    r = max(3.0, w * 0.075)
    c.rrect(0, 0, w, h, r, fill=rgba(WHITE), outline=rgba(EDGE), width=1.0)
    m = max(3.0, w * 0.06)
    c.rrect(m, m, w - m, h - m, r * 0.6, fill=rgba(BACK_RED))
    step = max(5.0, w * 0.11)
    lw = max(0.6, w * 0.012)
    k = -h
    while k < w + h:
        c.line([(m + k, m), (m + k + h, m + h)], rgba(BACK_LINE), lw)
        c.line([(m + k + h, m), (m + k, m + h)], rgba(BACK_LINE), lw)
        k += step
    # trim the lattice back inside the inner frame
    frame = Canvas(w, h)
    frame.rrect(0, 0, w, h, r, fill=rgba(WHITE), outline=rgba(EDGE), width=1.0)
    hole = Canvas(w, h)
    hole.rrect(m, m, w - m, h - m, r * 0.6, fill=(255, 255, 255, 255))
    inner = Image.new("RGBA", c.img.size, (0, 0, 0, 0))
    inner.paste(c.img, (0, 0), hole.img.getchannel("A"))
    frame.img.alpha_composite(inner)
    c = frame
    c.rrect(m + w * 0.04, m + w * 0.04, w - m - w * 0.04, h - m - w * 0.04, r * 0.5,
            outline=rgba(GOLD), width=max(0.8, w * 0.015))
    cr = w * 0.22
    c.ellipse(w / 2 - cr, h / 2 - cr, w / 2 + cr, h / 2 + cr, fill=rgba(BACK_RED), outline=rgba(GOLD),
              width=max(1.0, w * 0.03))
    c.poly(star(w / 2, h / 2, cr * 0.8, cr * 0.34), fill=rgba(GOLD))
    return c


def back(w, h):
    return back_canvas(w, h).result()


def _card_layer(w, h, cw, ch, pivot, angle):
    """One back, lying with its near end on the pivot and pointing right,
    turned by angle degrees round the pivot."""
    layer = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    card = back_canvas(cw, ch).img.rotate(90, expand=True)  # landscape
    x = int((pivot[0] - ch * 0.12) * SS)
    y = int((pivot[1] - cw / 2) * SS)
    layer.alpha_composite(card, (x, y))
    return layer.rotate(angle, resample=Image.BICUBIC, center=(pivot[0] * SS, pivot[1] * SS))


def fan(w, h, n, right_side, scale=1.0):
    """n backs fanned round a pivot at the seat's outer edge; the right
    seat's fan is the left one mirrored."""
    cw, ch = 62 * scale, 82 * scale
    pivot = (12 * scale, h / 2)
    spread = min(84.0, 18.0 * (n - 1))
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    for i in range(n):
        a = spread / 2 - (spread * i / (n - 1) if n > 1 else 0)
        img.alpha_composite(_card_layer(w, h, cw, ch, pivot, a))
    img = img.resize((w, h), Image.LANCZOS)
    return img.transpose(Image.FLIP_LEFT_RIGHT) if right_side else img


def single(w, h, right_side, scale=1.0):
    """The last card, lying crosswise."""
    ch = h - 2
    cw = ch * 103 / 78
    c = Canvas(w, h)
    card = back_canvas(int(round(ch)), int(round(cw))).img.rotate(90, expand=True)
    c.img.alpha_composite(card, (int(6 * scale * SS), int(1 * SS)))
    c.shadow(blur=1.0, offset=(1, 1), strength=0.35)
    img = c.result()
    return img.transpose(Image.FLIP_LEFT_RIGHT) if right_side else img


def deck(w, h, layers=5):
    """A squared-up stack of backs, seen a little from above."""
    c = Canvas(w, h)
    cw, ch = w - layers, h - layers
    for i in range(layers - 1, -1, -1):
        c.paste(back_canvas(cw, ch), i, i)
    c.shadow(blur=1.0, offset=(1, 1), strength=0.35)
    return c.result()
