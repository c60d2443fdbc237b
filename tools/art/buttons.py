"""Buttons with Chinese captions, ready signs, arrow marks and plates."""

from draw import GOLD, WHITE, Canvas, darker, lighter, rgba

NORMAL, HOVER, PRESSED = "normal", "hover", "pressed"

TOOLBAR = (172, 106, 34)
TOOLBAR_READY = (196, 64, 28)
TOOLBAR_EXIT = (150, 40, 44)


def button(w, h, caption, base, state, text_px=None, radius=None):
    """A rounded button face. Hover is brighter with a gold rim, pressed is
    darker with the caption pushed down one pixel."""
    c = Canvas(w, h)
    r = radius if radius is not None else h * 0.3
    text_px = text_px or h * 0.5
    if state == NORMAL:
        top, bottom, rim, ink = lighter(base, 0.3), darker(base, 0.2), darker(base, 0.5), WHITE
    elif state == HOVER:
        top, bottom, rim, ink = lighter(base, 0.4), base, GOLD, (255, 255, 210)
    else:
        top, bottom, rim, ink = darker(base, 0.45), darker(base, 0.1), darker(base, 0.7), (236, 236, 236)
    c.rrect(0, 0, w, h, r, fill=rgba(rim))
    edge = 1.0 if state != HOVER else 1.5
    c.vgradient(edge, edge, w - edge, h - edge, top, bottom, radius=max(0.0, r - edge))
    if state != PRESSED:
        # gloss on the upper half
        c.vgradient(edge + 1, edge + 0.5, w - edge - 1, h * 0.48, lighter(top, 0.35), top,
                    radius=max(0.0, r - edge - 1))
    else:
        c.vgradient(edge, edge, w - edge, edge + h * 0.18, darker(top, 0.35), top, radius=max(0.0, r - edge))
    dy = 1.0 if state == PRESSED else 0.0
    c.text(w / 2, h / 2 + dy, caption, text_px, rgba(ink), stroke=text_px * 0.08,
           stroke_fill=rgba(darker(base, 0.65)))
    return c.result()


def ready_sign(w, h, base):
    """The ready sign: a badge with a tick and 准备."""
    c = Canvas(w, h)
    r = h * 0.45
    c.rrect(0, 0, w, h, r, fill=rgba(darker(base, 0.55)))
    c.vgradient(1.5, 1.5, w - 1.5, h - 1.5, lighter(base, 0.35), darker(base, 0.15), radius=r - 1.5)
    cx, cy, k = h * 0.55, h / 2, h * 0.3
    c.ellipse(cx - k * 1.2, cy - k * 1.2, cx + k * 1.2, cy + k * 1.2, fill=rgba(WHITE))
    c.line([(cx - k * 0.6, cy), (cx - k * 0.1, cy + k * 0.5), (cx + k * 0.7, cy - k * 0.55)],
           rgba(darker(base, 0.3)), width=h * 0.1)
    c.text(w * 0.62, h / 2, "准备", h * 0.55, rgba(WHITE), stroke=h * 0.05,
           stroke_fill=rgba(darker(base, 0.6)))
    return c.result()


def arrow(w, h, up, colour=(128, 255, 128)):
    c = Canvas(w, h)
    if up:
        c.poly([(w / 2, 0.5), (w * 0.85, h - 0.5), (w * 0.15, h - 0.5)], fill=rgba(colour))
    else:
        c.poly([(w * 0.15, 0.5), (w * 0.85, 0.5), (w / 2, h - 0.5)], fill=rgba(colour))
    return c.result()


def plate(w, h, fill=(18, 52, 44), rim=GOLD):
    """The dark plate under the location text and the phrase buttons."""
    c = Canvas(w, h)
    r = h * 0.25
    c.rrect(0, 0, w, h, r, fill=rgba(darker(rim, 0.35)))
    c.rrect(1, 1, w - 1, h - 1, r - 1, fill=rgba(rim))
    c.vgradient(2.5, 2.5, w - 2.5, h - 2.5, lighter(fill, 0.15), darker(fill, 0.25), radius=r - 2.5)
    return c.result()
