"""Animations and table marks: the turn clock, bomb, rocket, warning
lights, play bubbles and the bonus-task scroll."""

import math
import random

from PIL import Image, ImageDraw

from draw import DARK_GOLD, GOLD, WHITE, Canvas, darker, mix, rgba, star


def clock_frames(w=62, h=58, n=8):
    """An alarm clock ringing; one rim segment lights per frame, so the 8
    frames of 500 ms read as a 4-second sweep. The face centre leaves room
    for the countdown digits drawn over it."""
    frames = []
    cx, cy, r = 37.0, 36.0, 19.0
    for f in range(n):
        c = Canvas(w, h)
        tilt = 3.0 if f % 2 == 0 else -3.0
        body = Canvas(w, h)
        for bx in (cx - 15, cx + 15):
            body.ellipse(bx - 7, cy - r - 3, bx + 7, cy - r + 9, fill=rgba((230, 180, 40)),
                         outline=rgba(DARK_GOLD), width=1.0)
        body.line([(cx - 8, cy + r - 2), (cx - 12, cy + r + 2.5)], rgba((60, 60, 60)), 2.0)
        body.line([(cx + 8, cy + r - 2), (cx + 12, cy + r + 2.5)], rgba((60, 60, 60)), 2.0)
        body.ellipse(cx - r, cy - r, cx + r, cy + r, fill=rgba((200, 36, 36)), outline=rgba((110, 10, 10)),
                     width=1.0)
        body.ellipse(cx - r + 3, cy - r + 3, cx + r - 3, cy + r - 3, fill=rgba((255, 250, 226)))
        for k in range(n):
            a0 = -90 + k * 360 / n + 4
            col = (250, 190, 20) if k == f else (226, 214, 180)
            body.arc(cx - r + 4, cy - r + 4, cx + r - 4, cy + r - 4, a0, a0 + 360 / n - 8, rgba(col), 2.6)
        hx = cx + (-4 if f % 2 == 0 else 4)
        body.line([(cx, cy - r - 1), (hx, cy - r - 6)], rgba((70, 70, 70)), 1.5)
        body.ellipse(hx - 2, cy - r - 8, hx + 2, cy - r - 4, fill=rgba((70, 70, 70)))
        c.img.alpha_composite(body.rotated(tilt, (cx, cy)))
        if f % 2 == 0:
            for dx in (-1, 1):
                x0 = cx + dx * 24
                c.line([(x0, cy - r - 2), (x0 + dx * 4, cy - r - 6)], rgba((255, 230, 120)), 1.2)
        frames.append(c.result())
    return frames


def bomb_frames(w=225, h=225, n=12):
    """A lit bomb, its blast with the word 炸弹, then smoke clearing."""
    rnd = random.Random(840)
    puffs = [(rnd.uniform(-1, 1), rnd.uniform(-1, 1), rnd.uniform(0.6, 1.0)) for _ in range(9)]
    frames = []
    cx, cy = w / 2, h * 0.56
    for f in range(n):
        c = Canvas(w, h)
        if f < 4:
            r = w * 0.2
            c.ellipse(cx - r, cy - r, cx + r, cy + r, fill=rgba((34, 34, 40)))
            c.ellipse(cx - r * 0.6, cy - r * 0.7, cx - r * 0.1, cy - r * 0.25, fill=rgba((110, 110, 125)))
            c.rect(cx - r * 0.25, cy - r * 1.2, cx + r * 0.25, cy - r * 0.85, fill=rgba((70, 70, 80)))
            fuse = r * (1.0 - f * 0.2)
            tip = (cx + fuse * 0.6, cy - r * 1.2 - fuse * 0.7)
            c.line([(cx, cy - r * 1.15), (cx + fuse * 0.25, cy - r * 1.2 - fuse * 0.5), tip],
                   rgba((190, 150, 90)), 3.0)
            s = w * (0.06 + 0.02 * (f % 2))
            c.poly(star(tip[0], tip[1], s, s * 0.45, 8, rot=f * 20), fill=rgba((255, 220, 40)))
            c.poly(star(tip[0], tip[1], s * 0.5, s * 0.25, 8, rot=f * 20 + 22), fill=rgba((255, 120, 20)))
        elif f < 10:
            p = (f - 3) / 6.0
            R = w * (0.2 + 0.28 * p)
            for k, col in enumerate([(200, 30, 10), (250, 120, 20), (255, 210, 60), (255, 250, 210)]):
                rr = R * (1.0 - k * 0.22)
                c.poly(star(cx, cy - h * 0.06, rr, rr * 0.62, 12, rot=f * 9 + k * 15), fill=rgba(col))
            if f >= 5:
                c.text(cx, cy - h * 0.06, "炸弹", w * 0.17, rgba((200, 20, 10)), stroke=w * 0.012,
                       stroke_fill=rgba(WHITE))
            for i in range(8):
                a = math.radians(i * 45 + 20)
                d = R * 1.05
                x, y = cx + d * math.cos(a), cy - h * 0.06 + d * math.sin(a)
                c.ellipse(x - 3, y - 3, x + 3, y + 3, fill=rgba((255, 180, 40)))
        else:
            p = (f - 9) / 2.0
            for dx, dy, s in puffs:
                x, y = cx + dx * w * 0.28 * (1 + p * 0.3), cy - h * 0.06 + dy * h * 0.22 - p * 15
                rr = w * 0.11 * s * (1 + p * 0.4)
                g = int(150 + 50 * p)
                c.ellipse(x - rr, y - rr, x + rr, y + rr, fill=(g, g, g, int(255 * (1.0 - 0.35 * p))))
        frames.append(c.result())
    return frames


