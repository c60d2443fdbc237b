"""Portraits of ten men and ten women, and the faces of the hand's result."""

import math

from draw import BLACK, Canvas, darker, lighter, mix, rgba, star

SKIN = [(255, 224, 189), (241, 194, 150), (224, 172, 120), (198, 140, 96), (250, 210, 175)]

# Each look: skin, hair colour, hair style, clothes colour, backdrop, extras.
MEN = [
    dict(skin=0, hair=(30, 30, 34), style="short", cloth=(40, 80, 160), bg=(150, 190, 230), extra=[]),
    dict(skin=1, hair=(70, 45, 25), style="side", cloth=(60, 60, 70), bg=(200, 200, 160), extra=["glasses"]),
    dict(skin=2, hair=(40, 30, 20), style="bald", cloth=(130, 40, 40), bg=(230, 180, 130), extra=["beard"]),
    dict(skin=0, hair=(120, 70, 30), style="spiky", cloth=(230, 120, 20), bg=(170, 220, 170), extra=[]),
    dict(skin=1, hair=(25, 25, 25), style="short", cloth=(30, 120, 60), bg=(220, 220, 220), extra=["cap"]),
    dict(skin=4, hair=(170, 170, 175), style="side", cloth=(90, 60, 40), bg=(210, 190, 230), extra=["moustache"]),
    dict(skin=3, hair=(20, 20, 20), style="tied", cloth=(20, 20, 20), bg=(240, 200, 90), extra=[]),
    dict(skin=2, hair=(60, 35, 20), style="curly", cloth=(100, 30, 120), bg=(160, 210, 220), extra=[]),
    dict(skin=1, hair=(35, 30, 25), style="short", cloth=(200, 200, 200), bg=(120, 170, 120), extra=["straw"]),
    dict(skin=0, hair=(200, 150, 60), style="spiky", cloth=(20, 140, 170), bg=(250, 170, 170), extra=["band"]),
]
WOMEN = [
    dict(skin=0, hair=(25, 22, 25), style="long", cloth=(200, 40, 80), bg=(250, 210, 220), extra=["lips"]),
    dict(skin=1, hair=(110, 60, 30), style="bob", cloth=(240, 150, 40), bg=(200, 230, 250), extra=["lips"]),
    dict(skin=0, hair=(40, 30, 25), style="ponytail", cloth=(60, 160, 90), bg=(250, 240, 170), extra=["lips"]),
    dict(skin=4, hair=(30, 25, 25), style="bun", cloth=(140, 30, 50), bg=(200, 180, 230), extra=["lips", "earring"]),
    dict(skin=0, hair=(70, 40, 20), style="twin", cloth=(250, 120, 170), bg=(180, 230, 200), extra=["lips"]),
    dict(skin=2, hair=(170, 60, 30), style="curlylong", cloth=(40, 90, 170), bg=(240, 220, 190), extra=["lips"]),
    dict(skin=1, hair=(180, 180, 185), style="bun", cloth=(110, 80, 140), bg=(210, 230, 210), extra=["glasses", "lips"]),
    dict(skin=0, hair=(230, 190, 90), style="long", cloth=(60, 170, 200), bg=(250, 200, 160), extra=["lips", "bow"]),
    dict(skin=3, hair=(25, 20, 20), style="pixie", cloth=(230, 200, 40), bg=(170, 200, 250), extra=["lips", "earring"]),
    dict(skin=1, hair=(50, 30, 20), style="braid", cloth=(170, 50, 40), bg=(230, 250, 210), extra=["lips", "flower"]),
]


