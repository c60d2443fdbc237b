"""Shared drawing helpers: supersampled canvases, fonts, text, plates."""

import math

from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
SS = 4  # supersampling factor: draw big, shrink once

GREEN_CLOTH = (22, 96, 52)
BLUE_CLOTH = (24, 66, 124)
RED = (200, 16, 24)
BLACK = (20, 20, 24)
GOLD = (236, 190, 70)
DARK_GOLD = (150, 104, 28)
WHITE = (255, 255, 255)

_fonts = {}


def font(px):
    px = max(1, int(round(px)))
    if px not in _fonts:
        _fonts[px] = ImageFont.truetype(FONT_PATH, px)
    return _fonts[px]


class Canvas:
    """An RGBA canvas drawn at SS times the final size; coordinates are
    given in final pixels (floats allowed)."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = int(round(w)), int(round(h))
        self.img = Image.new("RGBA", (self.w * SS, self.h * SS), fill)
        self.d = ImageDraw.Draw(self.img)

    @staticmethod
    def s(v):
        return v * SS

    def box(self, x0, y0, x1, y1):
        return [x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1]

    def rrect(self, x0, y0, x1, y1, r, fill=None, outline=None, width=1.0):
        self.d.rounded_rectangle(self.box(x0, y0, x1, y1), radius=r * SS, fill=fill,
                                 outline=outline, width=max(1, int(width * SS)))

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=1.0):
        self.d.rectangle(self.box(x0, y0, x1, y1), fill=fill, outline=outline,
                         width=max(1, int(width * SS)))

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None, width=1.0):
        self.d.ellipse(self.box(x0, y0, x1, y1), fill=fill, outline=outline,
                       width=max(1, int(width * SS)))

    def poly(self, pts, fill=None, outline=None):
        self.d.polygon([(x * SS, y * SS) for x, y in pts], fill=fill, outline=outline)

    def line(self, pts, fill, width=1.0):
        self.d.line([(x * SS, y * SS) for x, y in pts], fill=fill,
                    width=max(1, int(width * SS)), joint="curve")

    def arc(self, x0, y0, x1, y1, start, end, fill, width=1.0):
        self.d.arc(self.box(x0, y0, x1, y1), start, end, fill=fill,
                   width=max(1, int(width * SS)))

    def pieslice(self, x0, y0, x1, y1, start, end, fill):
        self.d.pieslice(self.box(x0, y0, x1, y1), start, end, fill=fill)

    def text(self, cx, cy, s, px, fill, stroke=0.0, stroke_fill=None, anchor="mm"):
        """Text centred on (cx, cy) by its ink box (not its line box), so
        Chinese captions sit in the middle of a button."""
        f = font(px * SS)
        sw = int(round(stroke * SS))
        l, t, r, b = self.d.textbbox((0, 0), s, font=f, stroke_width=sw)
        if anchor == "mm":
            x = cx * SS - (l + r) / 2
            y = cy * SS - (t + b) / 2
        elif anchor == "lm":
            x = cx * SS - l
            y = cy * SS - (t + b) / 2
        else:
            raise ValueError(anchor)
        self.d.text((x, y), s, font=f, fill=fill, stroke_width=sw,
                    stroke_fill=stroke_fill)

    def text_width(self, s, px):
        l, _, r, _ = self.d.textbbox((0, 0), s, font=font(px * SS))
        return (r - l) / SS

    def paste(self, other, x, y):
        """Alpha-composites another Canvas (or an SS-sized image) at x, y."""
        src = other.img if isinstance(other, Canvas) else other
        self.img.alpha_composite(src, (int(round(x * SS)), int(round(y * SS))))

    def vgradient(self, x0, y0, x1, y1, top, bottom, radius=0.0):
        """Vertical gradient clipped to a rounded rectangle."""
        w = int(round((x1 - x0) * SS))
        h = int(round((y1 - y0) * SS))
        grad = Image.new("RGBA", (1, h))
        for y in range(h):
            t = y / max(1, h - 1)
            grad.putpixel((0, y), mix(top, bottom, t) + (255,))
        grad = grad.resize((w, h))
        mask = Image.new("L", (w, h), 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=radius * SS, fill=255)
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        layer.paste(grad, (int(round(x0 * SS)), int(round(y0 * SS))), mask)
        self.img.alpha_composite(layer)

    def shadow(self, blur=1.5, offset=(1, 1), colour=(0, 0, 0), strength=0.5):
        """Drops a soft shadow of the current drawing under it."""
        alpha = self.img.getchannel("A").point(lambda a: int(a * strength))
        sh = Image.new("RGBA", self.img.size, colour + (0,))
        sh.putalpha(alpha)
        sh = sh.filter(ImageFilter.GaussianBlur(blur * SS))
        moved = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        moved.paste(sh, (int(offset[0] * SS), int(offset[1] * SS)))
        moved.alpha_composite(self.img)
        self.img = moved
        self.d = ImageDraw.Draw(self.img)

    def rotated(self, angle, centre=None):
        """A copy of the canvas image rotated (degrees, counter-clockwise)."""
        c = None if centre is None else (centre[0] * SS, centre[1] * SS)
        return self.img.rotate(angle, resample=Image.BICUBIC, center=c)

    def result(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighter(c, t):
    return mix(c, (255, 255, 255), t)


def darker(c, t):
    return mix(c, (0, 0, 0), t)


def rgba(c, a=255):
    return tuple(c[:3]) + (a,)


def star(cx, cy, r_out, r_in, points=5, rot=-90.0):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def opaque_over(img, colour):
    """Flattens an RGBA picture onto a solid colour (for design PNGs that
    stand on a window background)."""
    ground = Image.new("RGBA", img.size, rgba(colour))
    ground.alpha_composite(img)
    return ground
