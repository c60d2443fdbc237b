#!/usr/bin/python3
"""Pillow's view of GIFs, for the animated picture tests.

    pillow.py frames FILE
        prints WIDTH HEIGHT, then per frame one line: the frame as Pillow
        composes it, RGBA bytes in hex, top row first.
    pillow.py recording OUT.gif WIDTH HEIGHT FRAMES READ [transparent]
        writes a screen recording as Pillow writes one: Pillow saves a few
        distinct frames of a desktop (a full first frame, then frames cropped
        below an unchanging title bar, each with its own palette), and OUT
        holds the first frame and Pillow's later frames over and over, up to
        FRAMES, byte for byte as Pillow wrote them. Prints "distinct K" (the
        later frames that repeat), then Pillow reads OUT back and prints for
        each of its first READ frames its number and the CRC-32 of its RGB
        bytes as Pillow composes it. With "transparent" the desktop's
        background is see-through (index 0) and every frame restores to the
        background (disposal 2), and the CRC-32 is of the RGBA bytes with
        every see-through pixel 0.
"""
import io
import struct
import sys
import zlib

from PIL import Image, ImageDraw

DISTINCT = 5


def desktop(width, height, n):
    im = Image.new("P", (width, height), 0)
    pal = []
    for k in range(256):
        pal += [(k * 7 + n * 40) % 256, (k * 3 + n * 10) % 256, (k * 11 + n) % 256]
    pal[3:6] = [40, 60, 120]  # the title bar keeps its colour
    im.putpalette(pal)
    d = ImageDraw.Draw(im)
    bar = height // 10
    d.rectangle([0, 0, width - 1, bar - 1], fill=1)
    d.rectangle([0, bar, width - 1, height - 1], fill=10 + n)
    # Windows and lines of text that move from frame to frame.
    for w in range(4):
        x = (w * width // 4 + n * 13) % (width - width // 5)
        y = bar + (w * 37 + n * 7) % max(1, height - bar - height // 3)
        d.rectangle([x, y, x + width // 5, y + height // 4], fill=20 + w, outline=30 + n)
        for line in range(6):
            d.text((x + 4, y + 4 + 12 * line), "window %d line %d frame %d" % (w, line, n), fill=40 + line)
    return im


def blocks(data):
    """The header with its global table, and each frame's bytes (extensions and image)."""
    pos = 13
    if data[10] & 0x80:
        pos += 3 * (2 << (data[10] & 7))
    head, frames, pending = data[:pos], [], b""
    while pos < len(data) and data[pos] != 0x3B:
        start = pos
        if data[pos] == 0x21:
            pos += 2
            while data[pos]:
                pos += data[pos] + 1
            pos += 1
            if data[start + 1] == 0xF9:
                pending += data[start:pos]
            elif data[start + 1] == 0xFF:
                head += data[start:pos]
            continue
        packed = data[pos + 9]
        pos += 10
        if packed & 0x80:
            pos += 3 * (2 << (packed & 7))
        pos += 1
        while data[pos]:
            pos += data[pos] + 1
        pos += 1
        frames.append(pending + data[start:pos])
        pending = b""
    return head, frames


def frames(path):
    im = Image.open(path)
    print(im.size[0], im.size[1])
    for n in range(im.n_frames):
        im.seek(n)
        print(im.convert("RGBA").tobytes().hex(), flush=True)


def seethrough(im, n):
    """The desktop with its background (the colour 10 + n, which nothing
    else is drawn in) see-through: index 0."""
    table = bytes(0 if v == 10 + n else v for v in range(256))
    out = Image.frombytes("P", im.size, im.tobytes().translate(table))
    out.putpalette(im.getpalette())
    return out


def composed(im, transparent):
    if not transparent:
        return im.tobytes() if im.mode == "RGB" else im.convert("RGB").tobytes()
    rgba = im.convert("RGBA")
    clear = Image.new("RGBA", rgba.size, (0, 0, 0, 0))
    return Image.composite(rgba, clear, rgba.getchannel("A").point(lambda a: 255 if a else 0)).tobytes()


def recording(out, width, height, count, read, transparent=False):
    ims = [desktop(width, height, n) for n in range(min(DISTINCT, count))]
    buf = io.BytesIO()
    if transparent:
        ims = [seethrough(im, n) for n, im in enumerate(ims)]
        ims[0].save(buf, "GIF", save_all=True, append_images=ims[1:], duration=100, loop=0, disposal=[1] + [2] * (len(ims) - 1),
                    transparency=0)
    else:
        ims[0].save(buf, "GIF", save_all=True, append_images=ims[1:], duration=100, loop=0)
    head, frames = blocks(buf.getvalue())
    with open(out, "wb") as f:
        f.write(head)
        for n in range(count):
            f.write(frames[0] if n == 0 else frames[1 + (n - 1) % (len(frames) - 1)])
        f.write(b"\x3B")
    print("distinct", len(frames) - 1)
    im = Image.open(out)
    for n in range(min(read, im.n_frames)):
        im.seek(n)
        print(n + 1, zlib.crc32(composed(im, transparent)), flush=True)


if __name__ == "__main__":
    if sys.argv[1] == "frames":
        frames(sys.argv[2])
    else:
        recording(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]),
                  len(sys.argv) > 7 and sys.argv[7] == "transparent")
