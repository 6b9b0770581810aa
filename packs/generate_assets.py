#!/usr/bin/env python3
"""Synthesizes the app's own asset files: the UI click, the app icon and the small UI sprites, and
the icon at the desktop's icon sizes for the install (dist/icons/).

Standard library only; the output under assets/ is committed, so the build never runs this. Like
generate_textures.py it uses no clock and no unseeded randomness, so two runs write the same bytes.
Shapes are drawn at four times their size and box-filtered down, which gives smooth edges.
"""

import math
import pathlib
import struct
import sys

sys.dont_write_bytecode = True  # keeps packs/ free of a __pycache__ that the zips would pick up

from generate_textures import Canvas, Rng, mix, write_file, write_png

ASSETS = pathlib.Path(__file__).resolve().parent.parent / "assets"
DIST = pathlib.Path(__file__).resolve().parent.parent / "dist"
APP_ID = "com.addoninstaller.app"
# The desktop's icon theme sizes that the 1024-pixel drawing divides into evenly.
ICON_SIZES = (16, 32, 64, 128, 256)

SUPERSAMPLE = 4


# ---------------------------------------------------------------------------------------------
# The click: a short two-tone tick with a soft attack, so it never pops


def click_samples(rate=44100, seconds=0.045):
    rng = Rng("click")
    count = int(rate * seconds)
    samples = []
    for i in range(count):
        t = i / rate
        attack = 1 - math.exp(-t / 0.0006)
        body = math.exp(-t / 0.0075)
        tone = (0.62 * math.sin(2 * math.pi * 1760 * t)
                + 0.26 * math.sin(2 * math.pi * 3520 * t + 0.4)
                + 0.18 * math.sin(2 * math.pi * 880 * t))
        tick = (rng.uniform(-1, 1)) * math.exp(-t / 0.0004)
        tail = min(1.0, (count - 1 - i) / (rate * 0.004))
        samples.append((tone * body * attack + 0.35 * tick * attack) * tail)
    peak = max(abs(s) for s in samples)
    scale = 0.5 / peak
    return [int(round(s * scale * 32767)) for s in samples]


def wav_bytes(samples, rate=44100):
    data = struct.pack(f"<{len(samples)}h", *samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE"
            + b"fmt " + struct.pack("<I", len(fmt)) + fmt
            + b"data" + struct.pack("<I", len(data)) + data)


# ---------------------------------------------------------------------------------------------
# Vector shapes on a supersampled canvas


def fill_polygon(canvas, points, colour, scale=SUPERSAMPLE):
    pts = [(x * scale, y * scale) for x, y in points]
    x0 = max(0, int(min(p[0] for p in pts)))
    x1 = min(canvas.width - 1, int(max(p[0] for p in pts)) + 1)
    y0 = max(0, int(min(p[1] for p in pts)))
    y1 = min(canvas.height - 1, int(max(p[1] for p in pts)) + 1)
    edges = list(zip(pts, pts[1:] + pts[:1]))
    for y in range(y0, y1 + 1):
        py = y + 0.5
        crossings = []
        for (ax, ay), (bx, by) in edges:
            if (ay <= py < by) or (by <= py < ay):
                crossings.append(ax + (py - ay) * (bx - ax) / (by - ay))
        crossings.sort()
        for left, right in zip(crossings[::2], crossings[1::2]):
            for x in range(max(x0, int(math.ceil(left - 0.5))), min(x1, int(right - 0.5)) + 1):
                canvas.set(x, y, colour)


def fill_disc(canvas, cx, cy, radius, colour, scale=SUPERSAMPLE):
    cx, cy, radius = cx * scale, cy * scale, radius * scale
    for y in range(max(0, int(cy - radius)), min(canvas.height, int(cy + radius) + 2)):
        for x in range(max(0, int(cx - radius)), min(canvas.width, int(cx + radius) + 2)):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                canvas.set(x, y, colour)


def fill_rounded_rect(canvas, x0, y0, x1, y1, radius, colour, scale=SUPERSAMPLE):
    x0, y0, x1, y1, r = x0 * scale, y0 * scale, x1 * scale, y1 * scale, radius * scale
    for y in range(int(y0), int(math.ceil(y1))):
        for x in range(int(x0), int(math.ceil(x1))):
            px, py = x + 0.5, y + 0.5
            dx = max(x0 + r - px, 0, px - (x1 - r))
            dy = max(y0 + r - py, 0, py - (y1 - r))
            if dx * dx + dy * dy <= r * r:
                canvas.set(x, y, colour)


