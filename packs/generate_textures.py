#!/usr/bin/env python3
"""Draws every texture and pack icon of the shipped add-on packs under packs/.

Standard library only. The output is committed, so the build never runs this; run it again after
changing a drawing and commit what it writes. Every pixel comes from fixed seeds, so two runs write
the same bytes. Manifests are hand-written and never touched here: their uuids must stay fixed.
"""

import math
import pathlib
import struct
import sys
import zlib

PACKS = pathlib.Path(__file__).resolve().parent

TRANSPARENT = (0, 0, 0, 0)


# ---------------------------------------------------------------------------------------------
# Pixels and PNG files


class Rng:
    """xorshift32 seeded from a name, so each texture's noise is fixed and independent."""

    def __init__(self, name):
        h = 2166136261
        for byte in name.encode("utf-8"):
            h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
        self.state = h or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x

    def uniform(self, lo, hi):
        return lo + (hi - lo) * (self.next() / 0xFFFFFFFF)

    def below(self, n):
        return self.next() % n


def clamp8(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    """Linear blend of two RGB or RGBA colours; t = 0 gives a."""
    return tuple(clamp8(x + (y - x) * t) for x, y in zip(a, b))


def shade(colour, factor):
    rgb = tuple(clamp8(c * factor) for c in colour[:3])
    return rgb + tuple(colour[3:])


def opaque(colour):
    return tuple(colour[:3]) + (255,)


class Canvas:
    def __init__(self, width, height, fill=TRANSPARENT):
        self.width = width
        self.height = height
        self.pixels = [opaque(fill) if len(fill) == 3 else tuple(fill)] * (width * height)

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def get(self, x, y):
        return self.pixels[y * self.width + x]

    def set(self, x, y, colour):
        if self.inside(x, y):
            self.pixels[y * self.width + x] = opaque(colour) if len(colour) == 3 else tuple(colour)

    def blend(self, x, y, colour, alpha=None):
        """Draws colour over the pixel with the usual "over" rule."""
        if not self.inside(x, y):
            return
        src = colour if len(colour) == 4 else opaque(colour)
        sa = (src[3] if alpha is None else alpha * src[3]) / 255.0
        if sa <= 0:
            return
        dst = self.get(x, y)
        da = dst[3] / 255.0
        out_a = sa + da * (1 - sa)
        rgb = tuple(
            clamp8((src[i] * sa + dst[i] * da * (1 - sa)) / out_a) for i in range(3))
        self.set(x, y, rgb + (clamp8(out_a * 255),))

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the inclusive rectangle x0..x1, y0..y1."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def paste(self, other, ox, oy):
        for y in range(other.height):
            for x in range(other.width):
                self.blend(ox + x, oy + y, other.get(x, y))

    def scaled(self, factor):
        """Nearest-neighbour enlargement, which keeps pixel art crisp."""
        out = Canvas(self.width * factor, self.height * factor)
        for y in range(out.height):
            row = y // factor * self.width
            for x in range(out.width):
                out.pixels[y * out.width + x] = self.pixels[row + x // factor]
        return out

    def downsampled(self, factor):
        """Box-filtered reduction with premultiplied alpha, for smooth (anti-aliased) edges."""
        out = Canvas(self.width // factor, self.height // factor)
        n = factor * factor
        for y in range(out.height):
            for x in range(out.width):
                r = g = b = a = 0
                for sy in range(y * factor, (y + 1) * factor):
                    base = sy * self.width
                    for sx in range(x * factor, (x + 1) * factor):
                        p = self.pixels[base + sx]
                        r += p[0] * p[3]
                        g += p[1] * p[3]
                        b += p[2] * p[3]
                        a += p[3]
                if a == 0:
                    out.pixels[y * out.width + x] = TRANSPARENT
                else:
                    out.pixels[y * out.width + x] = (
                        clamp8(r / a), clamp8(g / a), clamp8(b / a), clamp8(a / n))
        return out

    def png_bytes(self):
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for p in self.pixels[y * self.width:(y + 1) * self.width]:
                raw.extend(p)
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def write_file(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.exists() and path.read_bytes() == data:
        return False
    path.write_bytes(data)
    return True


def write_png(path, canvas):
    return write_file(path, canvas.png_bytes())


def from_art(rows, palette):
    """A canvas from rows of characters, each naming a palette colour ('.' is transparent)."""
    canvas = Canvas(len(rows[0]), len(rows))
    for y, row in enumerate(rows):
        assert len(row) == canvas.width, f"art row {y} has {len(row)} columns"
        for x, ch in enumerate(row):
            if ch != ".":
                canvas.set(x, y, palette[ch])
    return canvas


def outline(canvas, colour):
    """Puts colour on every transparent pixel that touches a drawn one side by side."""
    drawn = [(x, y) for y in range(canvas.height) for x in range(canvas.width)
             if canvas.get(x, y)[3] > 0]
    for x, y in drawn:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            nx, ny = x + dx, y + dy
            if canvas.inside(nx, ny) and canvas.get(nx, ny)[3] == 0:
                canvas.set(nx, ny, colour)


# ---------------------------------------------------------------------------------------------
# Pack icons: a 16x16 motif on a rounded tile, enlarged 8x to 128x128


def tile(colour):
    top, bottom = shade(colour, 1.12), shade(colour, 0.82)
    canvas = Canvas(16, 16)
    for y in range(16):
        row_colour = mix(top, bottom, y / 15)
        for x in range(16):
            canvas.set(x, y, row_colour)
    for x, y in ((0, 0), (15, 0), (0, 15), (15, 15)):
        canvas.set(x, y, TRANSPARENT)
    return canvas


def icon(background, motif):
    canvas = tile(background)
    canvas.paste(motif, 0, 0)
    return canvas.scaled(8)


# ---------------------------------------------------------------------------------------------
# Glow Ore Highlights: ore textures with bold, outlined flecks in clear colours (textures only:
# nothing in the pack makes a block give light)


def stone(rng, base=(126, 126, 128)):
    canvas = Canvas(16, 16)
    for y in range(16):
        for x in range(16):
            canvas.set(x, y, shade(base, rng.uniform(0.9, 1.08)))
    for _ in range(10):
        canvas.set(rng.below(16), rng.below(16), shade(base, 0.78))
    return canvas


FLECKS = (
    ((0, 0), (1, 0), (0, 1), (1, 1)),
    ((0, 0), (1, 0), (1, 1), (2, 1)),
    ((0, 0), (1, 0), (2, 0), (1, 1)),
    ((1, 0), (0, 1), (1, 1), (2, 1), (1, 2)),
)
FLECK_ANCHORS = ((3, 2), (10, 3), (3, 10), (11, 11))

ORES = {
    "coal_ore": (52, 52, 58),
    "iron_ore": (226, 186, 156),
    "gold_ore": (255, 224, 76),
    "diamond_ore": (92, 242, 232),
    "emerald_ore": (64, 226, 116),
    "lapis_ore": (58, 106, 236),
    "redstone_ore": (250, 40, 36),
    "copper_ore": (236, 138, 86),
}


def ore(name, colour):
    rng = Rng(name)
    canvas = stone(rng)
    halo = (238, 238, 238) if name == "coal_ore" else mix(colour, (255, 255, 255), 0.35)
    cells = set()
    for ax, ay in FLECK_ANCHORS:
        shape = FLECKS[rng.below(len(FLECKS))]
        ox, oy = ax + rng.below(3) - 1, ay + rng.below(3) - 1
        cells.update((ox + dx, oy + dy) for dx, dy in shape)
    for x, y in sorted(cells):
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            n = (x + dx, y + dy)
            if n not in cells:
                canvas.blend(n[0], n[1], halo + (150,))
    for x, y in sorted(cells):
        canvas.set(x, y, colour)
        if (x - 1, y) not in cells and (x, y - 1) not in cells:
            canvas.set(x, y, mix(colour, (255, 255, 255), 0.55))
        elif (x + 1, y) not in cells and (x, y + 1) not in cells:
            canvas.set(x, y, shade(colour, 0.72))
    return canvas


def glow_ore_highlights(out):
    for name, colour in ORES.items():
        write_png(out / "textures" / "blocks" / f"{name}.png", ore(name, colour))
    motif = ore("diamond_ore", ORES["diamond_ore"])
    canvas = motif.scaled(7)
    framed = tile((40, 44, 52)).scaled(8)
    framed.paste(canvas, 8, 8)
    write_png(out / "pack_icon.png", framed)


# ---------------------------------------------------------------------------------------------
# Pastel Wool: the sixteen wool colours, softened, with a knitted look

WOOL = (
    ("white", (242, 242, 242)), ("orange", (240, 150, 60)), ("magenta", (200, 84, 200)),
    ("light_blue", (104, 182, 232)), ("yellow", (246, 222, 72)), ("lime", (132, 212, 62)),
    ("pink", (242, 152, 182)), ("gray", (92, 96, 102)), ("silver", (162, 162, 156)),
    ("cyan", (44, 152, 162)), ("purple", (132, 64, 182)), ("blue", (62, 72, 172)),
    ("brown", (122, 82, 52)), ("green", (92, 122, 44)), ("red", (172, 52, 46)),
    ("black", (34, 34, 40)),
)


def pastel(colour, name):
    return mix(colour, (255, 255, 255), 0.32 if name in ("black", "gray") else 0.45)


def wool(name, colour):
    rng = Rng("wool_" + name)
    base = pastel(colour, name)
    canvas = Canvas(16, 16)
    for y in range(16):
        for x in range(16):
            stitch = 1.0 if (x + y) % 4 == 0 or (x - y) % 4 == 0 else -0.45
            canvas.set(x, y, shade(base, 1 + 0.05 * stitch + rng.uniform(-0.025, 0.025)))
    return canvas


def pastel_wool(out):
    swatches = Canvas(16, 16)
    for i, (name, colour) in enumerate(WOOL):
        write_png(out / "textures" / "blocks" / f"wool_colored_{name}.png", wool(name, colour))
        x0, y0 = 1 + (i % 4) * 3 + (i % 4 > 1), 1 + (i // 4) * 3 + (i // 4 > 1)
        swatches.rect(x0, y0, x0 + 2, y0 + 2, pastel(colour, name))
    write_png(out / "pack_icon.png", icon((250, 236, 242), swatches))


# ---------------------------------------------------------------------------------------------
# Clear Glass: glass with only a thin frame, so windows look through

FRAME = (236, 246, 252, 224)


def clear_glass(out):
    glass = Canvas(16, 16)
    for i in range(16):
        for x, y in ((i, 0), (i, 15), (0, i), (15, i)):
            glass.set(x, y, FRAME)
    for x, y in ((3, 6), (4, 5), (5, 4), (6, 3)):
        glass.set(x, y, (255, 255, 255, 150))
    for x, y in ((10, 12), (11, 11), (12, 10)):
        glass.set(x, y, (255, 255, 255, 110))
    write_png(out / "textures" / "blocks" / "glass.png", glass)

    pane_top = Canvas(16, 16)
    pane_top.rect(7, 0, 8, 15, FRAME)
    write_png(out / "textures" / "blocks" / "glass_pane_top.png", pane_top)

    view = Canvas(16, 16)
    for y in range(16):
        for x in range(16):
            view.set(x, y, mix((110, 180, 240), (200, 232, 252), y / 15))
    view.rect(0, 12, 15, 15, (96, 168, 72))
    view.rect(0, 12, 15, 12, (120, 190, 90))
    view.paste(glass, 0, 0)
    write_png(out / "pack_icon.png", icon((200, 232, 252), view))


# ---------------------------------------------------------------------------------------------
# Crisp Tools: swords and pickaxes redrawn with clean outlines and one highlight

MATERIALS = {
    "wood": (164, 122, 70),
    "stone": (140, 140, 144),
    "iron": (226, 228, 232),
    "gold": (252, 214, 64),
    "diamond": (84, 232, 222),
}
HANDLE = (118, 80, 42)
HANDLE_DARK = (76, 50, 26)


def sword(material):
    colour = MATERIALS[material]
    canvas = Canvas(16, 16)
    for t in range(1, 11):
        x, y = 4 + t, 11 - t
        canvas.set(x, y, mix(colour, (255, 255, 255), 0.45))
        canvas.set(x, y + 1, colour)
    canvas.set(14, 1, colour)
    for s in range(-2, 3):
        canvas.set(4 + s, 11 + s, shade(colour, 0.8) if material != "wood" else HANDLE_DARK)
    canvas.set(3, 12, HANDLE)
    canvas.set(2, 13, HANDLE)
    canvas.set(1, 14, shade(colour, 0.9))
    outline(canvas, shade(colour, 0.35))
    return canvas


def pickaxe(material):
    colour = MATERIALS[material]
    canvas = Canvas(16, 16)
    cx, cy, radius = 2.5, 13.5, 11.6
    for y in range(16):
        for x in range(16):
            dx, dy = x - cx, y - cy
            distance = math.hypot(dx, dy)
            angle = math.degrees(math.atan2(-dy, dx))
            if abs(distance - radius) <= 0.85 and 8 <= angle <= 82:
                inner = distance < radius
                canvas.set(x, y, colour if inner else mix(colour, (255, 255, 255), 0.4))
    for t in range(0, 10):
        canvas.set(2 + t, 13 - t, HANDLE if t % 3 else HANDLE_DARK)
    outline(canvas, shade(colour, 0.35))
    return canvas


def crisp_tools(out):
    for material in MATERIALS:
        write_png(out / "textures" / "items" / f"{material}_sword.png", sword(material))
        write_png(out / "textures" / "items" / f"{material}_pickaxe.png", pickaxe(material))
    motif = Canvas(16, 16)
    motif.paste(pickaxe("diamond"), 0, 0)
    motif.paste(sword("iron"), 0, 0)
    write_png(out / "pack_icon.png", icon((70, 86, 120), motif))


# ---------------------------------------------------------------------------------------------
# Bright Sun and Moon: a round sun with a soft halo and eight shaded moon phases


def premultiplied(colour, alpha):
    a = alpha / 255.0
    return tuple(clamp8(c * a) for c in colour) + (clamp8(alpha),)


def sun():
    canvas = Canvas(32, 32)
    for y in range(32):
        for x in range(32):
            d = math.hypot(x - 15.5, y - 15.5)
            if d <= 6.5:
                canvas.set(x, y, mix((255, 253, 232), (255, 232, 150), d / 6.5))
            elif d <= 15:
                falloff = (1 - (d - 6.5) / 8.5) ** 2
                canvas.set(x, y, premultiplied((255, 214, 110), 190 * falloff))
    return canvas


CRATERS = ((-0.35, -0.25, 0.18), (0.3, 0.2, 0.14), (-0.05, 0.45, 0.12), (0.4, -0.4, 0.1))


def moon_phase(phase):
    canvas = Canvas(32, 32)
    phi = phase * math.pi / 4
    sun_x, sun_z = -math.sin(phi), math.cos(phi)
    radius = 10.0
    for y in range(32):
        for x in range(32):
            u, v = (x - 15.5) / radius, (y - 15.5) / radius
            rr = u * u + v * v
            if rr > 1:
                continue
            w = math.sqrt(1 - rr)
            lit = u * sun_x + w * sun_z > 0
            surface = (228, 232, 240)
            for cu, cv, cr in CRATERS:
                if (u - cu) ** 2 + (v - cv) ** 2 < cr * cr:
                    surface = (186, 192, 206)
            if lit:
                canvas.set(x, y, surface)
            else:
                canvas.set(x, y, premultiplied(shade(surface, 0.35), 60))
    return canvas


def bright_sky(out):
    write_png(out / "textures" / "environment" / "sun.png", sun())
    phases = Canvas(128, 64)
    for phase in range(8):
        phases.paste(moon_phase(phase), (phase % 4) * 32, (phase // 4) * 32)
    write_png(out / "textures" / "environment" / "moon_phases.png", phases)

    motif = Canvas(16, 16)
    for y in range(16):
        for x in range(16):
            d = math.hypot(x - 6.5, y - 6.5)
            if d <= 3.6:
                motif.set(x, y, (255, 248, 200))
            elif d <= 4.8:
                motif.set(x, y, (255, 222, 92))
            elif d <= 6.2:
                motif.set(x, y, (255, 200, 80, 90))
    for x, y in ((11, 10), (12, 10), (10, 11), (11, 11), (10, 12), (11, 12), (11, 13), (12, 13)):
        motif.set(x, y, (228, 232, 240))
    write_png(out / "pack_icon.png", icon((36, 48, 96), motif))


# ---------------------------------------------------------------------------------------------
# Tidy Bricks: clay bricks and stone bricks with even joints and a bevelled edge


def bricks(name, base, mortar, course, length, variation):
    rng = Rng(name)
    canvas = Canvas(16, 16)
    tints = {}
    for y in range(16):
        row = y // course
        offset = 0 if row % 2 == 0 else length // 2
        for x in range(16):
            if y % course == course - 1 or (x - offset) % length == 0:
                canvas.set(x, y, shade(mortar, rng.uniform(0.95, 1.03)))
                continue
            brick = (row, ((x - offset) // length) % (16 // length))
            if brick not in tints:
                tints[brick] = rng.uniform(1 - variation, 1 + variation)
            colour = shade(base, tints[brick] * rng.uniform(0.95, 1.05))
            if y % course == 0 or (x - offset) % length == 1:
                colour = mix(colour, (255, 255, 255), 0.16)
            elif y % course == course - 2 or (x - offset) % length == length - 1:
                colour = shade(colour, 0.84)
            canvas.set(x, y, colour)
    return canvas


def mossy(canvas, name):
    rng = Rng(name)
    for _ in range(9):
        x, y = rng.below(16), rng.below(16)
        for dx, dy in ((0, 0), (1, 0), (0, 1), (-1, 0), (1, 1)):
            if rng.below(3):
                canvas.set((x + dx) % 16, (y + dy) % 16,
                           shade((84, 122, 52), rng.uniform(0.85, 1.1)))
    return canvas


def cracked(canvas, name):
    rng = Rng(name)
    x, y = 3, 0
    while y < 16:
        canvas.set(x, y, (70, 70, 72))
        x = max(1, min(14, x + rng.below(3) - 1))
        y += 1 if rng.below(3) else 0
        if rng.below(4) == 0:
            canvas.set(x + 1, y, (92, 92, 94))
    return canvas


def tidy_bricks(out):
    blocks = out / "textures" / "blocks"
    clay = bricks("brick", (168, 86, 64), (196, 186, 174), 4, 8, 0.06)
    write_png(blocks / "brick.png", clay)

    def stonebrick(name):
        return bricks(name, (132, 132, 134), (92, 92, 96), 8, 8, 0.04)

    write_png(blocks / "stonebrick.png", stonebrick("stonebrick"))
    write_png(blocks / "stonebrick_mossy.png", mossy(stonebrick("stonebrick_mossy"), "moss"))
    write_png(blocks / "stonebrick_cracked.png", cracked(stonebrick("stonebrick_cracked"), "crack"))

    motif = Canvas(16, 16)
    motif.paste(clay, 0, 0)
    top = stonebrick("stonebrick")
    for y in range(8):
        for x in range(16):
            motif.set(x, y, top.get(x, y))
    write_png(out / "pack_icon.png", icon((120, 70, 56), motif))


# ---------------------------------------------------------------------------------------------
# Behavior packs have no textures of their own; only their icons are drawn here.

CRAFTING_ART = (
    "................",
    ".#############..",
    ".#sss#sss#sss#d.",
    ".#sss#sss#sss#d.",
    ".#sss#sss#sss#d.",
    ".#############d.",
    ".#sss#yyy#sss#d.",
    ".#sss#yyy#sss#d.",
    ".#sss#yyy#sss#d.",
    ".#############d.",
    ".#sss#sss#sss#d.",
    ".#sss#sss#sss#d.",
    ".#sss#sss#sss#d.",
    ".#############d.",
    "..ddddddddddddd.",
    "................",
)

CHEST_ART = (
    "................",
    "................",
    "..############..",
    "..#wwwwwwwwww#..",
    "..#WWWWWWWWWW#..",
    "..#WWWWWWWWWW#..",
    "..#####yy#####..",
    "..#wwww#y#www#..",
    "..#WWWWyyyWWW#..",
    "..#WWWWWWWWWW#..",
    "..#WWWWWWWWWW#..",
    "..#WWWWWWWWWW#..",
    "..############..",
    "................",
    "................",
    "................",
)

PROMPT_ART = (
    "................",
    "................",
    ".##############.",
    ".#kkkkkkkkkkkk#.",
    ".#kgkkkkkkkkkk#.",
    ".#kkgkkkkkkkkk#.",
    ".#kkkgkkkkkkkk#.",
    ".#kkgkkkkkkkkk#.",
    ".#kgkkkggggkkk#.",
    ".#kkkkkkkkkkkk#.",
    ".#kkkkkkkkkkkk#.",
    ".#kkkkkkkkkkkk#.",
    ".##############.",
    "................",
    "................",
    "................",
)

LOAF_ART = (
    "................",
    "................",
    "................",
    "................",
    "....########....",
    "...#ccCccCcc#...",
    "..#cCcccCcccC#..",
    "..#cccccccccc#..",
    "..#bbbbbbbbbb#..",
    "..#bbbbbbbbbb#..",
    "...#bbbbbbbb#...",
    "....########....",
    "................",
    "................",
    "................",
    "................",
)


def handy_recipes(out):
    art = from_art(CRAFTING_ART, {"#": (74, 48, 26), "s": (188, 140, 86), "y": (250, 214, 90),
                                  "d": (40, 70, 40, 120)})
    write_png(out / "pack_icon.png", icon((96, 150, 90), art))


def starter_kit(out):
    art = from_art(CHEST_ART, {"#": (60, 38, 18), "w": (196, 140, 72), "W": (160, 108, 50),
                               "y": (250, 214, 90)})
    write_png(out / "pack_icon.png", icon((90, 130, 196), art))


def builder_shortcuts(out):
    art = from_art(PROMPT_ART, {"#": (200, 200, 206), "k": (30, 32, 40), "g": (120, 240, 140)})
    write_png(out / "pack_icon.png", icon((214, 140, 70), art))


def trail_rations(out):
    art = from_art(LOAF_ART, {"#": (90, 52, 20), "c": (214, 150, 72), "C": (240, 196, 120),
                              "b": (186, 120, 52)})
    write_png(out / "pack_icon.png", icon((150, 196, 120), art))


DRAWINGS = {
    "glow_ore_highlights": glow_ore_highlights,
    "pastel_wool": pastel_wool,
    "clear_glass": clear_glass,
    "crisp_tools": crisp_tools,
    "bright_sky": bright_sky,
    "tidy_bricks": tidy_bricks,
    "handy_recipes": handy_recipes,
    "starter_kit": starter_kit,
    "builder_shortcuts": builder_shortcuts,
    "trail_rations": trail_rations,
}


def main():
    for name, draw in DRAWINGS.items():
        draw(PACKS / name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
