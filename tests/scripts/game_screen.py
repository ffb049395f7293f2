#!/usr/bin/env python3
"""Where things are on the game's screen and what a capture of it shows, for the scripts that
play the built game through its real window. Positions come from the built Resources (window
files, grid files, level files), never from numbers typed into a script.

  game_screen.py RES button WINDOW ID        centre of widget ID of window WINDOW ("x y")
  game_screen.py RES pack NAME               centre of pack NAME's card on the pack grid
  game_screen.py RES tutorial NAME           centre of tutorial pack NAME's card
  game_screen.py RES level PACK NUMBER       centre of level NUMBER's card (1-based)
  game_screen.py RES shop KIND               centre of the buy button of store item KIND
  game_screen.py RES star PACK NUMBER K      centre of star K (1-3) on that level's card
  game_screen.py RES error_mark K            centre of the level's K-th error mark
  game_screen.py RES steps PACK NN           what each tutorial step of level NN asks, in order
  game_screen.py RES cells LEVEL KIND        cell centres of type KIND (100 painted, 101 empty)
                                             of level file LEVEL (e.g. pack01/02.xml), a line each
  game_screen.py - lives PLAYERS_XML         the current player's saved lives
  game_screen.py - png XWD PNG               an xwd capture as a PNG
  game_screen.py - pixel XWD X Y             one pixel of an xwd capture as rrggbb
  game_screen.py - compare PIC EXPECT DIFF   PIC (xwd or PNG) against the expected picture EXPECT, with the
                                             rectangles of EXPECT's ".masks" file left out;
                                             writes DIFF and fails when too much differs
"""
import os
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