def fill_ring(canvas, cx, cy, outer, inner, colour, sweep_degrees=360, scale=SUPERSAMPLE):
    """A ring, or an arc of it starting at twelve o'clock and running clockwise, round-capped."""
    cx, cy, outer, inner = cx * scale, cy * scale, outer * scale, inner * scale
    middle, half = (outer + inner) / 2, (outer - inner) / 2
    caps = []
    if sweep_degrees < 360:
        for degrees in (0, sweep_degrees):
            a = math.radians(degrees)
            caps.append((cx + middle * math.sin(a), cy - middle * math.cos(a)))
    for y in range(canvas.height):
        for x in range(canvas.width):
            px, py = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(px, py)
            angle = math.degrees(math.atan2(px, -py)) % 360
            on_ring = inner <= d <= outer and angle <= sweep_degrees
            on_cap = any((x + 0.5 - ex) ** 2 + (y + 0.5 - ey) ** 2 <= half * half
                         for ex, ey in caps)
            if on_ring or on_cap:
                canvas.set(x, y, colour)


def supersampled(width, height):
    return Canvas(width * SUPERSAMPLE, height * SUPERSAMPLE)


# ---------------------------------------------------------------------------------------------
# App icon: a grass block seen from above at an angle, with a download badge

GRASS_TOP = (106, 186, 72)
GRASS_SIDE = (84, 158, 56)
DIRT_LEFT = (150, 104, 64)
DIRT_RIGHT = (118, 80, 48)
BADGE = (255, 255, 255)
ARROW = (46, 140, 70)


def app_icon_drawing():
    """The icon at four times its 256-pixel size, to be box-filtered down to each size it ships at."""
    canvas = supersampled(256, 256)
    top = (128, 30)
    left, right, centre = (34, 82), (222, 82), (128, 134)
    bottom_left, bottom_right, bottom = (34, 186), (222, 186), (128, 238)
    fill_polygon(canvas, [top, right, centre, left], GRASS_TOP)
    fill_polygon(canvas, [left, centre, bottom, bottom_left], DIRT_LEFT)
    fill_polygon(canvas, [centre, right, bottom_right, bottom], DIRT_RIGHT)
    fill_polygon(canvas, [left, centre, (128, 160), (34, 108)], GRASS_SIDE)
    fill_polygon(canvas, [centre, right, (222, 108), (128, 160)], mix(GRASS_SIDE, (0, 0, 0), 0.18))
    rng = Rng("app_icon_dirt")
    for _ in range(14):
        u, v = rng.uniform(0.12, 0.88), rng.uniform(0.45, 0.9)
        side = rng.below(2)
        x = 34 + u * 94 if side == 0 else 128 + u * 94
        y = (82 + u * 52 if side == 0 else 134 - u * 52) + v * 104
        shade_colour = mix(DIRT_LEFT if side == 0 else DIRT_RIGHT, (0, 0, 0), 0.2)
        fill_polygon(canvas, [(x - 5, y - 3), (x + 5, y + (3 if side == 0 else -3)),
                              (x + 5, y + (11 if side == 0 else 5)), (x - 5, y + 5)], shade_colour)

    fill_disc(canvas, 190, 190, 54, (0, 0, 0, 60))
    fill_disc(canvas, 188, 186, 52, BADGE)
    fill_polygon(canvas, [(178, 152), (198, 152), (198, 184), (214, 184), (188, 210), (162, 184),
                          (178, 184)], ARROW)
    fill_rounded_rect(canvas, 160, 214, 216, 222, 4, ARROW)
    return canvas


def button():
    canvas = supersampled(96, 48)
    fill_rounded_rect(canvas, 0, 0, 96, 48, 14, (255, 255, 255))
    return canvas.downsampled(SUPERSAMPLE)


# Large enough that the biggest use (the menu's glow, 460 units of a 1080-unit-wide canvas) is
# magnified less than twice on a full-size window, where filtering keeps the edge smooth.
def circle():
    canvas = supersampled(256, 256)
    fill_disc(canvas, 128, 128, 126, (255, 255, 255))
    return canvas.downsampled(SUPERSAMPLE)


def spinner_arc():
    canvas = supersampled(256, 256)
    fill_ring(canvas, 128, 128, 120, 88, (255, 255, 255), sweep_degrees=270)
    return canvas.downsampled(SUPERSAMPLE)


def main():
    write_file(ASSETS / "sounds" / "click.wav", wav_bytes(click_samples()))
    drawing = app_icon_drawing()
    write_png(ASSETS / "images" / "app_icon.png", drawing.downsampled(SUPERSAMPLE))
    for size in ICON_SIZES:
        write_png(DIST / "icons" / f"{size}x{size}" / f"{APP_ID}.png", drawing.downsampled(1024 // size))
    write_png(ASSETS / "images" / "ui" / "button.png", button())
    write_png(ASSETS / "images" / "ui" / "circle.png", circle())
    write_png(ASSETS / "images" / "ui" / "spinner_arc.png", spinner_arc())
    return 0


if __name__ == "__main__":
    sys.exit(main())
