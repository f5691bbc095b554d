#!/usr/bin/env python3
"""An rlëD encoder written apart from the program, to cross-check its decoder.

Usage: rled_reference_encoder.py OUT FRAME.pam [FRAME.pam ...]

Each FRAME is an RGB_ALPHA PAM image of the same size, whose opaque colours are exact widenings of
5-bit channels (c * 255 // 31) and whose transparent pixels have alpha 0. OUT receives one sheet:
a 16-byte header, then per frame one line-start token per row and an end token. Within a row,
transparent pixels become skips (including a trailing one), stretches of four or more pixels
that alternate between two colours (or repeat one) become repeats, and the rest pixel copies.
"""
import struct
import sys

OP_END, OP_LINE, OP_PIXELS, OP_SKIP, OP_REPEAT = 0, 1, 2, 3, 4
FIVE_BITS = {c * 255 // 31: c for c in range(32)}


def read_pam(path):
    with open(path, "rb") as f:
        data = f.read()
    marker = b"ENDHDR\n"
    end = data.index(marker) + len(marker)
    fields = {}
    for line in data[:end].decode("ascii").splitlines()[1:-1]:
        key, _, value = line.partition(" ")
        fields[key] = value
    width, height = int(fields["WIDTH"]), int(fields["HEIGHT"])
    if fields["DEPTH"] != "4" or fields["MAXVAL"] != "255":
        raise ValueError(f"{path}: expected 8-bit RGBA")
    pixels = data[end:end + width * height * 4]
    if len(pixels) != width * height * 4:
        raise ValueError(f"{path}: pixel data cut short")
    return width, height, pixels


def token(op, count):
    return struct.pack(">I", (op << 24) | count)


def rgb555(r, g, b):
    return (FIVE_BITS[r] << 10) | (FIVE_BITS[g] << 5) | FIVE_BITS[b]


def row_values(pixels, width, y):
    """One row as a list of RGB555 values, None for a transparent pixel."""
    values = []
    for x in range(width):
        r, g, b, a = pixels[(y * width + x) * 4:(y * width + x) * 4 + 4]
        if a == 0:
            values.append(None)
        elif a == 255:
            values.append(rgb555(r, g, b))
        else:
            raise ValueError("alpha must be 0 or 255")
    return values


def alternating_length(values, start):
    """How many pixels from start follow the pattern a, b, a, b, ... (a may equal b)."""
    if values[start] is None or start + 1 >= len(values) or values[start + 1] is None:
        return 1
    pair = (values[start], values[start + 1])
    n = 2
    while start + n < len(values) and values[start + n] == pair[n % 2]:
        n += 1
    return n


def encode_row(values):
    out = bytearray()
    x = 0
    literal = []

    def flush():
        if literal:
            data = b"".join(struct.pack(">H", v) for v in literal)
            out.extend(token(OP_PIXELS, len(data)))
            out.extend(data)
            if len(data) % 4:
                out.extend(b"\0\0")
            literal.clear()

    while x < len(values):
        if values[x] is None:
            flush()
            run = 1
            while x + run < len(values) and values[x + run] is None:
                run += 1
            out.extend(token(OP_SKIP, 2 * run))
            x += run
            continue
        run = alternating_length(values, x)
        if run >= 4:
            flush()
            out.extend(token(OP_REPEAT, 2 * run))
            out.extend(struct.pack(">HH", values[x], values[x + 1]))
            x += run
        else:
            literal.append(values[x])
            x += 1
    flush()
    return bytes(out)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    frames = [read_pam(path) for path in argv[2:]]
    width, height = frames[0][0], frames[0][1]
    if any((w, h) != (width, height) for w, h, _ in frames):
        raise ValueError("every frame must have the same size")
    sheet = bytearray(struct.pack(">HHHHH6x", width, height, 16, 0, len(frames)))
    for _, _, pixels in frames:
        for y in range(height):
            line = encode_row(row_values(pixels, width, y))
            sheet.extend(token(OP_LINE, len(line)))
            sheet.extend(line)
        sheet.extend(token(OP_END, 0))
    with open(argv[1], "wb") as f:
        f.write(sheet)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