def rocket_frames(w=160, h=225, n=12):
    """Three aces: a rocket taking off with a trail of sparks."""
    frames = []
    rnd = random.Random(841)
    sparks = [(rnd.uniform(-0.3, 0.3), rnd.uniform(0, 1)) for _ in range(14)]
    for f in range(n):
        c = Canvas(w, h)
        p = f / (n - 1)
        cy = h * (0.78 - 0.62 * p * p)
        cx = w / 2
        for dx, d in sparks:
            y = cy + h * 0.12 + d * h * 0.35
            if y > h - 3:
                continue
            x = cx + dx * w * (0.3 + d)
            s = 3 + 3 * ((f + int(d * 10)) % 2)
            c.poly(star(x, y, s, s * 0.45), fill=rgba((255, 210, 60) if d < 0.5 else (255, 140, 40)))
        fl = h * (0.12 + 0.04 * (f % 2))
        c.poly([(cx - 10, cy + 30), (cx, cy + 30 + fl * 1.3), (cx + 10, cy + 30)], fill=rgba((255, 120, 20)))
        c.poly([(cx - 6, cy + 30), (cx, cy + 30 + fl * 0.8), (cx + 6, cy + 30)], fill=rgba((255, 240, 120)))
        c.poly([(cx - 14, cy + 10), (cx - 26, cy + 34), (cx - 12, cy + 30)], fill=rgba((40, 80, 180)))
        c.poly([(cx + 14, cy + 10), (cx + 26, cy + 34), (cx + 12, cy + 30)], fill=rgba((40, 80, 180)))
        c.rrect(cx - 14, cy - 28, cx + 14, cy + 32, 6, fill=rgba((236, 236, 240)), outline=rgba((90, 90, 100)))
        c.poly([(cx - 14, cy - 26), (cx, cy - 56), (cx + 14, cy - 26)], fill=rgba((210, 30, 30)),
               outline=rgba((120, 10, 10)))
        c.ellipse(cx - 7, cy - 16, cx + 7, cy - 2, fill=rgba((90, 170, 240)), outline=rgba((40, 60, 100)),
                  width=1.5)
        c.text(cx, cy + 16, "A", 13, rgba((210, 30, 30)))
        frames.append(c.result())
    return frames


def light_frames(w, h, cloth, n=12):
    """A revolving beacon on the cloth colour: the beam turns 30 degrees a
    frame, so 12 frames make one turn."""
    frames = []
    cx, cy = w / 2, h * 0.56
    R = min(w, h) * 0.5
    for f in range(n):
        c = Canvas(w, h)
        a = f * 360.0 / n
        for off in (0, 180):
            c.pieslice(cx - R * 1.4, cy - R * 1.4, cx + R * 1.4, cy + R * 1.4, a + off - 18, a + off + 18,
                       fill=(255, 244, 150, 200))
        r = min(w, h) * 0.27
        c.rrect(cx - r * 1.5, cy + r * 0.5, cx + r * 1.5, cy + r * 1.2, 2, fill=rgba((60, 60, 66)))
        c.pieslice(cx - r, cy - r, cx + r, cy + r * 1.0, 180, 360, fill=rgba((220, 20, 20)))
        c.rect(cx - r, cy - 0.5, cx + r, cy + r * 0.55, fill=rgba((220, 20, 20)))
        hx = cx + math.cos(math.radians(a)) * r * 0.5
        c.ellipse(hx - r * 0.3, cy - r * 0.6, hx + r * 0.3, cy, fill=rgba((255, 200, 190)))
        frames.append(c.result())
    return frames


