"""Pictures designed into the windows: table backgrounds, the frame skin,
dialog and board backgrounds, window buttons, marks and the cursor."""

from PIL import Image, ImageDraw

import buttons
import cards
from buttons import HOVER, NORMAL, PRESSED
from draw import (BLUE_CLOTH, DARK_GOLD, GOLD, GREEN_CLOTH, SS, WHITE, Canvas,
                  darker, lighter, mix, rgba)

WOOD = (98, 56, 26)
PANEL = (40, 32, 28)
PARCHMENT = (246, 236, 208)


def table(cloth, w, h):
    """The cloth: a lit centre, darker edges, a gold inlay and dark bands
    for the seat panels. Drawn on the 1024 x 768 grid and scaled."""
    W, H = 1024, 768
    base = Image.new("RGB", (W, H))
    light, dark = lighter(cloth, 0.18), darker(cloth, 0.35)
    px = base.load()
    cx, cy = W / 2, H * 0.45
    for y in range(H):
        for x in range(0, W, 2):
            d = (((x - cx) / (W * 0.62)) ** 2 + ((y - cy) / (H * 0.62)) ** 2) ** 0.5
            c = mix(light, dark, min(1.0, d) ** 1.6)
            px[x, y] = c
            px[x + 1, y] = c
    c = Canvas(W, H)
    c.img = base.convert("RGBA").resize((W * SS, H * SS), Image.BILINEAR)
    c.d = ImageDraw.Draw(c.img)
    c.ellipse(150, 150, W - 150, 560, outline=rgba(mix(cloth, GOLD, 0.35)), width=2.0)
    c.ellipse(158, 158, W - 158, 552, outline=rgba(lighter(cloth, 0.1)), width=1.0)
    band = darker(cloth, 0.45)
    c.rect(0, 652, W, H, fill=rgba(band))
    c.line([(0, 652), (W, 652)], rgba(DARK_GOLD), 2.0)
    for x0, x1 in ((-10, 330), (694, W + 10)):
        c.rrect(x0, -10, x1, 90, 12, fill=rgba(mix(cloth, band, 0.6)), outline=rgba(DARK_GOLD), width=2.0)
    c.rect(3, 3, W - 3, H - 3, outline=rgba(mix(cloth, GOLD, 0.5)), width=2.0)
    img = c.result().convert("RGB")
    return img if (w, h) == (W, H) else img.resize((w, h), Image.LANCZOS)


def frame_skin():
    """46 x 220 pixels: a 20-pixel title bar and 8-pixel borders; the
    middle rows and columns repeat cleanly when stretched."""
    w, h = 46, 220
    img = Image.new("RGBA", (w, h))
    top_a, top_b = (120, 74, 36), (62, 34, 14)
    for y in range(h):
        for x in range(w):
            if y < 20:
                c = mix(top_a, top_b, y / 19)
            elif y >= 212:
                c = mix(WOOD, darker(WOOD, 0.4), (y - 212) / 7)
            else:
                edge = x if x < 8 else (w - 1 - x if x >= 38 else 8)
                c = mix(darker(WOOD, 0.4), lighter(WOOD, 0.15), min(edge, 7) / 7)
            img.putpixel((x, y), rgba(c))
    for x in range(w):
        img.putpixel((x, 0), rgba(lighter(top_a, 0.3)))
    for y in range(20, 212):
        img.putpixel((7, y), rgba(DARK_GOLD))
        img.putpixel((38, y), rgba(DARK_GOLD))
    for x in range(7, 39):
        img.putpixel((x, 19), rgba(DARK_GOLD))
        img.putpixel((x, 212), rgba(DARK_GOLD))
    return img


def chrome_button(kind, state):
    c = Canvas(16, 16)
    base = (170, 40, 40) if kind == "close" and state != NORMAL else (120, 80, 40)
    if state == PRESSED:
        base = darker(base, 0.35)
    c.rrect(0, 0, 16, 16, 3, fill=rgba(darker(base, 0.5)))
    c.vgradient(1, 1, 15, 15, lighter(base, 0.35 if state == HOVER else 0.15), base, radius=2.5)
    ink = rgba(WHITE)
    d = 1.0 if state == PRESSED else 0.0
    if kind == "close":
        c.line([(4.5, 4.5 + d), (11.5, 11.5 + d)], ink, 1.8)
        c.line([(11.5, 4.5 + d), (4.5, 11.5 + d)], ink, 1.8)
    else:
        c.line([(4, 11 + d), (12, 11 + d)], ink, 2.0)
    return c.result()


