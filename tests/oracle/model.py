"""Slow, literal model of one whole Nitovka run.

Given the files of a folder, the typed name line and the key bytes that follow it on stdin, the
model produces what the program shows in plain mode (UTF-8 transcript), its exit code and the
files of the folder afterwards.  Everything is written for clarity, step by step, with no shared
code with the program itself.
"""

import os
from fractions import Fraction

TEXT_LIMIT = 255
RECORD_LIMIT = 300000


class RunEnd(Exception):
    def __init__(self, code):
        super().__init__(code)
        self.code = code


def cut(text):
    return text[:TEXT_LIMIT]


# ---------------------------------------------------------------- 80-bit extended arithmetic

def round_extended(value):
    """Round an exact rational to the nearest value with a 64-bit significand, ties to even."""
    value = Fraction(value)
    if value == 0:
        return value
    sign = -1 if value < 0 else 1
    mag = abs(value)
    # exponent e with 2^e <= mag < 2^(e+1)
    e = mag.numerator.bit_length() - mag.denominator.bit_length()
    if Fraction(2) ** e > mag:
        e -= 1
    while Fraction(2) ** (e + 1) <= mag:
        e += 1
    scale = Fraction(2) ** (63 - e)          # significand in [2^63, 2^64)
    scaled = mag * scale
    q, r = divmod(scaled.numerator, scaled.denominator)
    twice = 2 * r
    if twice > scaled.denominator or (twice == scaled.denominator and q % 2 == 1):
        q += 1
    return sign * Fraction(q) / scale


def round_half_even(value):
    q, r = divmod(value.numerator, value.denominator)   # floor division
    twice = 2 * r
    if twice > value.denominator or (twice == value.denominator and q % 2 == 1):
        q += 1
    return q


def palette_rows(n, k):
    rows = []
    for i in range(k):
        a = round_extended(Fraction(i * n, k))
        b = round_extended(Fraction(1, k - i))
        v = round_extended(a * b)
        idx = round_half_even(v)
        if idx < i:
            idx = i
        rows.append(idx)
    return rows


# ---------------------------------------------------------------- balanced ternary

def ternary_row(i):
    digits = []
    for _ in range(5):
        r = i % 3
        if r == 2:
            digits.append(-1)
            i = (i + 1) // 3
        else:
            digits.append(r)
            i = (i - r) // 3
    return digits


TERNARY = [ternary_row(i) for i in range(60)]


def sign(v):
    return (v > 0) - (v < 0)


def le16(b, o):
    return b[o] | (b[o + 1] << 8)


def le32(b, o):
    v = b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (b[o + 3] << 24)
    return v


def s32(v):
    return v - (1 << 32) if v >= (1 << 31) else v


def put32(b, o, v):
    v &= 0xFFFFFFFF
    b[o:o + 4] = bytes([v & 255, (v >> 8) & 255, (v >> 16) & 255, (v >> 24) & 255])


def row_length(width):
    return (3 * width + 3) // 4 * 4


QUESTIONS = {
    1: ("Zadejte velikost křížku v mm [1-4]", "1234"),
    2: ("Typ stehů pro vyšívku? [1=křížky,2=satén,3=mini,4=židle,5=V]", "12345"),
    3: ("Použít PROFI režim? [A/N]", "AN"),
    4: ("Použít úsporné křížky? [A/N]", "AN"),
    6: ("Použít plný režim trasování? [A/N]", "AN"),
    7: ("Snížit 32x počet odstínů? [A/N]", "AN"),
    8: ("Uložit náhled obrázku pro kontrolu? [A/N]", "AN"),
    9: ("Je náhled v pořádku? [A/N]", "AN"),
    10: ("Operace s osamocenými body: [B=nahradit,O=odstranit,N=nechat]", "BNO"),
    11: ("Zadejte max. počet jehel [0-9 => 1-10; A-F => 11-16]", "0123456789ABCDEF"),
    12: ("Zadejte kompenzaci v 0.1 mm [0-9 => 0-0.9 mm]", "0123456789"),
    13: ("Uložit náhled barev? [A/N]", "AN"),
    14: ("Zapošívat? [0=ano,1=start,2=konec,3=ne]", "0123"),
    15: ("Použít plné koncové zapošití? [A,N]", "AN"),
    16: ("Hledat optimalní trasu? [Ano,Ne]", "AN"),
    17: ("Stříhat vždy po zapošití? [0=ano; 1-9=počet]", "0123456789"),
}