BUBBLE_WORDS = [("轰炸", (210, 30, 20), 0.3), ("炸", (220, 30, 20), 0.48),
                ("火箭", (230, 110, 10), 0.3), ("过", (50, 80, 150), 0.46)]


def bubble(w, h, kind, right_seat, cloth):
    """A speech bubble whose tail points to the seat that played."""
    c = Canvas(w, h)
    word, col, size = BUBBLE_WORDS[kind]
    x0, y0, x1, y1 = w * 0.14, h * 0.04, w * 0.97, h * 0.8
    tail = [(w * 0.3, h * 0.62), (w * 0.02, h * 0.97), (w * 0.46, h * 0.74)]
    ink = rgba((60, 60, 60))
    c.poly([(x + 1.5, y + 1.5) for x, y in tail], fill=rgba(darker(cloth, 0.45)))
    c.ellipse(x0 + 2, y0 + 2, x1 + 1, y1 + 2, fill=rgba(darker(cloth, 0.45)))
    c.poly(tail, fill=ink)
    c.ellipse(x0, y0, x1, y1, fill=ink)
    c.poly([(x + 1.5 * (1 if i != 1 else 0.3), y - (1.2 if i != 1 else 1.6)) for i, (x, y) in enumerate(tail)],
           fill=rgba(WHITE))
    c.ellipse(x0 + 1.5, y0 + 1.5, x1 - 1.5, y1 - 1.5, fill=rgba(WHITE))
    if right_seat:
        # mirror the outline only; the word is written afterwards
        c.img = c.img.transpose(Image.FLIP_LEFT_RIGHT)
        c.d = ImageDraw.Draw(c.img)
        x0, x1 = w - x1, w - x0
    c.text((x0 + x1) / 2, (y0 + y1) / 2, word, h * size * 1.15, rgba(col), stroke=h * 0.02,
           stroke_fill=rgba(darker(col, 0.3)))
    return c.result()


PAPER = (246, 232, 192)


def _scroll(w, h, half):
    """The task scroll opened to half-width `half` round the centre."""
    c = Canvas(w, h)
    cx = w / 2
    if half > 2:
        c.rect(cx - half, 10, cx + half, h - 10, fill=rgba(PAPER))
        c.line([(cx - half, 13), (cx + half, 13)], rgba(mix(PAPER, DARK_GOLD, 0.5)), 1.0)
        c.line([(cx - half, h - 13), (cx + half, h - 13)], rgba(mix(PAPER, DARK_GOLD, 0.5)), 1.0)
    for x in (cx - half, cx + half):
        c.rrect(x - 6, 4, x + 6, h - 4, 4, fill=rgba((120, 62, 24)), outline=rgba((70, 34, 10)))
        c.line([(x - 2, 6), (x - 2, h - 6)], rgba((170, 100, 50)), 1.2)
        for y in (1.5, h - 6.5):
            c.ellipse(x - 4, y, x + 4, y + 5, fill=rgba(GOLD))
    return c.result()


def scroll_frames(w=300, h=75, n=15):
    frames = []
    for f in range(n):
        p = f / (n - 1)
        p = 1 - (1 - p) ** 2
        frames.append(_scroll(w, h, 8 + (w / 2 - 16 - 8) * p))
    return frames


def scroll_open(w=300, h=75):
    return _scroll(w, h, w / 2 - 16)


def task_banner(w=300, h=75):
    """The bonus-task banner behind the scroll."""
    c = Canvas(w, h)
    c.poly([(0, 14), (24, 14), (16, 37), (24, 61), (0, 61)], fill=rgba((140, 16, 24)))
    c.poly([(w, 14), (w - 24, 14), (w - 16, 37), (w - 24, 61), (w, 61)], fill=rgba((140, 16, 24)))
    c.rrect(18, 6, w - 18, h - 6, 6, fill=rgba(DARK_GOLD))
    c.vgradient(20, 8, w - 20, h - 8, (214, 40, 40), (150, 16, 24), radius=5)
    c.rrect(24, 12, w - 24, h - 12, 4, outline=rgba(GOLD), width=1.2)
    c.text(w / 2, h / 2, "本局任务", h * 0.36, rgba(GOLD), stroke=1.0, stroke_fill=rgba((90, 10, 10)))
    for x in (50, w - 50):
        c.poly(star(x, h / 2, 8, 3.5), fill=rgba(GOLD))
    return c.result()