TOLERANCE = 8         # per channel, of 255
MAX_OFF = 0.005       # share of the compared pixels allowed to differ
DIM = bytes(v // 3 for v in range(256))


def windows_folder(res):
    return os.path.join(res, "data/share/main/windows")


def numbers(text):
    return [float(v) for v in text.split()]


def find_widget(node, wanted, origin=(0.0, 0.0)):
    """The widget with ID wanted below node, with its position summed over its CONTEXT parents."""
    for child in node:
        x, y = origin
        pos = child.find("POSITION")
        if pos is not None and pos.text:
            px, py = numbers(pos.text)[:2]
            x, y = x + px, y + py
        if child.get("ID") == str(wanted):
            return x, y
        context = child.find("CONTEXT")
        if context is not None:
            found = find_widget(context, wanted, (x, y))
            if found:
                return found
        # A page-number widget's buttons sit at their transform's position from it.
        for b in child.findall("BUTTONS/B"):
            if b.get("ID") == str(wanted):
                t = numbers(b.find("TRANSFORM").text) if b.find("TRANSFORM") is not None else [0] * 12
                return x + t[9], y + t[10]
    return None


def window_button(res, window, wanted):
    """A widget of a window file, or of another GUI file when WINDOW holds a folder
    (e.g. "gameplay/pause_button", below data/share/main)."""
    if "/" in window:
        root = ET.parse(os.path.join(res, "data/share/main", window + ".xml")).getroot()
        found = find_widget(root, wanted)
    else:
        root = ET.parse(os.path.join(windows_folder(res), window + ".xml")).getroot()
        found = find_widget(root.find("GUI"), wanted)
    if found is None:
        sys.exit("no widget %s in window %s" % (wanted, window))
    ox, oy = 0.0, 0.0
    if root.get("_typePos") == "POS_IN_PIX" and root.get("_position"):
        ox, oy = numbers(root.get("_position"))[:2]
    return ox + found[0], oy + found[1]


def grid_cell(grid_file, cell_size, index):
    """The centre of cell index on the first page of a grid, laid out as the game's pages are."""
    g = ET.parse(grid_file).getroot()
    cols, rows = int(g.get("cols")), int(g.get("rows"))
    ix, iy = int(g.get("interval_x", 0)), int(g.get("interval_y", 0))
    px, py = numbers(g.get("pos", "0 0"))[:2]
    w, h = cell_size
    if index >= cols * rows:
        sys.exit("cell %d is not on the first page" % index)
    width = cols * w + (cols - 1) * ix
    height = rows * h + (rows - 1) * iy
    c, r = index % cols, index // cols
    return int(px) + c * (ix + w) - width / 2 + w / 2, int(py) + r * (iy + h) - height / 2 + h / 2


def pack_folders(res, prefix):
    return sorted(d for d in os.listdir(res)
                  if d.startswith(prefix) and os.path.isfile(os.path.join(res, d, "main/pack.xml")))


def pack_card(res, name, prefix, grid):
    packs = pack_folders(res, prefix)
    if name not in packs:
        sys.exit("no pack %s" % name)
    size = numbers(ET.parse(os.path.join(res, name, "main/pack.xml")).getroot().get("size"))
    return grid_cell(os.path.join(windows_folder(res), grid), size, packs.index(name))


def level_card(res, pack, number):
    pages = os.path.join(res, pack, "main/pages.xml")
    size = numbers(ET.parse(pages).getroot().find("level").get("size"))
    return grid_cell(pages, size, number - 1)


def board(res, level):
    """A level's cell types, row by row, and the centre of cell (column, row)."""
    root = ET.parse(os.path.join(res, level)).getroot()
    s = root.find("settings")
    pair = lambda key, cast=int: [cast(v) for v in s.get(key).split()]
    cw, ch = pair("elSize")
    c, r = pair("grid")
    bw, bh = pair("block")
    sx, sy = pair("shiftBlock")
    px, py = pair("position", float)
    bw, bh = bw or c, bh or r
    across, down = -(-c // bw), -(-r // bh)
    width, height = bw * cw * across - (across + 1) * sx, bh * ch * down - (down + 1) * sy
    ox, oy = px - width / 2 - sx, py - height / 2 - sy
    types = [int(e.get("type")) for e in root.find("gElements")]
    centre = lambda column, row: (int(cw / 2 + ox) + column * cw - (column // bw) * sx,
                                  int(ch / 2 + oy) + row * ch - (row // bh) * sy)
    return c, types, centre


def level_cells(res, level, kind):
    columns, types, centre = board(res, level)
    return [centre(i % columns, i // columns) for i, t in enumerate(types) if t == kind]


def tutorial_steps(res, pack, number):
    """What a player does for each step of a tutorial level, in play order, one line each:
    "next X Y" / "start X Y" (its buttons), "fill X Y" / "cross X Y" (a required cell, by the
    tool its type asks for), "action NAME" (a finishing trigger)."""
    level = "%s/%s.xml" % (pack, number)
    columns, types, centre = board(res, level)
    folder = os.path.join(res, pack, "tutorial", number)
    lines = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".xml"):
            continue
        root = ET.parse(os.path.join(folder, name)).getroot()
        lines.append("step %s" % root.get("_name"))
        elements = root.find("finish/elements")
        if elements is not None:
            for pair in elements.get("value", "").split("|"):
                c, r = (int(v) for v in pair.split())
                tool = "fill" if types[r * columns + c] == 100 else "cross"
                lines.append("%s %d %d" % ((tool,) + centre(c, r)))
        for action in root.findall("finish/action"):
            lines.append("action %s" % action.get("value"))
        settings = {p.get("key"): p.get("value") for p in root.iter("param")}
        for key, word in (("button_next", "next"), ("button_start_game", "start")):
            if key in settings:
                found = find_widget(root.find("GUI"), settings[key])
                if found:
                    lines.append("%s %d %d" % ((word,) + tuple(int(v) for v in found)))
    return lines


def shop_button(res, kind):
    """The centre of the buy button on the store card of catalogue item KIND."""
    grid = os.path.join(windows_folder(res), "shop_grid.xml")
    items = ET.parse(grid).getroot().findall("item")
    for index, item in enumerate(items):
        if item.get("type") == kind:
            x, y = grid_cell(grid, numbers(item.get("size")), index)
            dx, dy = find_widget(item.find("GUI"), 1)
            return x + dx, y + dy
    sys.exit("no store card for %s" % kind)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def level_star(res, pack, number, k):
    """The centre of star k (1-3) on a level's card: the star images sit in the open face."""
    pages = os.path.join(res, pack, "main/pages.xml")
    level = ET.parse(pages).getroot().find("level")
    props = {p.get("key"): p.get("value") for p in level.iter("param")}
    star = int(props.get("gui_star", 4)) + k - 1
    x, y = level_card(res, pack, number)
    dx, dy = find_widget(level.find("GUI"), star)
    return x + dx, y + dy


def error_mark(res, k):
    """The centre of the k-th (1-based) error mark of the level's error panel."""
    panel = ET.parse(os.path.join(res, "data/share/main/gameplay/ambient.xml")).getroot().find("error_panel")
    px, py = numbers(panel.get("pos"))[:2]
    columns = int(panel.get("grid").split()[0])
    ix, iy = numbers(panel.get("interval"))[:2]
    sprite = panel.find("sprite")
    file = sprite.get("TEXTURE").split(" ", 1)
    frames_across = int(sprite.find("ANIMATION").get("grid").split()[0])
    tw, th = png_size(os.path.join(res, file[0], file[1]))
    w, h = tw / frames_across, th
    c, r = (k - 1) % columns, (k - 1) // columns
    return px + c * (w + ix) + w / 2, py + r * (h + iy) + h / 2


# --- Pictures: xwd captures in, 8-bit RGB PNG out and back.

def read_xwd(path):
    data = open(path, "rb").read()
    h = struct.unpack(">25I", data[:100])
    header_size, width, height, byte_order, bpp, bpl, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
    masks = h[14:17]
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    step = bpp // 8
    order = "little" if byte_order == 0 else "big"
    base = header_size + ncolors * 12
    rows = []
    fast = step == 4 and order == "little" and tuple(masks) == (0xFF0000, 0xFF00, 0xFF)
    for y in range(height):
        line = data[base + y * bpl: base + y * bpl + width * step]
        row = bytearray(width * 3)
        if fast:
            # B, G, R, pad in memory: sliced over at C speed.
            row[0::3], row[1::3], row[2::3] = line[2::4], line[1::4], line[0::4]
        else:
            for x in range(width):
                v = int.from_bytes(line[x * step:(x + 1) * step], order)
                row[x * 3] = (v & masks[0]) >> shifts[0]
                row[x * 3 + 1] = (v & masks[1]) >> shifts[1]
                row[x * 3 + 2] = (v & masks[2]) >> shifts[2]
        rows.append(bytes(row))
    return width, height, rows


def read_picture(path):
    return read_png(path) if path.endswith(".png") else read_xwd(path)


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + r for r in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    tmp = path + ".part"
    with open(tmp, "wb") as f:
        f.write(png)
    os.replace(tmp, path)


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("%s is not a PNG" % path)
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit("%s: only 8-bit RGB or RGBA pictures are read" % path)
            step = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * step
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in (range(stride) if f else ()):
            a = line[i - step] if i >= step else 0
            b = prev[i]
            c = prev[i - step] if i >= step else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if step == 4:
            line = bytearray(v for i, v in enumerate(line) if i % 4 != 3)
        rows.append(bytes(line))
    return width, height, rows


def read_masks(expect):
    masks = []
    path = os.path.splitext(expect)[0] + ".masks"
    if os.path.exists(path):
        for line in open(path):
            line = line.split("#")[0].split()
            if line:
                masks.append(tuple(int(v) for v in line[:4]))
    return masks


def compare(capture, expect, diff):
    w, h, got = read_picture(capture)
    ew, eh, want = read_png(expect)
    if (w, h) != (ew, eh):
        print("size %dx%d, expected %dx%d" % (w, h, ew, eh))
        return 1
    masks = read_masks(expect)
    off = compared = 0
    # Without a difference picture to write, stop once the answer is known.
    give_up = int(w * h * MAX_OFF) + 1 if diff == "-" else w * h + 1
    out = []
    for y in range(h):
        spans = sorted((mx, mx + mw) for mx, my, mw, mh in masks if my <= y < my + mh)
        masked = bytearray(w)
        for a, b in spans:
            masked[max(a, 0):max(min(b, w), 0)] = b"\1" * (max(min(b, w), 0) - max(a, 0))
        if got[y] == want[y]:
            compared += w - sum(masked)
            out.append(got[y].translate(DIM))
            continue
        row = bytearray(w * 3)
        for x in range(w):
            i = x * 3
            if masked[x]:
                row[i:i + 3] = bytes((0, 0, 96))
                continue
            compared += 1
            if max(abs(got[y][i + k] - want[y][i + k]) for k in range(3)) > TOLERANCE:
                off += 1
                row[i:i + 3] = bytes((255, 0, 255))
                if off >= give_up:
                    print("more than %.1f %% of the pixels differ" % (MAX_OFF * 100))
                    return 1
            else:
                # What matched, dimmed, so the differences stand out.
                row[i:i + 3] = bytes(v // 3 for v in got[y][i:i + 3])
        out.append(bytes(row))
    share = off / compared if compared else 0.0
    print("%d of %d pixels differ (%.3f %%)" % (off, compared, share * 100))
    if share > MAX_OFF:
        if diff != "-":
            write_png(diff, w, h, out)
        return 1
    return 0


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    res, what, args = argv[1], argv[2], argv[3:]
    if what == "button":
        print("%d %d" % window_button(res, args[0], args[1]))
    elif what == "pack":
        print("%d %d" % pack_card(res, args[0], "pack", "pack_grid.xml"))
    elif what == "tutorial":
        print("%d %d" % pack_card(res, args[0], "tutorial", "pack_grid.xml"))
    elif what == "level":
        print("%d %d" % level_card(res, args[0], int(args[1])))
    elif what == "shop":
        print("%d %d" % shop_button(res, args[0]))
    elif what == "star":
        print("%d %d" % level_star(res, args[0], int(args[1]), int(args[2])))
    elif what == "error_mark":
        print("%d %d" % error_mark(res, int(args[0])))
    elif what == "steps":
        print("\n".join(tutorial_steps(res, args[0], args[1])))
    elif what == "cells":
        for x, y in level_cells(res, args[0], int(args[1])):
            print(x, y)
    elif what == "lives":
        root = ET.parse(args[0]).getroot()
        found = [p.find("health").get("count") for p in root.findall("player") if p.get("name") == root.get("current")]
        print(found[0] if found else "")
    elif what == "png":
        write_png(args[1], *read_picture(args[0]))
    elif what == "pixel":
        w, h, rows = read_picture(args[0])
        x, y = int(args[1]), int(args[2])
        print(rows[y][x * 3:x * 3 + 3].hex())
    elif what == "compare":
        return compare(args[0], args[1], args[2])
    else:
        sys.exit(__doc__)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