class Model:
    def __init__(self, files, stdin, dirs=(), file_size_limit=None):
        """files: dict relative path -> bytes (the folder); dirs: relative paths of directories;
        stdin: bytes (name line and keys)."""
        self.files = dict(files)
        self.dirs = set(dirs)
        self.stdin = stdin
        self.inpos = 0
        self.out = []
        self.last = ""
        self.hits = {}
        self.record_limit = RECORD_LIMIT
        # largest file size the process may write (RLIMIT_FSIZE); a file whose content is not
        # fixed by what the program must do after such a failure is given as None
        self.file_size_limit = file_size_limit

    def hit(self, what):
        """Tally of the branches a run took, for the coverage report of the runner."""
        self.hits[what] = self.hits.get(what, 0) + 1

    # ------------------------------------------------------------ console
    def write(self, text):
        text = cut(text)
        if text:
            self.out.append(text)
            self.last = text[-1]

    def line_end(self):
        self.write("\n")

    def next_key(self):
        if self.inpos >= len(self.stdin):
            return None
        b = self.stdin[self.inpos]
        self.inpos += 1
        return b

    def ask_key(self, message, allowed):
        self.write("> " + message + " (Esc=Konec): ")
        while True:
            b = self.next_key()
            if b is None or b == 27:
                if b == 27 and self.inpos < len(self.stdin) and self.stdin[self.inpos] in (0x5B, 0x4F):
                    self.skip_escape_sequence()
                    continue
                self.cancel()
            if 0x61 <= b <= 0x7A:
                b -= 32
            ch = chr(b)
            if b < 128 and ch in allowed:
                self.write(ch)
                return ch

    def skip_escape_sequence(self):
        kind = self.stdin[self.inpos]
        self.inpos += 1
        if kind == 0x4F:
            self.next_key()
            return
        while True:
            b = self.next_key()
            if b is None or not (0x20 <= b <= 0x3F):
                return

    def question(self, no, extra_message=None):
        message, keys = QUESTIONS[no] if no in QUESTIONS else (extra_message, "1248")
        return self.ask_key(message, keys)

    def read_line(self):
        rest = self.stdin[self.inpos:]
        if not rest:
            return None
        nl = rest.find(b"\n")
        if nl < 0:
            line = rest
            self.inpos = len(self.stdin)
        else:
            line = rest[:nl]
            self.inpos += nl + 1
        if line.endswith(b"\r"):
            line = line[:-1]
        text = line.decode("utf-8", errors="replace")[:TEXT_LIMIT]
        return text

    def show_progress(self, row):
        h = self.height
        pct = 100 if h - 1 == 0 else row * 100 // (h - 1)
        self.write("\r")
        self.write(str(pct) + " %")

    def fatal(self, message):
        self.write(message)
        raise RunEnd(1)

    def cancel(self):
        raise RunEnd(0)

    # ------------------------------------------------------------ whole run
    def run(self):
        code = 0
        try:
            self.conversion()
        except RunEnd as end:
            code = end.code
        if self.out and self.last != "\n":
            self.write("\n")
        self.hit("exit %d" % code)
        return "".join(self.out).encode("utf-8"), code, self.files

    # ------------------------------------------------------------ picture file
    def find_picture(self, directory, stem):
        exact = os.path.normpath(self.picture_name)
        if exact in self.files:
            return exact
        if exact in self.dirs:
            return None
        folder = os.path.normpath(directory) if directory else "."
        want = (stem + ".BMP").encode().lower()
        candidates = []
        for entry in list(self.files) + list(self.dirs):
            if os.path.dirname(entry) == ("" if folder == "." else folder):
                if os.path.basename(entry).encode().lower() == want:
                    candidates.append(entry)
        candidates.sort(key=lambda n: os.path.basename(n).encode())
        if not candidates or candidates[0] in self.dirs:
            return None
        return candidates[0]

    def conversion(self):
        self.write("Nitovka (generátor křížkových stehů)")
        self.write("\n\n")
        self.write("> Zadejte jmeno obrazku BMP: ")
        line = self.read_line()
        if line is None:
            line = ""
        else:
            self.write(line)
            self.line_end()
        if line == "":
            self.cancel()
        slash = line.rfind("/")
        directory, part = line[:slash + 1], line[slash + 1:]
        part = "".join(chr(ord(c) - 32) if "a" <= c <= "z" else c for c in part)
        dot = part.find(".")
        if dot >= 0:
            part = part[:dot]
        self.base = directory + part
        self.picture_name = cut(self.base + ".BMP")
        self.dst_name = os.path.normpath(cut(self.base + ".DST"))
        self.list_name = os.path.normpath(cut(self.base + ".TXT"))
        self.picture_file = self.find_picture(directory, part)
        if self.picture_file is None:
            self.fatal("Obrazek " + self.picture_name + " nelze otevřít!")
        data = self.files[self.picture_file]
        self.read_header(data)

        o = {}
        o["crossSize"] = int(self.question(1))
        self.line_end()
        o["stitchType"] = int(self.question(2)) - 1
        self.line_end()
        if o["crossSize"] == 1:
            if o["stitchType"] == 1:
                self.write("Použijte slabou nit!")
            else:
                self.write("Doporurčuje se pouzít slabou nit..")
            self.line_end()
        o["profi"] = self.question(3) == "A"
        self.line_end()
        o["economical"] = False
        if o["profi"]:
            o["economical"] = True
        elif o["stitchType"] == 0:
            o["economical"] = self.question(4) == "A"
            self.line_end()
        if o["profi"]:
            o["reduce"] = 1
        else:
            msg = ("Rozměry výšivky budou " + str(self.width * o["crossSize"]) + "x"
                   + str(self.height * o["crossSize"]) + " mm. Zmenšit? [1=NE,2x,4x,8x]")
            o["reduce"] = int(self.ask_key(msg, "1248"))
            self.line_end()
        if self.width // o["reduce"] == 0 or self.height // o["reduce"] == 0:
            self.hit("too small to shrink")
            self.write("Obrázek je příliš malý pro zmenšení!")
            self.line_end()
            o["reduce"] = 1
        if o["profi"]:
            o["fullTracing"] = True
        else:
            o["fullTracing"] = self.question(6) == "A"
            self.line_end()
        self.o = o
        self.write("Nahrávám obrázek z disku...")
        self.line_end()
        self.load_picture(data, o["reduce"])
        if o["reduce"] > 1:
            self.hit("shrink %d" % o["reduce"])
            self.shrink(o["reduce"], o["crossSize"])
        self.update_image_size()
        if not o["profi"]:
            if self.question(7) == "A":
                self.line_end()
                self.reduce_shades()
                if self.question(8) == "A":
                    self.line_end()
                    self.write_preview()
                    if self.question(9) == "N":
                        self.hit("preview rejected")
                        self.cancel()
                    self.line_end()
                else:
                    self.line_end()
            else:
                self.line_end()
        if o["profi"]:
            mode = "N"
        else:
            mode = self.question(10)
            self.line_end()
        if mode in "BO":
            self.hit("isolated " + mode)
            self.clean_isolated(mode)
            self.line_end()
        self.count_colours()
        k = self.question(11)
        o["needles"] = int(k) + 1 if k.isdigit() else ord(k) - ord("A") + 11
        self.line_end()
        o["compensation"] = int(self.question(12))
        self.line_end()
        self.reduce_colours()
        if not o["profi"]:
            if self.question(13) == "A":
                self.line_end()
                self.hit("colour preview")
                self.write_preview()
            else:
                self.line_end()
        o["lockMode"] = 0 if o["profi"] else int(self.question(14))
        if not o["profi"]:
            self.line_end()
        if o["profi"]:
            o["fullEndLock"] = True
        elif o["lockMode"] in (0, 2):
            o["fullEndLock"] = self.question(15) == "A"
            self.line_end()
        else:
            o["fullEndLock"] = False
        if o["profi"]:
            o["optimalRoute"] = True
        elif o["fullTracing"]:
            o["optimalRoute"] = self.question(16) == "A"
            self.line_end()
        else:
            o["optimalRoute"] = False
        if o["profi"]:
            o["trimAfter"] = 1
        else:
            o["trimAfter"] = int(self.question(17))
            self.line_end()
        self.hit("stitch type %d, cell %d, lock %d%s, trim %d%s%s" % (
            o["stitchType"], o["crossSize"], o["lockMode"], " full end" if o["fullEndLock"] else "",
            o["trimAfter"], " full tracing" if o["fullTracing"] else "",
            " optimal route" if o["optimalRoute"] else ""))
        self.generate_stitches()
        self.buffer += bytes([0x00, 0x00, 0xF3])
        self.production_summary()
        self.write_dst()
        self.write("Stiskněte jakoukoliv klávesu ...")
        self.line_end()
        self.next_key()
        self.write("OK")
        raise RunEnd(0)

    # ------------------------------------------------------------ BMP header and loader
    def read_header(self, data):
        damaged = "Chyba při čtení z disku. Soubor " + self.picture_name + " je poškozen?"
        if len(data) < 54:
            self.fatal(damaged)
        h = bytearray(data[:54])
        bit_count = le16(h, 28)
        width = s32(le32(h, 18))
        height = s32(le32(h, 22))
        if (bit_count != 24 or h[0:2] != b"BM" or le32(h, 14) != 40 or le32(h, 30) != 0
                or width == 0 or height == 0 or width < 0):
            self.fatal("Soubor " + self.picture_name + " není platný 24 bitový BMP verze Microsoft!")
        if width > 2048 or abs(height) > 2048:
            self.fatal("Příliš velké rozměry obrázku (max. 2048x2048)")
        self.header = h
        if height < 0:
            self.hit("top-down file")
        if le32(h, 10) > 54:
            self.hit("pixel data offset above 54")
        self.top_down = height < 0
        self.width = width
        self.height = abs(height)
        self.off_bits = le32(h, 10)

    def load_picture(self, data, f):
        damaged = "Chyba při čtení z disku. Soubor " + self.picture_name + " je poškozen?"
        rl = row_length(self.width)
        self.raster = [bytearray(6144) for _ in range(self.height)]
        pos = self.off_bits if self.off_bits > 54 else 54
        y = self.height
        count = 0
        while y > 0 and pos < len(data):
            y -= 1
            chunk = data[pos:pos + rl]
            pos += rl
            if len(chunk) < rl:
                self.hit("row cut short")
                self.fatal(damaged)
            if self.top_down:
                target = count
                count += 1
                if target % f == 0:
                    self.raster[target // f][0:rl] = chunk
            else:
                self.raster[y // f][0:rl] = chunk

    def px(self, x, y):
        return bytes(self.raster[y][3 * x:3 * x + 3])

    def set_px(self, x, y, p):
        self.raster[y][3 * x:3 * x + 3] = p

    # ------------------------------------------------------------ preparation
    def shrink(self, f, cross_size):
        self.write("Zmenšuji obrázek...")
        self.line_end()
        self.height = self.height // f
        for y in range(self.height):
            for x in range(self.width):
                self.set_px(x // f, y, self.px(x, y))
        self.width = self.width // f
        self.write("Rozměry výšivky po zmenšení budou " + str(self.width * cross_size) + "x"
                   + str(self.height * cross_size) + " mm.")
        self.line_end()

    def update_image_size(self):
        self.size_image = row_length(self.width) * self.height
        self.file_size = self.size_image + 54

    def reduce_shades(self):
        self.write("Snižuji počet odstínů barev...")
        self.line_end()
        for y in range(self.height):
            row = self.raster[y]
            for i in range(3 * self.width):
                row[i] &= 0xE0

    def write_preview(self):
        self.write("Ukládám náhled obrázku do " + self.picture_name + "...")
        self.line_end()
        rl = row_length(self.width)
        h = bytearray(self.header)
        put32(h, 2, self.file_size)
        put32(h, 10, 54)
        put32(h, 18, self.width)
        put32(h, 22, self.height)
        put32(h, 34, self.size_image)
        put32(h, 46, 0)
        put32(h, 50, 0)
        out = bytearray(h)
        for y in range(self.height - 1, -1, -1):
            out += self.raster[y][0:rl]
        if self.file_size_limit is not None and len(out) > self.file_size_limit:
            self.hit("preview not written")
            self.write("Náhled se nepodařilo uložit do " + self.picture_name + "!")
            self.line_end()
            self.files[self.picture_file] = None
            return
        self.files[self.picture_file] = bytes(out)

    def clean_isolated(self, mode):
        self.write("Odstraňuji/nahrazuji 1 pixelové segmenty...")
        transparent = self.px(0, 0)
        W, H = self.width, self.height
        for y in range(H):
            for x in range(W):
                if self.px(x, y) == transparent:
                    continue
                trace = self.px(x, y)
                neighbours = [(x + dx, y + dy) for dy in (-1, 0, 1) for dx in (-1, 0, 1)
                              if not (dx == 0 and dy == 0) and 0 <= x + dx < W and 0 <= y + dy < H]
                if any(self.px(nx, ny) == trace for nx, ny in neighbours):
                    continue
                if mode == "O":
                    self.set_px(x, y, transparent)
                else:
                    for nx, ny in neighbours:
                        if self.px(nx, ny) != transparent:
                            self.set_px(x, y, self.px(nx, ny))
                            break
                    else:
                        self.set_px(x, y, transparent)

    def count_colours(self):
        self.write("Zjišťuji počet různých barev... (průhledná barva je na pozici 0,0)")
        self.line_end()
        transparent = self.px(0, 0)
        census = []          # [pixel bytes (b, g, r), count]
        index = {}
        points = 0
        overflow = False
        for y in range(self.height):
            for x in range(self.width):
                p = self.px(x, y)
                if p == transparent:
                    continue
                points += 1
                if p in index:
                    census[index[p]][1] += 1
                elif len(census) < 4096:
                    index[p] = len(census)
                    census.append([p, 1])
                else:
                    overflow = True
        if not census:
            self.fatal("V obrázku je pouze 1 barva a ta je tedy průhledná!")
        if overflow:
            self.fatal("V obrázku je více než 4096 barev!")
        self.write("Třídím tabulku barev...")
        self.line_end()
        if len(census) > 1:
            exchanged = True
            while exchanged:
                exchanged = False
                for i in range(len(census) - 1):
                    if census[i][1] > census[i + 1][1]:
                        census[i], census[i + 1] = census[i + 1], census[i]
                        exchanged = True
        self.census = census
        self.write("Počet různých odstínů: " + str(len(census)) + " (" + str(points) + " bodů)")
        self.line_end()

    def reduce_colours(self):
        self.write("Redukuji počet barev v tabulce...")
        self.line_end()
        n = len(self.census)
        k = self.o["needles"]
        self.hit("palette N<=k" if n <= k else "palette N>k, N %s" % ("< 100" if n < 100 else ">= 100"))
        if n <= k:
            self.o["needles"] = n
            palette = [self.census[i][0] for i in range(n)]
        else:
            palette = [self.census[i][0] for i in palette_rows(n, k)]
        self.write("Redukuji počet barev v obrázku...")
        self.line_end()
        transparent = self.px(0, 0)
        if n > self.o["needles"]:
            for y in range(self.height):
                for x in range(self.width):
                    p = self.px(x, y)
                    if p == transparent:
                        continue
                    best, best_d = None, None
                    for q in palette:
                        d = max(abs(p[c] - q[c]) for c in range(3))
                        if best_d is None or d < best_d:
                            best, best_d = q, d
                    self.set_px(x, y, best)
                self.show_progress(y)
            self.line_end()

    # ------------------------------------------------------------ encoder
    def emit_move(self, dx, dy, jump=False, stop=False):
        if abs(dx) >= 60 or abs(dy) >= 60:
            return
        xd = [d if dx >= 0 else -d for d in TERNARY[abs(dx)]]
        yd = [-d if dy >= 0 else d for d in TERNARY[abs(dy)]]
        self.emit_record(xd, yd, jump, stop)

    def emit_record(self, xd, yd, jump, stop):
        if len(self.buffer) >= 3 * self.record_limit - 1:
            self.hit("stitch limit")
            self.line_end()
            self.write("Překročen max. počet " + str(self.record_limit) + " stehů!")
            self.files[self.list_name] = bytes(self.colour_list)
            raise RunEnd(1)
        if stop:
            jump = True
        weights = [1, 3, 9, 27, 81]
        self.nx += sum(d * w for d, w in zip(xd, weights))
        self.ny += sum(d * w for d, w in zip(yd, weights))
        if self.nx < self.ext[0]:
            self.ext[0] = self.nx
        if self.ny < self.ext[1]:
            self.ext[1] = self.ny
        if self.nx > self.ext[2]:
            self.ext[2] = self.nx
        if self.ny > self.ext[3]:
            self.ext[3] = self.ny
        b = [0, 0, 0x03]
        # (byte, plus mask, minus mask) per weight
        xbits = [(0, 0x01, 0x02), (1, 0x01, 0x02), (0, 0x04, 0x08), (1, 0x04, 0x08), (2, 0x04, 0x08)]
        ybits = [(0, 0x80, 0x40), (1, 0x80, 0x40), (0, 0x20, 0x10), (1, 0x20, 0x10), (2, 0x20, 0x10)]
        for d, (byte, plus, minus) in zip(xd, xbits):
            if d > 0:
                b[byte] |= plus
            elif d < 0:
                b[byte] |= minus
        for d, (byte, plus, minus) in zip(yd, ybits):
            if d > 0:
                b[byte] |= plus
            elif d < 0:
                b[byte] |= minus
        if jump:
            b[2] |= 0x80
        if stop:
            b[2] |= 0x40
        self.buffer += bytes(b)

    # ------------------------------------------------------------ cell patterns
    def stitch_cells(self, to_right, n):
        for _ in range(abs(n)):
            self.cell(to_right)

    def cell(self, to_right):
        S = self.S
        C = self.o["compensation"]
        d = 1 if to_right else -1
        h = S // 2
        k = h + C
        W = S + 2 * C
        t = self.o["stitchType"]
        m = self.emit_move
        if t == 0:
            m(d * h, -h)
            m(-d * k, k)
            if self.o["economical"]:
                m(d * W, -W)
            else:
                m(d * k, -k)
                m(d * k, -k)
            m(-d * k, k)
            m(-d * k, -k)
            if self.o["economical"]:
                m(d * W, W)
            else:
                m(d * k, k)
                m(d * k, k)
            m(-d * k, -k)
            m(d * h, h)
        elif t == 1:
            step = 2 if S <= 10 else 4
            if S == 30:
                step += 1
            n = S // step
            m(d * h, -h)
            m(d * (h + C), -h)
            for _ in range(n):
                m(-d * W, 0)
                m(d * W, step)
            m(-d * W, 0)
            m(d * (S + C), 0)
        elif t == 2:
            m(d * (S + C), 0)
            m(-d * W, -(S + C))
            m(d * W, 0)
            m(-d * W, S + C)
            m(d * (S + C), 0)
        elif t == 3:
            m(d * (S + C), -(S + C))
            m(-d * W, 0)
            m(d * (S + C), S + C)
        elif t == 4:
            m(d * h, -(S + C))
            m(d * h, S + C)

    # ------------------------------------------------------------ movement primitives
    def diagonal_step(self, sx, sy):
        sx, sy = sign(sx), sign(sy)
        if sx == 0 and sy == 0:
            return
        S = self.S
        if self.o["stitchType"] != 0:
            self.emit_move(sx * S, sy * S)
            return
        h = S // 2
        table = {
            (-1, -1): [(-h, -h), (-h, -h)],
            (-1, 0): [(-h, -h), (-h, h)],
            (-1, 1): [(-h, h), (-h, h)],
            (0, -1): [(h, -h), (-h, -h)],
            (0, 1): [(h, h), (-h, h)],
            (1, -1): [(h, -h), (h, -h)],
            (1, 0): [(h, -h), (h, h)],
            (1, 1): [(h, h), (h, h)],
        }
        for mx, my in table[(sx, sy)]:
            self.emit_move(mx, my)

    def jump_step(self, sx, sy):
        sx, sy = sign(sx), sign(sy)
        if sx or sy:
            self.emit_move(sx * self.S, sy * self.S, True, False)

    def run_step(self, sx, sy):
        sx, sy = sign(sx), sign(sy)
        if sx or sy:
            self.emit_move(sx * self.S, sy * self.S)

    def step_repeat(self, to_right, n):
        for _ in range(abs(n)):
            self.diagonal_step(1 if to_right else -1, 0)

    def start_lock(self):
        if self.o["lockMode"] in (0, 1):
            for mx, my in [(4, -4), (4, -4), (-4, 4), (-4, 4)]:
                self.emit_move(mx, my)
        else:
            self.emit_move(0, 0)

    def lock_stitch(self, jump, stop):
        if stop:
            jump = True
        if self.o["lockMode"] in (0, 2):
            if self.o["fullEndLock"]:
                moves = [(3, 0), (-6, -1), (6, 0), (-6, 1), (6, 0), (-3, 0)]
            else:
                moves = [(3, 0), (-6, 0), (3, 0)]
            for mx, my in moves:
                self.emit_move(mx, my)
        self.emit_move(0, 0, jump, stop)

    def travel_to(self, dx, dy, lock_first, colour_change):
        trim_after = self.o["trimAfter"]
        near = not colour_change and abs(dx) <= trim_after and abs(dy) <= trim_after
        self.hit("travel near, trimAfter 1" if near and trim_after == 1 else
                 "travel near" if near else "travel far")
        if near:
            if lock_first:
                self.lock_stitch(False, False)
            if trim_after == 1:
                self.run_step(dx, dy)
                return
            while dx != 0 or dy != 0:
                self.diagonal_step(sign(dx), sign(dy))
                dx -= sign(dx)
                dy -= sign(dy)
        else:
            self.trims += 1
            if lock_first:
                self.lock_stitch(True, colour_change)
            while dx != 0 or dy != 0:
                self.jump_step(sign(dx), sign(dy))
                dx -= sign(dx)
                dy -= sign(dy)

    # ------------------------------------------------------------ run scanner
    def is_trace(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height and self.px(x, y) == self.trace

    def scan_run(self, col, row, to_right):
        a_off, a_found, b_off, b_found = 0, False, 0, False
        d = 0
        s = 1 if to_right else -1
        while True:
            c = col + d
            if row > 0 and not a_found and self.is_trace(c, row - 1):
                a_off, a_found = d, True
            if row < self.height - 1 and self.is_trace(c, row + 1):
                b_off, b_found = d, True
            nxt = col + d + s
            if nxt < 0 or nxt > self.width - 1 or not self.is_trace(nxt, row):
                return d, a_off, a_found, b_off, b_found
            d += s

    def probe_run_ends(self, col, row, run_left, run_right):
        res = [False, False, False, False]   # leftAbove, leftBelow, rightAbove, rightBelow
        l = col - abs(run_left) - 1
        r = col + run_right + 1
        if l >= 0:
            res[0] = row > 0 and self.is_trace(l, row - 1)
            res[1] = row < self.height - 1 and self.is_trace(l, row + 1)
        if r <= self.width - 1:
            res[2] = row > 0 and self.is_trace(r, row - 1)
            res[3] = row < self.height - 1 and self.is_trace(r, row + 1)
        return res

    def mark_stitched(self, col, row, n):
        if n == 0:
            n = 1
        if n > 0:
            for c in range(col, col + n):
                self.set_px(c, row, self.transparent)
        else:
            for c in range(col, col - abs(n), -1):
                self.set_px(c, row, self.transparent)

    # ------------------------------------------------------------ next-start search
    def find_next_start(self):
        found = None
        if self.o["fullTracing"] and self.o["optimalRoute"]:
            found = self.ring_search()
        if found is None:
            found = self.serpentine()
        if found is None:
            return False
        fx, fy = found
        self.hit("next start found")
        self.travel_to(fx - self.cellX, fy - self.cellY, True, False)
        self.cellX, self.cellY = fx, fy
        return True

    def ring_search(self):
        cx, cy = self.cellX, self.cellY
        W, H = self.width, self.height
        radius = 1
        while (cy + radius <= H - 1 and cx + radius <= W - 1 and cy - radius >= 0
               and cx - radius >= 0):
            if radius > 1:
                self.hit("ring radius above 1")
            for yy in range(cy - radius, cy + radius + 1):
                if self.is_trace(cx - radius, yy):
                    return (cx - radius, yy)
                if self.is_trace(cx + radius, yy):
                    return (cx + radius, yy)
            for xx in range(cx - radius + 1, cx + radius):
                if self.is_trace(xx, cy - radius):
                    return (xx, cy - radius)
                if self.is_trace(xx, cy + radius):
                    return (xx, cy + radius)
            radius += 1
        return None

    def serpentine(self):
        """Row scanY from scanX rightwards, the next row leftwards, and so on to the bottom row.
        A row that holds the colour nowhere is passed over whole, as the cell by cell scan
        would pass it."""
        x, y = self.scanX, self.scanY
        rightwards = True
        W = self.width
        while True:
            if self.trace in bytes(self.raster[y][:3 * W]):
                cells = range(x, W) if rightwards else range(x, -1, -1)
                for xx in cells:
                    if self.is_trace(xx, y):
                        return (xx, y)
            rightwards = not rightwards
            x = 0 if rightwards else W - 1
            y += 1
            if y == self.height:
                return None

    # ------------------------------------------------------------ region tracer
    def generate_stitches(self):
        self.write("Vytvářím vyšívací program...")
        self.line_end()
        self.trims = 0
        self.buffer = bytearray()
        self.S = self.o["crossSize"] * 10
        self.nx = self.ny = 0
        self.ext = [0, 0, 0, 0]
        self.transparent = self.px(0, 0)
        W, H = self.width, self.height
        self.scanX = self.scanY = 0
        started = False
        self.cellX = self.cellY = 0
        run_left = run_right = 0
        a_off, a_found = 0, False
        bl_off, bl_found = 0, False
        br_off, br_found = 0, False
        self.colour_list = bytearray()
        if self.list_name in (os.path.normpath(self.picture_file), os.path.normpath(self.picture_name)):
            self.hit("colour list named like the picture")
            self.fatal("Chyba při zápisu na disk!")
        if self.list_name in self.dirs:
            self.hit("colour list not creatable")
            self.fatal("Chyba při zápisu na disk!")
        self.files[self.list_name] = b""
        full = self.o["fullTracing"]
        for scanY in range(H):
            for scanX in range(W):
                self.scanX, self.scanY = scanX, scanY
                if self.px(scanX, scanY) == self.transparent:
                    continue
                self.trace = self.px(scanX, scanY)
                b, g, r = self.trace
                line = "R=%03d G=%03d B=%03d  %02X%02X%02X" % (r, g, b, r, g, b)
                self.colour_list += line.encode() + b"\r\n"
                if self.file_size_limit is not None and len(self.colour_list) > self.file_size_limit:
                    self.hit("colour list line not written")
                    self.files[self.list_name] = None
                    self.fatal("Chyba při zápisu na disk!")
                if not started:
                    if (scanX, scanY) != (W // 2, H // 2):
                        self.travel_to(scanX - W // 2, scanY - H // 2, False, False)
                    started = True
                else:
                    self.travel_to(scanX - self.cellX, scanY - self.cellY, True, True)
                self.cellX, self.cellY = scanX, scanY
                while True:                      # region start
                    self.start_lock()
                    while True:                  # tracing loop
                        x0, y = self.cellX, self.cellY
                        run_left, a_off, a_found, bl_off, bl_found = self.scan_run(x0, y, False)
                        if not a_found:
                            run_right, a_off, a_found, br_off, br_found = self.scan_run(x0, y, True)
                        if not full:
                            a_found = bl_found = br_found = False
                        Lr, R, A = abs(run_left), run_right, a_off
                        BL, BR = abs(bl_off), br_off
                        if a_found:
                            self.hit("climb, A %s" % ("0" if A == 0 else "<0" if A < 0 else ">0"))
                            if A != 0:
                                self.step_repeat(A > 0, abs(A))
                            self.diagonal_step(0, -1)
                            self.cellX, self.cellY = x0 + A, y - 1
                            continue
                        if bl_found or br_found:
                            if br_found and not (R == 0 and BL > 0):
                                if Lr > 0:
                                    self.step_repeat(False, Lr)
                                self.hit("below, right contact, %s" % ("R>BR" if R > BR else "R=BR"))
                                if R > BR:
                                    if Lr + BR > 0:
                                        self.stitch_cells(True, Lr + BR)
                                        self.mark_stitched(x0 - Lr, y, Lr + BR)
                                    self.step_repeat(True, R - BR + 1)
                                    self.stitch_cells(False, R - BR)
                                    self.step_repeat(False, 1)
                                    self.stitch_cells(True, 1)
                                    self.mark_stitched(x0 + BR, y, R - BR + 1)
                                elif R == BR:
                                    self.stitch_cells(True, Lr + R + 1)
                                    self.mark_stitched(x0 - Lr, y, Lr + R + 1)
                                self.diagonal_step(-1, 1)
                                self.cellX, self.cellY = x0 + BR, y + 1
                            else:
                                self.hit("below, left contact, %s" % ("Lr>BL" if Lr > BL else "Lr=BL"))
                                self.step_repeat(True, R + 1)
                                if Lr > BL:
                                    self.stitch_cells(False, R + BL)
                                    self.mark_stitched(x0 + R, y, -(R + BL))
                                    self.step_repeat(False, Lr - BL + 1)
                                    self.stitch_cells(True, Lr - BL + 1)
                                    self.mark_stitched(x0 - BL, y, -(Lr - BL + 1))
                                elif Lr == BL:
                                    self.stitch_cells(False, R + BL)
                                    self.step_repeat(False, 1)
                                    self.stitch_cells(True, 1)
                                    self.mark_stitched(x0 + R, y, -(R + BL + 1))
                                self.diagonal_step(-1, 1)
                                self.cellX, self.cellY = x0 - BL, y + 1
                            continue
                        if full:
                            la, lb, ra, rb = self.probe_run_ends(x0, y, run_left, run_right)
                            for flag, name in zip((la, ra, lb, rb), ("left above", "right above",
                                                                     "left below", "right below")):
                                if flag:
                                    self.hit("diagonal " + name)
                                    break
                            if la:
                                if Lr > 0:
                                    self.step_repeat(False, Lr)
                                self.diagonal_step(-1, -1)
                                self.cellX, self.cellY = x0 - Lr - 1, y - 1
                                continue
                            if ra:
                                if R > 0:
                                    self.step_repeat(True, R)
                                self.diagonal_step(1, -1)
                                self.cellX, self.cellY = x0 + R + 1, y - 1
                                continue
                            if lb:
                                self.step_repeat(True, R + 1)
                                self.stitch_cells(False, Lr + R + 1)
                                self.mark_stitched(x0 + R, y, -(Lr + R + 1))
                                self.diagonal_step(-1, 1)
                                self.cellX, self.cellY = x0 - Lr - 1, y + 1
                                continue
                            if rb:
                                if Lr > 0:
                                    self.step_repeat(False, Lr)
                                self.stitch_cells(True, Lr + R + 1)
                                self.mark_stitched(x0 - Lr, y, Lr + R + 1)
                                self.diagonal_step(0, 1)
                                self.cellX, self.cellY = x0 + R + 1, y + 1
                                continue
                        # no contact: stitch the run, region ends
                        self.hit("run alone, %s" % ("Lr=0" if Lr == 0 else "R=0" if R == 0 else "both sides"))
                        if Lr == 0:
                            self.stitch_cells(True, R + 1)
                            self.mark_stitched(x0, y, R + 1)
                            self.cellX = x0 + R + 1
                        elif R == 0:
                            self.diagonal_step(1, 0)
                            self.stitch_cells(False, Lr + 1)
                            self.mark_stitched(x0, y, -(Lr + 1))
                            self.cellX = x0 - Lr
                        else:
                            self.step_repeat(False, Lr)
                            self.stitch_cells(True, Lr + R + 1)
                            self.mark_stitched(x0 - Lr, y, Lr + R + 1)
                            self.cellX = x0 + R + 1
                        break
                    if not self.find_next_start():
                        break
            self.show_progress(scanY)
        if (self.cellX, self.cellY) != (W // 2, H // 2):
            self.travel_to(W // 2 - self.cellX, H // 2 - self.cellY, True, False)
        self.files[self.list_name] = bytes(self.colour_list)
        self.line_end()

    # ------------------------------------------------------------ output
    def design_size(self):
        return self.ext[2] - self.ext[0], self.ext[3] - self.ext[1]

    def production_summary(self):
        dw, dh = self.design_size()
        self.write("Velikost: " + str(dw // 10) + "x" + str(dh // 10) + " mm; "
                   + "Počet stehů: " + str(len(self.buffer) // 3) + " st.; "
                   + "Použ.jehel: " + str(self.o["needles"]) + "; "
                   + "Odstřihů: " + str(self.trims))
        self.line_end()
        self.write("Střed výšivky nemusí být uprostřed!")
        self.line_end()

    def write_dst(self):
        self.write("Ukládám vyšívací program...")
        self.line_end()
        header = bytearray(b" " * 512)
        fill = 0

        def field(key, value, width):
            nonlocal fill
            raw = (key + ":").encode() + value.encode()
            header[fill:fill + len(raw)] = raw
            fill += len(key) + 1 + width + 1
            header[fill - 1] = 13

        dw, dh = self.design_size()
        field("LA", "ZADIZA", 16)
        field("ST", str(len(self.buffer) // 3).rjust(7), 7)
        field("CO", str(self.o["needles"]).rjust(3), 3)
        field("+X", str(dw // 2).rjust(5), 5)
        field("-X", str(dw - dw // 2).rjust(5), 5)
        field("+Y", str(dh // 2).rjust(5), 5)
        field("-Y", str(dh - dh // 2).rjust(5), 5)
        for key in ("AX", "AY", "MX", "MY"):
            field(key, "+    0", 6)
        field("PD", "******", 6)
        header[fill] = 0x1A
        if self.dst_name in self.dirs:
            self.hit("DST not creatable")
            self.fatal("Chyba při zápisu na disk!")
        # The design goes to a temporary of 15 characters in the DST's directory as typed, and
        # from there to the DST name; where that temporary's path does not fit in a text, the
        # DST itself is created or replaced, and a write that fails leaves it empty.
        typed_dst = cut(self.base + ".DST")
        in_place = typed_dst.rfind("/") + 1 + len(".nitovka-XXXXXX") > TEXT_LIMIT
        if in_place:
            self.hit("DST written in place")
        limit = self.file_size_limit
        if limit is not None and limit < 512 + len(self.buffer):
            if in_place:
                self.files[self.dst_name] = b""
            if limit < 512:
                self.hit("DST header not written")
                self.fatal("Chyba při zápisu hlavičky na disk!")
            self.hit("DST records not written")
            self.fatal("Chyba při zápisu dat na disk!")
        if limit is not None and limit < 512 + len(self.buffer) + 1:
            self.hit("DST closing byte not written")
            self.files[self.dst_name] = bytes(header) + bytes(self.buffer)
            return
        self.files[self.dst_name] = bytes(header) + bytes(self.buffer) + b"\x1a"


def run_model(files, stdin, dirs=(), hits=None, file_size_limit=None):
    m = Model(files, stdin, dirs, file_size_limit)
    result = m.run()
    if hits is not None:
        hits.update(m.hits)
    return result