class Head:
    """Draws one bust in an 85 x 90 design box mapped by (ox, oy, k)."""

    def __init__(self, c, ox=0.0, oy=0.0, k=1.0):
        self.c, self.ox, self.oy, self.k = c, ox, oy, k

    def p(self, x, y):
        return (self.ox + x * self.k, self.oy + y * self.k)

    def box(self, x0, y0, x1, y1):
        a, b = self.p(x0, y0), self.p(x1, y1)
        return a[0], a[1], b[0], b[1]

    def ell(self, x0, y0, x1, y1, **kw):
        self.c.ellipse(*self.box(x0, y0, x1, y1), **kw)

    def poly(self, pts, **kw):
        self.c.poly([self.p(x, y) for x, y in pts], **kw)

    def line(self, pts, fill, width):
        self.c.line([self.p(x, y) for x, y in pts], fill, width * self.k)

    def arc(self, x0, y0, x1, y1, a, b, fill, width):
        self.c.arc(*self.box(x0, y0, x1, y1), a, b, fill, width * self.k)

    def draw(self, look, expr="neutral", female=False):
        skin = SKIN[look["skin"]]
        hair = rgba(look["hair"])
        style = look["style"]
        ex = look["extra"]
        # hair behind the head
        if style in ("long", "curlylong"):
            self.poly([(22, 30), (63, 30), (68, 78), (17, 78)], fill=hair)
            if style == "curlylong":
                for i in range(6):
                    y = 40 + i * 7
                    self.ell(14, y, 26, y + 10, fill=hair)
                    self.ell(59, y, 71, y + 10, fill=hair)
        if style == "ponytail":
            self.ell(56, 24, 74, 60, fill=hair)
        if style == "braid":
            for i in range(5):
                self.ell(54, 40 + i * 8, 66, 50 + i * 8, fill=hair)
        if style == "bun":
            self.ell(32, 4, 53, 22, fill=hair)
        if style == "tied":
            self.ell(36, 6, 49, 18, fill=hair)
        if style == "twin":
            self.ell(12, 30, 28, 52, fill=hair)
            self.ell(57, 30, 73, 52, fill=hair)
        # clothes, neck, ears, face
        cloth = look["cloth"]
        self.ell(6, 66, 79, 124, fill=rgba(cloth))
        if female:
            self.poly([(30, 67), (55, 67), (42.5, 80)], fill=rgba(lighter(skin, 0.05)))
        else:
            self.poly([(32, 66), (42.5, 78), (53, 66), (56, 70), (42.5, 84), (29, 70)],
                      fill=rgba(lighter(cloth, 0.6)))
        self.c.rect(*self.box(36, 54, 49, 68), fill=rgba(darker(skin, 0.08)))
        self.ell(22, 38, 30, 50, fill=rgba(darker(skin, 0.05)))
        self.ell(55, 38, 63, 50, fill=rgba(darker(skin, 0.05)))
        self.ell(25.5, 20, 59.5, 62, fill=rgba(skin))
        self._hair_top(style, hair)
        self._features(expr, skin, female, "lips" in ex)
        self._extras(ex, look)

    def _hair_top(self, style, hair):
        if style == "bald":
            self.ell(22, 32, 28, 42, fill=hair)
            self.ell(57, 32, 63, 42, fill=hair)
            return
        if style in ("short", "tied", "bun", "braid", "ponytail"):
            self.c.pieslice(*self.box(24, 16, 61, 46), 180, 360, fill=hair)
            self.poly([(24, 31), (30, 31), (27, 40)], fill=hair)
            self.poly([(55, 31), (61, 31), (58, 40)], fill=hair)
        elif style == "side":
            self.c.pieslice(*self.box(24, 16, 61, 46), 180, 360, fill=hair)
            self.poly([(24, 31), (52, 24), (61, 31), (61, 36), (44, 30), (26, 38)], fill=hair)
        elif style == "spiky":
            self.c.pieslice(*self.box(24, 18, 61, 44), 180, 360, fill=hair)
            for i in range(6):
                x = 25 + i * 7
                self.poly([(x, 28), (x + 3.5, 9 + (i % 2) * 4), (x + 7, 28)], fill=hair)
        elif style == "curly":
            for i in range(7):
                x = 22 + i * 6
                self.ell(x, 14 + abs(3 - i) * 1.5, x + 11, 26 + abs(3 - i) * 1.5, fill=hair)
            self.ell(20, 26, 30, 40, fill=hair)
            self.ell(55, 26, 65, 40, fill=hair)
        elif style in ("long", "curlylong", "twin"):
            self.c.pieslice(*self.box(23, 15, 62, 48), 180, 360, fill=hair)
            self.poly([(23, 31), (29, 31), (26, 56), (21, 56)], fill=hair)
            self.poly([(56, 31), (62, 31), (64, 56), (59, 56)], fill=hair)
        elif style == "bob":
            self.c.pieslice(*self.box(22, 15, 63, 50), 180, 360, fill=hair)
            self.poly([(22, 32), (30, 30), (30, 58), (20, 58)], fill=hair)
            self.poly([(55, 30), (63, 32), (65, 58), (55, 58)], fill=hair)
            self.poly([(30, 30), (55, 30), (55, 34), (30, 36)], fill=hair)
        elif style == "pixie":
            self.c.pieslice(*self.box(24, 16, 61, 44), 180, 360, fill=hair)
            self.poly([(24, 30), (45, 26), (34, 37)], fill=hair)

    def _features(self, expr, skin, female, lips):
        ink = rgba(BLACK)
        brow = rgba(darker(skin, 0.6))
        if expr == "happy":
            for x in (33, 46):
                self.arc(x, 37, x + 7, 44, 200, 340, ink, 1.3)
        else:
            for x in (33.5, 46.5):
                self.ell(x, 38, x + 5, 43.5, fill=rgba((255, 255, 255)))
                self.ell(x + 1.2, 39, x + 4.2, 43, fill=ink)
            if female:
                for x in (33, 46):
                    self.line([(x, 38.5), (x - 1.2, 37.5)], ink, 0.8)
                    self.line([(x + 6, 38.5), (x + 7.2, 37.5)], ink, 0.8)
        tilt = -2.0 if expr == "sad" else 0.0
        self.line([(32.5, 35 + tilt * -0.5), (39, 34 + tilt)], brow, 1.2)
        self.line([(46, 34 + tilt), (52.5, 35 + tilt * -0.5)], brow, 1.2)
        self.line([(42.5, 44), (41, 49), (43.5, 49.5)], rgba(darker(skin, 0.25)), 0.9)
        mouth = rgba((200, 60, 70) if lips else darker(skin, 0.45))
        if expr == "happy":
            self.c.pieslice(*self.box(35, 48, 50, 58), 0, 180, fill=rgba((150, 30, 40)))
            self.c.pieslice(*self.box(37, 53, 48, 58), 0, 180, fill=rgba((240, 110, 110)))
        elif expr == "sad":
            self.arc(37, 53, 48, 60, 200, 340, mouth, 1.5)
        else:
            self.arc(37, 49, 48, 55, 20, 160, mouth, 1.5 if lips else 1.2)
        if female:
            for x in (30, 50):
                self.ell(x, 47, x + 6, 51, fill=rgba(mix(skin, (240, 110, 130), 0.35)))

    def _extras(self, ex, look):
        ink = rgba((30, 30, 30))
        hair = rgba(look["hair"])
        if "glasses" in ex:
            self.ell(31, 36, 40, 45, outline=ink, width=1.1 * self.k)
            self.ell(45, 36, 54, 45, outline=ink, width=1.1 * self.k)
            self.line([(40, 40), (45, 40)], ink, 1.0)
        if "beard" in ex:
            self.poly([(27, 46), (31, 58), (42.5, 64), (54, 58), (58, 46), (54, 54), (42.5, 58), (31, 54)],
                      fill=hair)
        if "moustache" in ex:
            self.poly([(36, 51), (42.5, 49), (49, 51), (46, 52.5), (42.5, 51.5), (39, 52.5)], fill=hair)
        if "cap" in ex:
            col = rgba((200, 40, 40))
            self.c.pieslice(*self.box(23, 12, 62, 44), 180, 360, fill=col)
            self.poly([(42, 27), (70, 27), (72, 31), (42, 31)], fill=rgba((150, 25, 25)))
        if "straw" in ex:
            col = rgba((226, 196, 110))
            self.ell(10, 22, 75, 34, fill=col)
            self.c.pieslice(*self.box(26, 8, 59, 44), 180, 360, fill=col)
            self.c.rect(*self.box(26, 23, 59, 27), fill=rgba((160, 40, 40)))
        if "band" in ex:
            self.c.rect(*self.box(25, 27, 60, 31), fill=rgba((230, 30, 30)))
        if "earring" in ex:
            for x in (23.5, 58.5):
                self.ell(x, 49, x + 3.5, 52.5, fill=rgba((250, 210, 60)))
        if "bow" in ex:
            col = rgba((230, 50, 110))
            self.poly([(52, 16), (62, 10), (62, 24)], fill=col)
            self.poly([(52, 16), (42, 10), (42, 24)], fill=col)
        if "flower" in ex:
            for i in range(5):
                a = math.radians(i * 72)
                x, y = 28 + 3.5 * math.cos(a), 24 + 3.5 * math.sin(a)
                self.ell(x - 2.6, y - 2.6, x + 2.6, y + 2.6, fill=rgba((250, 120, 160)))
            self.ell(26.5, 22.5, 29.5, 25.5, fill=rgba((250, 220, 60)))


