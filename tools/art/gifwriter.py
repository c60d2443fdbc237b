"""GIF89a writer with our own LZW coder.

PIL draws the pictures; the file layout is written here so that every
picture has the same plain shape whatever PIL version runs: one global
colour table, full-size frames, no local tables, a graphic control
extension per frame and the NETSCAPE2.0 loop block on animations.
"""

from PIL import Image

TRANSPARENT_CUTOFF = 128


def _lzw(indices, min_code_size):
    clear = 1 << min_code_size
    eoi = clear + 1
    out = bytearray()
    acc = 0
    nbits = 0

    def emit(code, size):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    code_size = min_code_size + 1
    next_code = eoi + 1
    table = {}
    emit(clear, code_size)
    prefix = indices[0]
    for b in indices[1:]:
        key = (prefix << 8) | b
        code = table.get(key)
        if code is not None:
            prefix = code
            continue
        emit(prefix, code_size)
        assigned = next_code
        table[key] = assigned
        next_code += 1
        if assigned >= (1 << code_size) and code_size < 12:
            code_size += 1
        if assigned == 4095:
            emit(clear, code_size)
            table.clear()
            code_size = min_code_size + 1
            next_code = eoi + 1
        prefix = b
    emit(prefix, code_size)
    emit(eoi, code_size)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def _sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def _flatten(frame, matte):
    """RGBA -> (RGB over the matte colour, list of transparent flags)."""
    frame = frame.convert("RGBA")
    alpha = frame.getchannel("A")
    ground = Image.new("RGBA", frame.size, matte + (255,))
    rgb = Image.alpha_composite(ground, frame).convert("RGB")
    holes = [a < TRANSPARENT_CUTOFF for a in alpha.getdata()]
    return rgb, holes


def _palette(rgbs, holes, max_colours):
    """Exact palette when the art has few colours, else a median cut."""
    colours = {}
    for rgb, hole in zip(rgbs, holes):
        for px, h in zip(rgb.getdata(), hole):
            if not h and px not in colours:
                colours[px] = len(colours)
                if len(colours) > max_colours:
                    break
        if len(colours) > max_colours:
            break
    if len(colours) <= max_colours:
        order = sorted(colours)
        index = {c: i for i, c in enumerate(order)}
        maps = []
        for rgb, hole in zip(rgbs, holes):
            maps.append([index.get(px, 0) for px in rgb.getdata()])
        return order, maps
    w, h = rgbs[0].size
    sheet = Image.new("RGB", (w, h * len(rgbs)))
    for i, rgb in enumerate(rgbs):
        sheet.paste(rgb, (0, i * h))
    q = sheet.quantize(colors=max_colours, method=Image.Quantize.MEDIANCUT,
                       dither=Image.Dither.NONE)
    pal = q.getpalette()[:max_colours * 3]
    order = [tuple(pal[i:i + 3]) for i in range(0, len(pal), 3)]
    data = list(q.getdata())
    n = w * h
    return order, [data[i * n:(i + 1) * n] for i in range(len(rgbs))]


def encode(frames, delays_ms=None, loops=None, matte=(0, 0, 0), disposal=None):
    """frames: RGBA images of one size. Returns the GIF89a bytes.

    loops is the NETSCAPE2.0 count written for animations (0 = endless);
    None writes no loop block. Pixels with alpha below the cutoff become
    the transparent index; softer edges are blended with the matte colour.
    """
    w, h = frames[0].size
    flat = [_flatten(f, matte) for f in frames]
    rgbs = [f[0] for f in flat]
    holes = [f[1] for f in flat]
    transparent = any(any(h_) for h_ in holes)
    order, maps = _palette(rgbs, holes, 255 if transparent else 256)
    tindex = len(order) if transparent else 0
    if transparent:
        order = order + [matte]
        maps = [[tindex if hole else idx for idx, hole in zip(m, hl)]
                for m, hl in zip(maps, holes)]
    bits = 1
    while (1 << bits) < len(order):
        bits += 1
    order = order + [(0, 0, 0)] * ((1 << bits) - len(order))
    min_code = max(2, bits)
    if disposal is None:
        disposal = 2 if transparent and len(frames) > 1 else 1

    out = bytearray(b"GIF89a")
    out += w.to_bytes(2, "little") + h.to_bytes(2, "little")
    out.append(0x80 | ((bits - 1) << 4) | (bits - 1))
    out += bytes([tindex if transparent else 0, 0])
    for c in order:
        out += bytes(c)
    if loops is not None:
        out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01" + int(loops).to_bytes(2, "little") + b"\x00"
    for i, m in enumerate(maps):
        delay = (delays_ms[i] if delays_ms else 0) // 10
        packed = (disposal << 2) | (1 if transparent else 0)
        out += bytes([0x21, 0xF9, 4, packed]) + delay.to_bytes(2, "little")
        out += bytes([tindex if transparent else 0, 0])
        out += b"\x2c\x00\x00\x00\x00" + w.to_bytes(2, "little") + h.to_bytes(2, "little") + b"\x00"
        out.append(min_code)
        out += _sub_blocks(_lzw(bytes(m), min_code))
    out.append(0x3B)
    return bytes(out)