def panel(w, h, title=None, fill=PANEL, rim=GOLD, title_px=None, strip=False):
    """A dark board with a gold frame, a title and a close mark on the top
    strip when asked."""
    c = Canvas(w, h)
    c.rect(0, 0, w, h, fill=rgba(darker(rim, 0.45)))
    c.vgradient(1, 1, w - 1, h - 1, lighter(fill, 0.15), darker(fill, 0.2))
    c.rect(3, 3, w - 3, h - 3, outline=rgba(rim), width=1.0)
    if strip:
        c.vgradient(4, 4, w - 4, 17, lighter(WOOD, 0.2), WOOD)
        c.text(w - 12, 10.5, "×", 11, rgba(WHITE))
    if title:
        px = title_px or 18
        c.text(w / 2, 4 + px * 0.75, title, px, rgba(GOLD), stroke=1.0, stroke_fill=rgba((60, 30, 0)))
    return c


def chat_log(w, h, inner):
    c = panel(w, h, strip=True)
    x, y, iw, ih = inner
    c.rrect(x - 2, y - 2, x + iw + 2, y + ih + 2, 3, fill=rgba(darker(PANEL, 0.5)),
            outline=rgba(DARK_GOLD), width=1.0)
    return c.result()


def speakbox(w, h, tail_down):
    """White bubble on a magenta key colour outside; every row of the
    outline is one unbroken run, so the window shape is simple."""
    key = (255, 0, 255)
    c = Canvas(w, h, fill=rgba(key))
    ink = rgba((80, 80, 80))
    if tail_down:
        body = (2, 2, w - 2, h - 22)
        tail = [(24, h - 26), (14, h - 2), (48, h - 26)]
    else:
        body = (2, 22, w - 2, h - 2)
        tail = [(24, 26), (14, 2), (48, 26)]
    c.poly(tail, fill=ink)
    c.rrect(*body, 14, fill=ink)
    c.rrect(body[0] + 1.5, body[1] + 1.5, body[2] - 1.5, body[3] - 1.5, 13, fill=rgba(WHITE))
    inner = [(tail[0][0] + 2, tail[0][1] + (2 if tail_down else -2)), (tail[1][0] + 1.5, tail[1][1] + (-3 if tail_down else 3)),
             (tail[2][0] - 3, tail[2][1] + (2 if tail_down else -2))]
    c.poly(inner, fill=rgba(WHITE))
    img = c.result().convert("RGB")
    # clean key: anything near magenta becomes exactly the key colour
    px = img.load()
    for y in range(h):
        for x in range(w):
            r, g, b = px[x, y]
            if r > 180 and b > 180 and g < 120:
                px[x, y] = key
    return img


def settings_bg():
    w, h = 207, 269
    c = panel(w, h, "游戏设置", fill=(30, 60, 70), title_px=16)
    for i, label in enumerate(("特色方言", "背景音乐", "系统声音", "牌桌颜色")):
        top = 56 + 48 * i - (3 if i else 0)
        c.rrect(12, top + 2, 126, top + 28, 5, fill=rgba((16, 30, 36)), outline=rgba(DARK_GOLD), width=1.0)
        c.text(69, top + 15, label, 15, rgba((250, 236, 190)))
    return c.result()


def dialect_bg():
    c = panel(156, 332, fill=(52, 36, 60))
    c.rrect(10, 28, 118, 302, 6, fill=rgba((36, 22, 44)), outline=rgba(DARK_GOLD), width=1.0)
    return c.result()


def scroll_arrow(up):
    c = Canvas(17, 17)
    c.ellipse(0, 0, 17, 17, fill=rgba(DARK_GOLD))
    c.ellipse(1, 1, 16, 16, fill=rgba((90, 60, 110)))
    pts = [(8.5, 4), (13, 11.5), (4, 11.5)] if up else [(4, 5.5), (13, 5.5), (8.5, 13)]
    c.poly(pts, fill=rgba(GOLD))
    return c.result()


def dialect_tip():
    """Opaque to its corners: the tip's window has no border and shows
    every pixel of it."""
    c = Canvas(115, 26)
    c.rect(0, 0, 115, 26, fill=rgba(GOLD))
    c.rrect(1.5, 1.5, 113.5, 24.5, 4, fill=rgba((96, 96, 100)))
    c.text(57.5, 13, "双击选择方言", 13, rgba((245, 245, 235)))
    return c.result()