def portrait(index, w=85, h=90):
    """Entries 0..9 men, 10..19 women."""
    female = index >= 10
    look = (WOMEN if female else MEN)[index % 10]
    c = Canvas(w, h)
    bg = look["bg"]
    c.vgradient(0, 0, w, h, lighter(bg, 0.3), darker(bg, 0.1))
    Head(c, (w - 85) / 2, (h - 90) / 2, 1.0).draw(look, female=female)
    c.rect(0, 0, w, h, outline=rgba(darker(bg, 0.5)), width=1.0)
    return c.result()


def result_frames(win, female, w, h, n):
    """The own result at the end of a hand: a cheering or a weeping face,
    bouncing gently; stars for a win, tears for a loss."""
    look = (WOMEN[0] if female else MEN[0])
    frames = []
    for f in range(n):
        t = f / n
        c = Canvas(w, h)
        bob = math.sin(t * 2 * math.pi) * (4 if win else 1.5)
        k = min(w / 85.0, h / 90.0) * 0.78
        ox, oy = (w - 85 * k) / 2, (h - 90 * k) / 2 + bob + h * 0.04
        ring = (250, 210, 60) if win else (120, 150, 200)
        c.ellipse(w * 0.08, h * 0.05 + bob, w * 0.92, h * 0.92 + bob, fill=rgba(lighter(ring, 0.45), 255),
                  outline=rgba(darker(ring, 0.2)), width=2.0)
        Head(c, ox, oy, k).draw(look, "happy" if win else "sad", female)
        if win:
            for i in range(6):
                a = math.radians(i * 60 + f * 360 / n)
                r = w * 0.42
                x, y = w / 2 + r * math.cos(a), h / 2 + r * math.sin(a) * 0.9
                s = w * (0.05 + 0.02 * ((i + f) % 2))
                c.poly(star(x, y, s, s * 0.45), fill=rgba((255, 230, 40)), outline=rgba((200, 120, 0)))
            c.text(w / 2, h * 0.9, "赢了!", h * 0.13, rgba((220, 30, 30)), stroke=h * 0.012,
                   stroke_fill=rgba((255, 255, 255)))
        else:
            for side in (-1, 1):
                drop = (t * 1.0 + (0.5 if side > 0 else 0)) % 1.0
                x = w / 2 + side * 8.5 * k
                y = oy + 46 * k + drop * h * 0.3
                rr = 2.6 * k
                c.poly([(x, y - rr * 2), (x + rr, y), (x - rr, y)], fill=rgba((80, 160, 240)))
                c.ellipse(x - rr, y - rr, x + rr, y + rr, fill=rgba((80, 160, 240)))
            c.text(w / 2, h * 0.9, "输了", h * 0.13, rgba((40, 70, 150)), stroke=h * 0.012,
                   stroke_fill=rgba((255, 255, 255)))
        frames.append(c.result())
    return frames
