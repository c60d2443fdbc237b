"""Picture checks on screenshots: how much of a picture the screen shows,
and the frame's skin."""

import os

from PIL import Image, ImageChops

from common import ACT_S, wait_for


def painted(d, tag, scores):
    """Screenshots until every (score, threshold) is reached, since a window
    paints after it maps, or until time runs out; the last one's path and scores."""
    last = {}

    def good():
        if "path" in last:
            os.remove(last["path"])
        last["path"], shot = d.screenshot(tag)
        last["values"] = [f(shot) for f, _ in scores]
        return all(v >= t for v, (_, t) in zip(last["values"], scores))

    wait_for(good, ACT_S, step=0.3)
    return last["path"], last["values"]


def same_fraction(a, b, tolerance=8):
    diff = ImageChops.difference(a, b).convert("L")
    hist = diff.histogram()
    return sum(hist[:tolerance + 1]) / float(a.size[0] * a.size[1])


def opaque_match(shot, box_at, picture_path, size=None):
    """How much of the picture's opaque pixels the screenshot shows at box_at,
    the picture stretched to size when given (as the toolkit stretches:
    nearest pixel)."""
    pic = Image.open(picture_path).convert("RGBA")
    if size:
        pic = pic.resize(size, Image.Resampling.NEAREST)
    x, y = int(round(box_at[0])), int(round(box_at[1]))
    crop = shot.crop((x, y, x + pic.size[0], y + pic.size[1]))
    same = total = 0
    cp, pp = crop.load(), pic.load()
    for j in range(pic.size[1]):
        for i in range(pic.size[0]):
            r, g, b, a = pp[i, j]
            if a < 128:
                continue
            total += 1
            cr, cg, cb = cp[i, j]
            if abs(cr - r) <= 8 and abs(cg - g) <= 8 and abs(cb - b) <= 8:
                same += 1
    return same / float(total) if total else 0.0



def mean_rows(img):
    """Each row's mean colour, as a list of (r, g, b)."""
    w, h = img.size
    px = img.load()
    return [tuple(sum(px[i, j][c] for i in range(w)) / w for c in range(3)) for j in range(h)]


def mean_columns(img):
    return mean_rows(img.transpose(Image.Transpose.TRANSPOSE))


def close_means(a, b, tolerance=12):
    """Two lists of mean colours, the longer resampled onto the shorter."""
    if len(a) < len(b):
        a, b = b, a
    n = len(b)
    pairs = [(a[int((k + 0.5) * len(a) / n)], b[k]) for k in range(n)]
    return all(abs(x[c] - y[c]) <= tolerance for x, y in pairs for c in range(3))


def frame_matches_skin(d, shot):
    """Which of the frame's eight pieces show their skin (a list of failures).
    The skin is 46 x 220: corners 8 x 20 at the top and 8 x 8 at the bottom,
    the strips between them stretched. Only what the chrome leaves bare is
    compared: the icon covers the top left corner but its first 3 columns,
    the close button the top right corner but its last 4."""
    skin = Image.open(os.path.join(d.args.source, "assets", "design", "frame_skin.png")).convert("RGB")
    t = d.table()
    win = shot.crop((t.x, t.y, t.x + t.w, t.y + t.h))
    W, H = win.size
    exact = {
        "top left": ((0, 0, 3, 20), (0, 0, 3, 20)),
        "top right": ((W - 4, 0, W, 20), (42, 0, 46, 20)),
        "bottom left": ((0, H - 8, 8, H), (0, 212, 8, 220)),
        "bottom right": ((W - 8, H - 8, W, H), (38, 212, 46, 220)),
    }
    bad = []
    for name, (dst, src) in exact.items():
        if same_fraction(win.crop(dst), skin.crop(src)) < 0.95:
            bad.append(name)
    # The stretched strips: row means across a strip, column means down a border.
    strips = {
        "title strip": (mean_rows, (W // 2 - 100, 0, W // 2 + 100, 20), (8, 0, 38, 20)),
        "bottom strip": (mean_rows, (100, H - 8, W - 100, H), (8, 212, 38, 220)),
        "left border": (mean_columns, (0, 60, 8, H - 60), (0, 20, 8, 212)),
        "right border": (mean_columns, (W - 8, 60, W, H - 60), (38, 20, 46, 212)),
    }
    for name, (means, dst, src) in strips.items():
        if not close_means(means(win.crop(dst)), means(skin.crop(src))):
            bad.append(name)
    return bad


def colour_fraction(img, rgb, tolerance=40):
    px = img.load()
    w, h = img.size
    hits = sum(1 for j in range(h) for i in range(w)
               if all(abs(px[i, j][c] - rgb[c]) <= tolerance for c in range(3)))
    return hits / float(w * h) if w * h else 0.0


def ink_in_colour(img, rgb, ink=48, tolerance=0.2):
    """Text on black: the fraction of the box that is ink (a channel above
    `ink`), and the share of that ink which is the colour, thinned toward
    black by the edges of the strokes (each channel in proportion)."""
    px = img.load()
    w, h = img.size
    top = float(max(rgb))
    inked = matching = 0
    for j in range(h):
        for i in range(w):
            p = px[i, j]
            m = max(p)
            if m <= ink:
                continue
            inked += 1
            if all(abs(p[c] / float(m) - rgb[c] / top) <= tolerance for c in range(3)):
                matching += 1
    return (inked / float(w * h) if w * h else 0.0), (matching / float(inked) if inked else 0.0)


BLACK, LIGHT_GREEN, LIGHT_CYAN = (0, 0, 0), (128, 255, 128), (128, 255, 255)



def locate(shot, picture_path):
    """Where on the screenshot the picture's frame shows (its top left), or
    None: for a window whose place on the screen its X geometry does not tell
    (a compositor that places it itself)."""
    pic = Image.open(picture_path).convert("RGB")
    w, h = pic.size
    # Points of the frame, alike in the dialog's pictures of either text.
    spots = [(w // 4, 3), (w // 2, 3), (3 * w // 4, 3), (4, h // 2), (w - 5, h // 2), (w // 2, h - 4)]
    samples = [(i, j, pic.getpixel((i, j))) for i, j in spots]
    sx, sy = shot.size
    px = shot.load()

    def near(a, b):
        return abs(a[0] - b[0]) <= 8 and abs(a[1] - b[1]) <= 8 and abs(a[2] - b[2]) <= 8

    first_i, first_j, first_c = samples[0]
    for y in range(0, sy - h + 1):
        for x in range(0, sx - w + 1):
            if near(px[x + first_i, y + first_j], first_c) and all(
                    near(px[x + i, y + j], c) for i, j, c in samples[1:]):
                return x, y
    return None
