#!/usr/bin/env python3
"""Differential test: the built program against the literal model on generated runs.

Every case is a small picture (with its BMP variations) and a random stream of answers.  The
program runs in a fresh temporary folder with the name and the keys on stdin (plain mode); the
model runs on the same folder contents.  Transcript, exit code and every file of the folder
afterwards (DST, colour list, the picture file as previews left it) must be equal byte for byte.

    python3 tests/oracle/differential.py --binary build/nitovka --cases 300 --seed 1
    python3 tests/oracle/differential.py --binary build/nitovka --replay 1:17
    python3 tests/oracle/differential.py --binary build/nitovka --cases 500 --seed 7 --coverage

A mismatch is printed with the case's seed and answers and the first differing bytes, and the
case (input files, stdin, expected and actual outputs) is saved under --save-dir.
"""

import argparse
import multiprocessing
import os
import random
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import model  # noqa: E402

ESC = 27


# ---------------------------------------------------------------- pictures

def random_colour(rng):
    return bytes(rng.randrange(256) for _ in range(3))


def make_pixels(rng, kind, w, h):
    """Return rows (top row first) of pixels, each pixel 3 bytes in b, g, r order."""
    bg = random_colour(rng)
    few = [random_colour(rng) for _ in range(rng.randint(1, 6))]
    if rng.random() < 0.3:
        # near colours, so that remapping and shade reduction have work
        base = random_colour(rng)
        few += [bytes(max(0, min(255, c + rng.randint(-40, 40))) for c in base)
                for _ in range(rng.randint(1, 8))]
    rows = [[bg] * w for _ in range(h)]
    if kind == "flat":
        for _ in range(rng.randint(1, 6)):
            colour = rng.choice(few)
            x0, y0 = rng.randrange(w), rng.randrange(h)
            x1, y1 = rng.randint(x0, w - 1), rng.randint(y0, h - 1)
            round_shape = rng.random() < 0.4
            cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
            rx, ry = max(0.5, (x1 - x0) / 2), max(0.5, (y1 - y0) / 2)
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    if not round_shape or ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                        rows[y][x] = colour
    elif kind == "large_flat":
        for _ in range(rng.randint(3, 12)):
            colour = rng.choice(few)
            cx, cy = rng.randrange(w), rng.randrange(h)
            r_out, r_in = rng.randint(5, 40), rng.randint(0, 20)
            for y in range(max(0, cy - r_out), min(h, cy + r_out + 1)):
                for x in range(max(0, cx - r_out), min(w, cx + r_out + 1)):
                    dist = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                    if r_in <= dist <= r_out:           # rings: concave regions
                        rows[y][x] = colour
    elif kind in ("noise_few", "large_noise"):
        p = rng.random()
        for y in range(h):
            for x in range(w):
                if rng.random() < p:
                    rows[y][x] = rng.choice(few)
    elif kind == "noise_many":
        for y in range(h):
            for x in range(w):
                rows[y][x] = random_colour(rng) if rng.random() < 0.8 else bg
    elif kind == "stripes":
        vertical = rng.random() < 0.5
        width = rng.randint(1, 4)
        for y in range(h):
            for x in range(w):
                t = (x if vertical else y) // width
                if rng.random() < 0.5 and (x + y) % 3 == 0:
                    t += 1
                rows[y][x] = few[t % len(few)] if t % 2 else bg
    elif kind in ("islands", "large_islands"):
        divisor = 6 if kind == "islands" else 80
        for _ in range(rng.randint(1, max(1, w * h // divisor))):
            x, y = rng.randrange(w), rng.randrange(h)
            rows[y][x] = rng.choice(few)
            if rng.random() < 0.3 and x + 1 < w:
                rows[y][x + 1] = rows[y][x]
    elif kind == "checker":
        size = rng.randint(1, 3)
        for y in range(h):
            for x in range(w):
                if ((x // size) + (y // size)) % 2:
                    rows[y][x] = few[(x // size) % len(few)]
    elif kind == "single":
        pass
    elif kind == "big_palette":
        # up to a few thousand colours, around the census capacity of 4096 included
        cells = [(x, y) for y in range(h) for x in range(w) if (x, y) != (0, 0)]
        distinct = min(len(cells), rng.choice([4095, 4096, 4097, rng.randint(300, 4200)]))
        colours = []
        seen = {bg}
        while len(colours) < distinct:
            c = random_colour(rng)
            if c not in seen:
                seen.add(c)
                colours.append(c)
        for i, (x, y) in enumerate(cells):
            rows[y][x] = colours[i] if i < distinct else rng.choice(colours)
    elif kind == "limit":
        # almost every cell stitched: with large satin cells the design needs more records
        # than the stitch store holds
        for y in range(h):
            for x in range(w):
                if (x, y) != (0, 0) and rng.random() < 0.97:
                    rows[y][x] = few[(x // 30 + y // 30) % len(few)]
    elif kind == "huge_palette":
        for y in range(h):
            for x in range(w):
                rows[y][x] = bytes([x, y, rng.randrange(256)])
    if kind not in ("single", "big_palette") and rng.random() < 0.15:
        # a top-left pixel that is not the surrounding background
        rows[0][0] = rng.choice(few)
    return rows


def encode_bmp(rng, rows, w, h, variant):
    rl = model.row_length(w)
    top_down = variant.get("top_down", False)
    gap = variant.get("gap", 0)
    off_bits = variant.get("off_bits", 54 + gap)
    body = bytearray()
    order = range(h) if top_down else range(h - 1, -1, -1)
    for y in order:
        row = b"".join(rows[y])
        pad = bytes(rng.randrange(256) for _ in range(rl - 3 * w)) if variant.get("noisy_pad") \
            else bytes(rl - 3 * w)
        body += row + pad
    size_image = len(body)
    header = bytearray(54)
    header[0:2] = b"BM"
    struct.pack_into("<IHHI", header, 2, 54 + gap + size_image + rng.choice([0, 0, 7]),
                     rng.randrange(65536) if variant.get("odd_fields") else 0,
                     rng.randrange(65536) if variant.get("odd_fields") else 0, off_bits)
    struct.pack_into("<IiiHHII", header, 14, 40, w, -h if top_down else h, 1, 24, 0,
                     size_image if rng.random() < 0.7 else 0)
    odd = variant.get("odd_fields")
    struct.pack_into("<iiII", header, 38, rng.randrange(5000) if odd else 2835,
                     rng.randrange(5000) if odd else 2835,
                     rng.randrange(300) if odd else 0, rng.randrange(300) if odd else 0)
    data = bytes(header) + bytes(rng.randrange(256) for _ in range(gap)) + bytes(body)
    if variant.get("cut") is not None:
        data = data[:variant["cut"]]
    if variant.get("trailing"):
        data += bytes(rng.randrange(256) for _ in range(variant["trailing"]))
    return data


def broken_header(rng, data):
    d = bytearray(data)
    choice = rng.randrange(9)
    if choice == 0:
        return bytes(d[:rng.randrange(54)]), "short header"
    if choice == 1:
        struct.pack_into("<H", d, 28, rng.choice([1, 8, 16, 32]))
        return bytes(d), "bit count"
    if choice == 2:
        d[0:2] = rng.choice([b"MB", b"BA", b"\0\0"])
        return bytes(d), "magic"
    if choice == 3:
        struct.pack_into("<I", d, 14, rng.choice([12, 56, 108, 124]))
        return bytes(d), "info size"
    if choice == 4:
        struct.pack_into("<I", d, 30, rng.choice([1, 2, 3]))
        return bytes(d), "compression"
    if choice == 5:
        struct.pack_into("<i", d, 18 + 4 * rng.randrange(2), 0)
        return bytes(d), "zero size"
    if choice == 6:
        struct.pack_into("<i", d, 18 + 4 * rng.randrange(2), rng.choice([2049, 5000, 2 ** 31 - 1]))
        return bytes(d), "too large"
    if choice == 7:
        struct.pack_into("<i", d, 22, rng.choice([-2049, -2 ** 31]))
        return bytes(d), "too large top-down"
    struct.pack_into("<i", d, 18, -rng.randint(1, 40))
    return bytes(d), "negative width"


# ---------------------------------------------------------------- answers

def other_key(rng, allowed):
    while True:
        c = rng.choice("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcxyz \r\n\t-+.?\x01\x7f\xe1\xc3")
        if c.upper() not in allowed:
            return c.encode("latin-1")


def make_answers(rng):
    a = {}
    a["cross"] = rng.choice("1234")
    a["type"] = rng.choice("12345")
    a["profi"] = "A" if rng.random() < 0.2 else "N"
    a["economical"] = rng.choice("AN")
    a["reduce"] = rng.choice("1111248")
    a["full"] = rng.choice("AN")
    a["shades"] = rng.choice("AN")
    a["preview"] = rng.choice("AN")
    a["preview_ok"] = "A" if rng.random() < 0.85 else "N"
    a["isolated"] = rng.choice("BON")
    a["needles"] = rng.choice("0123" if rng.random() < 0.5 else "0123456789ABCDEF")
    a["compensation"] = rng.choice("0123456789")
    a["colour_preview"] = rng.choice("AN")
    a["lock"] = rng.choice("0123")
    a["end_lock"] = rng.choice("AN")
    a["route"] = rng.choice("AN")
    a["trim"] = rng.choice("0123456789")
    return a


def key_stream(rng, a):
    """The keys in the order the dialogue asks, with ignored keys and lower case mixed in."""
    seq = [("cross", "1234"), ("type", "12345"), ("profi", "AN")]
    profi = a["profi"] == "A"
    if not profi and a["type"] == "1":
        seq.append(("economical", "AN"))
    if not profi:
        seq += [("reduce", "1248"), ("full", "AN"), ("shades", "AN")]
        if a["shades"] == "A":
            seq.append(("preview", "AN"))
            if a["preview"] == "A":
                seq.append(("preview_ok", "AN"))
        seq.append(("isolated", "BNO"))
    seq += [("needles", "0123456789ABCDEF"), ("compensation", "0123456789")]
    if not profi:
        seq += [("colour_preview", "AN"), ("lock", "0123")]
        if a["lock"] in "02":
            seq.append(("end_lock", "AN"))
        if a["full"] == "A":
            seq.append(("route", "AN"))
        seq.append(("trim", "0123456789"))
    out = bytearray()
    for name, allowed in seq:
        while rng.random() < 0.08:
            out += other_key(rng, allowed)
        if rng.random() < 0.05:
            out += rng.choice([b"\x1b[A", b"\x1b[1;5C", b"\x1bOP"])
        key = a[name]
        if key.isalpha() and rng.random() < 0.3:
            key = key.lower()
        out += key.encode()
    return bytes(out)


# ---------------------------------------------------------------- one case

def ascii_upper(text):
    return "".join(chr(ord(c) - 32) if "a" <= c <= "z" else c for c in text)


def make_case(seed, index):
    rng = random.Random("%d:%d" % (seed, index))
    case = {"id": "%d:%d" % (seed, index)}
    kind = rng.choice(["flat", "flat", "noise_few", "noise_few", "noise_many", "stripes",
                       "islands", "islands", "checker"])
    r = rng.random()
    if r < 0.03:
        kind = "single"
    elif r < 0.05:
        kind = "huge_palette"
    elif r < 0.06:
        kind = "limit"
    elif r < 0.08:
        kind = "big_palette"
    elif r < 0.11:
        kind = "large_islands"
    elif r < 0.13:
        kind = "large_noise"
    elif r < 0.15:
        kind = "large_flat"
    shape = rng.random()
    if kind in ("large_islands", "large_noise", "large_flat"):
        # larger than the blocks a fast search may skip by
        w, h = rng.randint(60, 150), rng.randint(60, 150)
    elif kind == "big_palette":
        w, h = rng.randint(30, 65), rng.randint(30, 65)
    elif kind == "limit":
        w, h = rng.randint(108, 125), rng.randint(108, 125)
    elif kind == "huge_palette":
        w, h = rng.randint(65, 80), rng.randint(65, 80)
    elif shape < 0.015:
        w, h = rng.choice([(2048, 1), (2047, 1), (1, 2048), (2048, 2), (1366, 3)])
    elif shape < 0.08:
        w, h = 1, rng.randint(1, 40)
    elif shape < 0.16:
        w, h = rng.randint(1, 40), 1
    elif shape < 0.4:
        w, h = rng.randint(1, 12), rng.randint(1, 12)
    else:
        w, h = rng.randint(1, 40), rng.randint(1, 40)
    rows = make_pixels(rng, kind, w, h)
    variant = {}
    if rng.random() < 0.15:
        variant["top_down"] = True
    if rng.random() < 0.15:
        variant["gap"] = rng.choice([4, 12, 1024])
        if rng.random() < 0.2:
            # pixel data said to start elsewhere than right after the gap
            variant["off_bits"] = 55 + rng.randrange(variant["gap"] + model.row_length(w))
        elif rng.random() < 0.05:
            variant["off_bits"] = rng.choice([0x7FFFFFF0, 0x80000000, 0xFFFFFFF0, 0xFFFFFFFF])
    elif rng.random() < 0.05:
        variant["off_bits"] = rng.choice([0, 26, 54])
    if rng.random() < 0.3:
        variant["noisy_pad"] = True
    if rng.random() < 0.3:
        variant["odd_fields"] = True
    if rng.random() < 0.1:
        variant["trailing"] = rng.randint(1, 20)
    rl = model.row_length(w)
    data_start = 54 + variant.get("gap", 0)
    if rng.random() < 0.05:
        rows_kept = rng.randrange(h + 1)
        variant["cut"] = data_start + rows_kept * rl + (rng.randrange(1, rl) if rng.random() < 0.5 else 0)
        variant.pop("trailing", None)
    data = encode_bmp(rng, rows, w, h, variant)
    note = kind
    if rng.random() < 0.04:
        data, why = broken_header(rng, data)
        note += ", broken header: " + why
    length = rng.randint(1, 8) if rng.random() < 0.95 else rng.randint(200, 251)
    stem = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz0123456789_") for _ in range(length))
    if length < 200 and rng.random() < 0.1:
        stem += rng.choice(["č", "ř", "Žá", "é1"])       # letters that are not upper-cased
    if rng.random() < 0.01:
        stem = ""                           # a name that begins with "."
    folder = rng.choice(["", "", "", "", "./", "sub/", "./sub/"]) if length < 200 else ""
    place = os.path.normpath(folder) + "/" if folder.strip("./") else ""
    disk = "".join(ascii_upper(c) if rng.random() < 0.5 else c for c in stem)
    ext = rng.choice([".bmp", ".BMP", ".Bmp"])
    files = {place + disk + ext: data}
    dirs = []
    r = rng.random()
    if r < 0.03:
        files = {place + "jine" + ext: data}        # the picture is not there
    elif r < 0.05:
        # two spellings of the name, neither exactly the upper-case one
        other = make_pixels(rng, "flat", w, h)
        files[place + "".join(c.lower() if c.isascii() else c for c in stem) + ".bMp"] = encode_bmp(rng, other, w, h, {})
    elif r < 0.06:
        files = {}
        dirs = [place + ascii_upper(stem) + ".BMP"]     # a directory under the picture's name
    r = rng.random()
    if r < 0.02:
        dirs.append(place + ascii_upper(stem) + ".DST")     # the design cannot be written
    elif r < 0.04:
        dirs.append(place + ascii_upper(stem) + ".TXT")     # the colour list cannot be created
    elif rng.random() < 0.1:
        # older outputs of the same name: replaced by a run that gets that far, kept otherwise
        files[place + ascii_upper(stem) + ".DST"] = b"older design" * rng.randint(1, 90)
        files[place + ascii_upper(stem) + ".TXT"] = b"older list\r\n" * rng.randint(1, 9)
    typed = folder + "".join(ascii_upper(c) if rng.random() < 0.5 else c for c in stem) + rng.choice(
        ["", ".bmp", ".BMP", ".jpg", ".x.y"])
    if stem == "":
        typed = folder + rng.choice([".bmp", ".BMP"])
    if rng.random() < 0.01:
        # a stem so long that the three file names are cut at 255 characters
        stem = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(252, 255)))
        files = {(ascii_upper(stem) + ".BMP")[:255]: data}
        typed = stem
    if rng.random() < 0.02:
        typed = ""
    answers = make_answers(rng)
    if kind == "limit":
        answers.update(cross="4", type="2", reduce="1", isolated="N", shades="N")
    if kind.startswith("large") and rng.random() < 0.7:
        answers.update(full="A", route="A", reduce=rng.choice("112"))
    if kind == "big_palette" and rng.random() < 0.7:
        answers.update(reduce="1", isolated="N", shades="N", needles=rng.choice("9ABCDEF"))
    keys = key_stream(rng, answers)
    r = rng.random()
    if r < 0.05 and keys:
        keys = keys[:rng.randrange(len(keys))] + b"\x1b"       # Esc at some question
    elif r < 0.07 and keys:
        # Esc followed by more keys: Esc, unless the next key makes it an escape sequence
        cut = rng.randrange(len(keys))
        keys = keys[:cut] + rng.choice([b"\x1b", b"\x1bO", b"\x1b[", b"\x1b[2"]) + keys[cut:]
    elif r < 0.10 and keys:
        keys = keys[:rng.randrange(len(keys))] + rng.choice([b"", b"", b"\x1b[", b"\x1b[1;"])
    else:
        keys += rng.choice([b"", b" ", b"x", b"\n"])           # final key, or end of input
    line_end = b"\r\n" if rng.random() < 0.1 else b"\r\r\n" if rng.random() < 0.01 else b"\n"
    if rng.random() < 0.01:
        line_end, keys = b"", b""                              # the name is all there is
    case["files"] = files
    case["dirs"] = dirs
    if rng.random() < 0.05:
        case["fsize_pick"] = rng.randrange(1 << 30)
    case["stdin"] = typed.encode() + line_end + keys
    case["note"] = "%s %dx%d %s answers=%s" % (note, w, h, variant, answers)
    return case


# Designs of one colour whose record count lands right at the store's capacity: a block of
# 111 full rows of 112 satin cells of 4 mm, 11 cells of the next row and one cell in the bottom
# row, traced without full tracing, with lock mode 2, full end lock and trims after 5 cells.
# The column of the bottom cell sets the stitch records before the end record:
# 58 gives 299,999, 59 gives 300,000 (both stored), 60 gives 300,001 (the stitch limit).
BOUNDARY_COLUMNS = (58, 59, 60)


def boundary_case(column):
    W, H = 112, 115
    bg, fg = b"\xff\xff\xff", b"\x00\x00\xff"
    rows = [[bg] * W for _ in range(H)]
    for y in range(1, 112):
        rows[y] = [fg] * W
    for x in range(11):
        rows[112][x] = fg
    rows[H - 1][column] = fg
    data = encode_bmp(random.Random(0), rows, W, H, {})
    return {"id": "limit-%d" % column, "files": {"limit.bmp": data}, "dirs": [],
            "stdin": b"limit.bmp\n42N1NN0N00N2A5x",
            "note": "record count at the stitch store's capacity, bottom cell in column %d" % column}


# Colour counts at which the needle pick for 16 needles depends on extended precision: exact
# fractions or doubles would pick another census row for the second needle.
PALETTE_COLOURS = (600, 1560, 2520, 3000, 3480)


def palette_case(colours):
    rng = random.Random(colours)
    w = 60
    h = (colours + 1 + w - 1) // w
    bg = b"\xff\xff\xff"
    seen, palette = {bg}, []
    while len(palette) < colours:
        c = random_colour(rng)
        if c not in seen:
            seen.add(c)
            palette.append(c)
    cells = [bg] + palette + [bg] * (w * h - colours - 1)
    rows = [cells[y * w:(y + 1) * w] for y in range(h)]
    data = encode_bmp(rng, rows, w, h, {})
    return {"id": "palette-%d" % colours, "files": {"pal.bmp": data}, "dirs": [],
            "stdin": b"pal.bmp\n13N1NNNF0A30x",
            "note": "%d colours, one pixel each, reduced to 16 needles" % colours}


# Names at the edges of the DST's temporary: letters of two bytes up to 254 bytes a name, and a
# folder typed so long ("./" over and over) that no temporary fits beside the DST in a text of
# 255 characters, so that the DST is written in place (and left empty under a file size limit).
LONG_FOLDER = "./" * 121


def name_case(number):
    W = b"\xff\xff\xff"
    R, B = b"\x00\x00\xc8", b"\xc8\x00\x00"
    data = encode_bmp(random.Random(number), [[W, R, W], [R, B, R], [W, R, W]], 3, 3, {})
    older = {".DST": b"older design" * 9, ".TXT": b"older list\r\n"}
    typed, stem, limit = [
        ("č" * 125, "č" * 125, None),
        ("č" + "a" * 248, "č" + "A" * 248, None),
        (LONG_FOLDER + "ab", "AB", None),
        (LONG_FOLDER + "ab", "AB", 300),        # the header cut short
        (LONG_FOLDER + "ab", "AB", 530),        # the records cut short
    ][number]
    files = {stem + ".BMP": data}
    files.update({stem + ext: content for ext, content in older.items()})
    case = {"id": "name-%d" % number, "files": files, "dirs": [],
            "stdin": typed.encode() + b"\n11A00 ",
            "note": "%d-byte name typed as %d characters, file size limit %s"
                    % (len((stem + ".BMP").encode()), len(typed), limit)}
    if limit is not None:
        case["fsize"] = limit
    return case


NAME_CASES = range(5)


def fixed_case(name):
    kind, number = name.split("-")
    return {"limit": boundary_case, "palette": palette_case, "name": name_case}[kind](int(number))


def list_folder(folder):
    result = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                result[os.path.relpath(path, folder)] = f.read()
    return result


def run_binary(binary, case):
    folder = tempfile.mkdtemp(prefix="nitovka-oracle-")
    try:
        os.makedirs(os.path.join(folder, "sub"))
        for name in case["dirs"]:
            os.makedirs(os.path.join(folder, name))
        for name, data in case["files"].items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        limit = case.get("fsize")

        def file_size_limit():
            if limit is not None:
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        proc = subprocess.run([binary], input=case["stdin"], cwd=folder, capture_output=True,
                              preexec_fn=file_size_limit,
                              timeout=120, env={"LC_ALL": "C", "PATH": os.environ.get("PATH", "")})
        return proc.stdout, proc.returncode, list_folder(folder), proc.stderr
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def first_difference(a, b):
    for i in range(min(len(a), len(b))):
        if a[i] != b[i]:
            return i
    return min(len(a), len(b)) if len(a) != len(b) else None


def compare(expected, actual):
    problems = []
    et, ec, ef = expected
    at, ac, af = actual[:3]
    if len(actual) > 3 and actual[3]:
        problems.append("the program wrote to stderr: %r" % actual[3][:400])
    if ec != ac:
        problems.append("exit code: expected %d, got %d" % (ec, ac))
    off = first_difference(et, at)
    if off is not None:
        problems.append("transcript differs at byte %d: expected %r, got %r"
                        % (off, et[max(0, off - 60):off + 60], at[max(0, off - 60):off + 60]))
    for name in sorted(set(ef) | set(af)):
        if name not in af:
            problems.append("file %s missing" % name)
        elif name not in ef:
            problems.append("unexpected file %s (%d bytes)" % (name, len(af[name])))
        elif ef[name] is None:
            pass            # partly written before a write failure: only its presence counts
        else:
            off = first_difference(ef[name], af[name])
            if off is not None:
                problems.append("file %s differs at byte %d (expected %d bytes, got %d): "
                                "expected %s, got %s" % (
                                    name, off, len(ef[name]), len(af[name]),
                                    ef[name][off:off + 12].hex(), af[name][off:off + 12].hex()))
    return problems


def run_case(args):
    binary, seed, index = args
    if seed is None:
        case = fixed_case(index)
    else:
        case = make_case(seed, index)
    hits = {}
    if case.get("fsize_pick") is not None:
        # a file size limit at one of the sizes the run writes, just below or at it
        _, _, files = model.run_model(case["files"], case["stdin"], case["dirs"])
        sizes = [len(data) for name, data in files.items()
                 if data is not None and case["files"].get(name) != data]
        if sizes:
            rng = random.Random(case["fsize_pick"])
            size = rng.choice(sizes + [513])
            case["fsize"] = max(1, size - rng.choice([1, 1, 2, 27, 28, 0]))
    expected = model.run_model(case["files"], case["stdin"], case["dirs"], hits, case.get("fsize"))
    actual = run_binary(binary, case)
    return case, expected, actual, compare(expected, actual), hits


def save_case(folder, case, expected, actual):
    target = os.path.join(folder, "case-" + case["id"].replace(":", "-"))
    shutil.rmtree(target, ignore_errors=True)
    for sub, (transcript, code, files) in (("expected", expected), ("actual", actual[:3])):
        os.makedirs(os.path.join(target, sub, "sub"))
        for name, data in files.items():
            if data is not None:
                with open(os.path.join(target, sub, name), "wb") as f:
                    f.write(data)
        with open(os.path.join(target, sub, "transcript.txt"), "wb") as f:
            f.write(transcript)
        with open(os.path.join(target, sub, "exit_code"), "w") as f:
            f.write("%d\n" % code)
    os.makedirs(os.path.join(target, "input"))
    os.makedirs(os.path.join(target, "input", "sub"))
    for name in case["dirs"]:
        os.makedirs(os.path.join(target, "input", name))
    for name, data in case["files"].items():
        with open(os.path.join(target, "input", name), "wb") as f:
            f.write(data)
    with open(os.path.join(target, "input", "stdin.bin"), "wb") as f:
        f.write(case["stdin"])
    with open(os.path.join(target, "README.txt"), "w") as f:
        f.write("case %s\n%s\nstdin %r\nfile size limit %s\n\n"
                "reproduce: cd input && <binary> < stdin.bin\n"
                % (case["id"], case["note"], case["stdin"], case.get("fsize")))
    return target


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--cases", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=max(1, min(16, os.cpu_count() or 1)))
    parser.add_argument("--save-dir", default=os.path.join(tempfile.gettempdir(), "nitovka-oracle-failures"))
    parser.add_argument("--replay", help="run one case, SEED:INDEX, limit-COLUMN, palette-COLOURS "
                        "or name-NUMBER, and show everything")
    parser.add_argument("--no-boundary", dest="boundary", action="store_false",
                        help="leave out the fixed runs at the stitch store's capacity, at the "
                        "colour counts where the needle pick needs extended precision and at the "
                        "name lengths where the DST is written in place")
    parser.add_argument("--coverage", action="store_true", help="show how many cases took each branch")
    parser.add_argument("--show-failures", type=int, default=5)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    if args.replay:
        if args.replay.startswith(("limit-", "palette-", "name-")):
            work = [(binary, None, args.replay)]
        else:
            seed, index = (int(v) for v in args.replay.split(":"))
            work = [(binary, seed, index)]
    else:
        fixed = (["limit-%d" % c for c in BOUNDARY_COLUMNS] + ["palette-%d" % c for c in PALETTE_COLOURS]
                 + ["name-%d" % c for c in NAME_CASES])
        work = [(binary, None, name) for name in fixed] if args.boundary else []
        work += [(binary, args.seed, i) for i in range(args.cases)]
    failures = 0
    outcomes = {}
    coverage = {}
    with multiprocessing.Pool(args.jobs) as pool:
        for case, expected, actual, problems, hits in pool.imap_unordered(run_case, work):
            for what in hits:
                coverage[what] = coverage.get(what, 0) + 1
            ending = "exit %d, %s" % (expected[1], "DST written" if any(
                n.endswith(".DST") for n in expected[2]) else "no DST")
            outcomes[ending] = outcomes.get(ending, 0) + 1
            if args.replay:
                print("case", case["id"], case["note"])
                print("stdin", case["stdin"])
                print(expected[0].decode("utf-8", "replace"))
            if problems:
                failures += 1
                if failures <= args.show_failures or args.replay:
                    target = save_case(args.save_dir, case, expected, actual)
                    print("MISMATCH case %s (%s)\n  stdin %r" % (case["id"], case["note"], case["stdin"]))
                    for p in problems:
                        print("  " + p)
                    print("  saved in " + target)
    total = len(work)
    if args.coverage:
        print("cases per branch of the model:")
        for what, n in sorted(coverage.items()):
            print("  %5d  %s" % (n, what))
    print("model endings: " + "; ".join("%s: %d" % kv for kv in sorted(outcomes.items())))
    print("%d of %d cases agree" % (total - failures, total))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
