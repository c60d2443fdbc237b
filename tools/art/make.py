#!/usr/bin/python3
"""Draws the table client's artwork.

  tools/art/make.py                       writes assets/gif/NNN.gif, assets/gif/manifest.tsv,
                                          assets/design/*.png and assets/design/manifest.tsv
  tools/art/make.py --contact-sheet DIR   renders every picture onto one PNG per scale in DIR

Run it with Debian's /usr/bin/python3 (python3-pil, fonts-wqy-microhei).
The output is deterministic: a second run writes the same bytes.
"""

import argparse
import io
import os
import sys
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from PIL import Image, ImageDraw  # noqa: E402

import catalogue  # noqa: E402
import design  # noqa: E402
import gifwriter  # noqa: E402
from draw import font  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
GIF_DIR = os.path.join(ROOT, "assets", "gif")
DESIGN_DIR = os.path.join(ROOT, "assets", "design")


def gif_bytes(pic):
    frames = pic.render()
    delays = [pic.delay] * len(frames) if pic.frames > 1 else None
    return gifwriter.encode(frames, delays, pic.loops, pic.matte)


def _gif_job(pid):
    pic = next(p for p in catalogue.all_pictures() if p.id == pid)
    return pid, gif_bytes(pic)


def _design_job(name):
    entry = next(e for e in design.pictures() if e[0] == name)
    img = entry[5]()
    assert img.size == (entry[2], entry[3]), (name, img.size)
    buf = io.BytesIO()
    img.save(buf, "PNG", compress_level=9)
    return name, buf.getvalue()


def build_all(jobs):
    pics = catalogue.all_pictures()
    designs = design.pictures()
    with Pool(jobs) as pool:
        gifs = dict(pool.map(_gif_job, [p.id for p in pics], chunksize=4))
        pngs = dict(pool.map(_design_job, [d[0] for d in designs]))
    return pics, gifs, designs, pngs


def write_assets(jobs):
    pics, gifs, designs, pngs = build_all(jobs)
    os.makedirs(GIF_DIR, exist_ok=True)
    os.makedirs(DESIGN_DIR, exist_ok=True)
    keep = set()
    for p in pics:
        name = "%03d.gif" % p.id
        keep.add(name)
        with open(os.path.join(GIF_DIR, name), "wb") as f:
            f.write(gifs[p.id])
    for name in os.listdir(GIF_DIR):
        if name.endswith(".gif") and name not in keep:
            os.remove(os.path.join(GIF_DIR, name))
    with open(os.path.join(GIF_DIR, "manifest.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("id\trole\twidth\theight\tframes\tloops\tscale\n")
        for p in pics:
            loops = "-" if p.loops is None else str(p.loops)
            f.write("%d\t%s\t%d\t%d\t%d\t%s\t%s\n" % (p.id, p.role, p.w, p.h, p.frames, loops, p.scale))
    keep = set()
    for name, role, w, h, scale, _ in designs:
        keep.add(name)
        with open(os.path.join(DESIGN_DIR, name), "wb") as f:
            f.write(pngs[name])
    for name in os.listdir(DESIGN_DIR):
        if name.endswith(".png") and name not in keep:
            os.remove(os.path.join(DESIGN_DIR, name))
    with open(os.path.join(DESIGN_DIR, "manifest.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("file\trole\twidth\theight\tscale\n")
        for name, role, w, h, scale, _ in designs:
            f.write("%s\t%s\t%d\t%d\t%s\n" % (name, role, w, h, scale))
    total = sum(len(b) for b in gifs.values()) + sum(len(b) for b in pngs.values())
    print("%d GIF pictures, %d design pictures, %.1f KB" % (len(gifs), len(pngs), total / 1024.0))


def _frames_of(data):
    im = Image.open(io.BytesIO(data))
    out = []
    for i in range(getattr(im, "n_frames", 1)):
        im.seek(i)
        out.append(im.convert("RGBA"))
    return out


def _checker(w, h):
    img = Image.new("RGBA", (w, h), (150, 150, 150, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, 8):
        for x in range((y // 8) % 2 * 8, w, 16):
            d.rectangle([x, y, x + 7, y + 7], fill=(190, 190, 190, 255))
    return img


def contact_sheets(outdir, jobs):
    pics, gifs, designs, pngs = build_all(jobs)
    os.makedirs(outdir, exist_ok=True)
    for scale in ("large", "small"):
        items = []
        for p in pics:
            if p.scale in (scale, "both"):
                items.append(("%d" % p.id, _frames_of(gifs[p.id])))
        for name, role, w, h, s, _ in designs:
            if s in (scale, "both"):
                items.append((name[:-4], [Image.open(io.BytesIO(pngs[name])).convert("RGBA")]))
        pad, label = 6, 12
        width = max([2000] + [sum(f.width + 2 for f in fr) + 2 * pad for _, fr in items])
        x = y = pad
        row_h = 0
        places = []
        for text, frames in items:
            fw = sum(f.width for f in frames) + 2 * (len(frames) - 1)
            fh = max(f.height for f in frames) + label
            if x + fw > width - pad and x > pad:
                x, y, row_h = pad, y + row_h + pad, 0
            places.append((x, y, text, frames))
            x += max(fw, 30) + pad
            row_h = max(row_h, fh)
        sheet = _checker(width, y + row_h + pad)
        d = ImageDraw.Draw(sheet)
        for x, y, text, frames in places:
            fx = x
            for f in frames:
                sheet.alpha_composite(f, (fx, y))
                fx += f.width + 2
            d.text((x, y + max(f.height for f in frames)), text, fill=(0, 0, 0, 255), font=font(10))
        path = os.path.join(outdir, "contact-%s.png" % scale)
        sheet.convert("RGB").save(path)
        print(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--contact-sheet", metavar="OUTDIR")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = ap.parse_args()
    if args.contact_sheet:
        contact_sheets(args.contact_sheet, args.jobs)
    else:
        write_assets(args.jobs)


if __name__ == "__main__":
    main()