def exit_bg(in_hand):
    w, h = 294, 163
    c = panel(w, h, "退出", title_px=16)
    lines = (["游戏正在进行中，", "确定要离开吗？"] if in_hand
             else ["确定要离开游戏", "回到大厅吗？"])
    y0 = 62
    for i, line in enumerate(lines):
        c.text(w / 2, y0 + i * 22, line, 15, rgba((250, 236, 190)))
    return c.result()


def illegal_play_notice():
    """176 x 63: the notice itself, with the close mark in the 17 x 17
    corner (left 160) that the window's click area covers. Opaque to its
    corners: the window has no border and shows every pixel of it."""
    w, h = 176, 63
    c = Canvas(w, h)
    c.rect(0, 0, w, h, fill=rgba(darker(GOLD, 0.45)))
    c.vgradient(1, 1, w - 1, h - 1, (255, 236, 214), (250, 206, 160), radius=5)
    c.rrect(3, 3, w - 3, h - 3, 4, outline=rgba(DARK_GOLD), width=1.0)
    c.ellipse(161, 1, 175, 15, fill=rgba((170, 50, 40)))
    c.text(168, 8, "×", 12, rgba(WHITE))
    c.ellipse(14, 17, 42, 45, fill=rgba((200, 40, 30)))
    c.text(28, 31, "!", 20, rgba(WHITE))
    c.text(104, 25, "出牌非法", 18, rgba((150, 30, 20)))
    c.text(104, 46, "请重新选择要出的牌", 11, rgba((90, 50, 30)))
    return c.result()


def chooser_bg():
    """278 x 200: a title over the nine lines' column (16..261 from top 40)
    and a strip for the page and cancel buttons at 168."""
    w, h = 278, 200
    c = panel(w, h, "请选择出牌方式", fill=(52, 40, 30), title_px=15)
    c.rrect(10, 34, w - 10, 160, 5, fill=rgba((36, 26, 20)), outline=rgba(DARK_GOLD), width=1.0)
    c.rrect(44, 163, w - 40, 192, 5, fill=rgba((70, 50, 34)), outline=rgba(DARK_GOLD), width=1.0)
    return c.result()


def hand_cursor():
    """A pointing hand, fingertip at (12, 4)."""
    c = Canvas(32, 32)
    ink, glove = rgba((20, 20, 20)), rgba(WHITE)
    for grow, col in ((1.2, ink), (0.0, glove)):
        c.rrect(9.5 - grow, 3 - grow, 14.5 + grow, 18 + grow, 2.5, fill=col)
        for x0 in (14, 18, 22):
            c.rrect(x0 - grow * 0.6, 11 - grow, x0 + 4.5 + grow * 0.6, 20 + grow, 2.2, fill=col)
        c.rrect(8 - grow, 15 - grow, 26.5 + grow, 28 + grow, 5, fill=col)
        c.poly([(8 - grow, 22), (3 - grow, 15 - grow), (6, 13 - grow), (10, 18)], fill=col)
    for x0 in (14, 18, 22):
        c.line([(x0, 14), (x0, 19)], ink, 0.8)
    return c.result()


def app_icon():
    c = Canvas(32, 32)
    back = cards.back(72, 95).resize((18 * SS, 24 * SS), Image.LANCZOS)
    c.img.alpha_composite(back.rotate(15, expand=True), (0, 8))
    front = cards.face(14 + 16 * 3, 72, 95).resize((18 * SS, 24 * SS), Image.LANCZOS)
    c.img.alpha_composite(front.rotate(-12, expand=True), (44, 4))
    return c.result()


def pictures():
    """(file name, role, width, height, scale, make) for every design picture."""
    big = lambda w, h, t, **kw: (lambda: panel(w, h, t, **kw).result())  # noqa: E731
    return [
        ("table_large_green.png", "table background large green", 1024, 768, "large",
         lambda: table(GREEN_CLOTH, 1024, 768)),
        ("table_large_blue.png", "table background large blue", 1024, 768, "large",
         lambda: table(BLUE_CLOTH, 1024, 768)),
        ("table_small_green.png", "table background small green", 800, 600, "small",
         lambda: table(GREEN_CLOTH, 800, 600)),
        ("table_small_blue.png", "table background small blue", 800, 600, "small",
         lambda: table(BLUE_CLOTH, 800, 600)),
        ("frame_skin.png", "window frame skin", 46, 220, "both", frame_skin),
        ("close_normal.png", "window close button normal", 16, 16, "both", lambda: chrome_button("close", NORMAL)),
        ("close_hover.png", "window close button hover", 16, 16, "both", lambda: chrome_button("close", HOVER)),
        ("close_pressed.png", "window close button pressed", 16, 16, "both",
         lambda: chrome_button("close", PRESSED)),
        ("min_normal.png", "window minimise button normal", 16, 16, "both", lambda: chrome_button("min", NORMAL)),
        ("min_hover.png", "window minimise button hover", 16, 16, "both", lambda: chrome_button("min", HOVER)),
        ("min_pressed.png", "window minimise button pressed", 16, 16, "both", lambda: chrome_button("min", PRESSED)),
        ("location_plate.png", "location plate large", 398, 50, "large", lambda: buttons.plate(398, 50)),
        ("ready_sign.png", "ready sign as designed", 70, 29, "both",
         lambda: buttons.ready_sign(70, 29, (40, 150, 60))),
        ("wealth.png", "wealth multiplier mark", 80, 30, "both",
         lambda: buttons.button(80, 30, "财富加倍", (190, 140, 20), NORMAL, 14)),
        ("card_move.png", "flying card back", 80, 108, "both", lambda: cards.back(80, 108)),
        ("deck.png", "deal deck", 100, 140, "both", lambda: cards.deck(100, 140)),
        ("ad_lower.png", "lower web pane frame", 75, 74, "both", big(75, 74, None)),
        ("ad_upper.png", "upper web pane frame", 300, 75, "both", big(300, 75, None)),
        ("exit_idle.png", "exit dialog background outside a hand", 294, 163, "both", lambda: exit_bg(False)),
        ("exit_in_hand.png", "exit dialog background during a hand", 294, 163, "both", lambda: exit_bg(True)),
        ("other_exit.png", "departure dialog background", 294, 162, "both", big(294, 162, None)),
        ("other_exit_ok.png", "departure dialog OK", 94, 28, "both",
         lambda: buttons.button(94, 28, "回大厅", (40, 140, 60), NORMAL, 14)),
        ("other_exit_cancel.png", "departure dialog cancel", 94, 28, "both",
         lambda: buttons.button(94, 28, "留下", (170, 60, 50), NORMAL, 14)),
        ("chatlog_large.png", "chat log and phrase window large", 323, 173, "large",
         lambda: chat_log(323, 173, (20, 20, 280, 132))),
        ("chatlog_small.png", "chat log and phrase window small", 251, 136, "small",
         lambda: chat_log(251, 136, (14, 18, 219, 106))),
        ("speakbox_own.png", "speech bubble own seat", 174, 92, "both", lambda: speakbox(174, 92, True)),
        ("speakbox_seat.png", "speech bubble other seats", 208, 104, "both", lambda: speakbox(208, 104, False)),
        ("score_board.png", "score board background", 464, 430, "both", big(464, 430, "战绩板")),
        ("score_close.png", "score board close button", 49, 17, "both",
         lambda: buttons.button(49, 17, "关闭", (150, 60, 60), NORMAL, 10, radius=4)),
        ("hero_board.png", "history board background", 527, 384, "both", big(527, 384, "英雄榜")),
        ("hero_close.png", "history board close button", 41, 17, "both",
         lambda: buttons.button(41, 17, "关闭", (150, 60, 60), NORMAL, 10, radius=4)),
        ("information.png", "player information card background", 220, 331, "both",
         big(220, 331, None, fill=(44, 40, 70))),
        ("dialect_chooser.png", "dialect chooser background", 156, 332, "both", dialect_bg),
        ("dialect_up.png", "dialect chooser previous page", 17, 17, "both", lambda: scroll_arrow(True)),
        ("dialect_down.png", "dialect chooser next page", 17, 17, "both", lambda: scroll_arrow(False)),
        ("dialect_tip.png", "dialect chooser tip", 115, 26, "both", dialect_tip),
        ("settings.png", "settings dialog background", 207, 269, "both", settings_bg),
        ("illegal_play.png", "illegal-play notice background", 176, 63, "both", illegal_play_notice),
        ("chooser.png", "interpretation chooser background", 278, 200, "both", chooser_bg),
        ("cursor_hand.png", "pointing hand cursor, hot spot 12 4", 32, 32, "both", hand_cursor),
        ("app_icon.png", "program icon", 32, 32, "both", app_icon),
    ]
