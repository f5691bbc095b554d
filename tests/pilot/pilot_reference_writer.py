#!/usr/bin/env python3
"""Writes a little-endian pilot file with Python's struct module alone, as a cross-check of the
layout: every field holds a value of its own, derived from its index, so that a field read from a
wrong offset shows. The values are the ones pilot_file_format_test.cpp expects.

    pilot_reference_writer.py OUT
"""
import struct
import sys

BLOCK1 = 59730
BLOCK2 = 26366


def shorts(block, offset, values):
    for i, value in enumerate(values):
        struct.pack_into("<h", block, offset + 2 * i, value)


def block1():
    b = bytearray(BLOCK1)
    struct.pack_into("<hh", b, 0, 1234, 321)  # start stellar, ship class
    shorts(b, 4, [10 + i for i in range(6)])
    struct.pack_into("<H", b, 18, 54321)  # fuel; the shield at 16 stays 0
    struct.pack_into("<hhh", b, 20, 7, 19, 2251)  # month, day, year
    shorts(b, 26, [i % 3 for i in range(2048)])
    shorts(b, 4122, [(i * 2) % 1000 for i in range(512)])
    shorts(b, 5146, [i - 1024 for i in range(2048)])
    shorts(b, 9242, [i % 5 for i in range(256)])
    shorts(b, 9754, [(i * 3) % 200 for i in range(256)])
    struct.pack_into("<i", b, 10266, 123456789)
    for s in range(16):
        at = 10270 + 20 * s
        struct.pack_into("<4B", b, at, s % 2, (s + 1) % 2, 0, int(s == 3))
        struct.pack_into("<H7h", b, at + 4, 0x400 * (s % 2), 2250 + s, 1 + s % 12, 1 + s, s, -s, 100 + s, -100 - s)
    for s in range(16):
        at = 10590 + 2278 * s
        # Bytes the program does not model, then the modelled fields over them.
        for k in range(2278):
            b[at + k] = (k * 7 + s) % 251
        fields = [0] + list(range(4, 33, 2)) + list(range(38, 49, 2)) + list(range(53, 84, 2)) + list(range(97, 108, 2))
        for k, offset in enumerate(fields):
            struct.pack_into("<h", b, at + offset, s * 100 + k)
        struct.pack_into("<i", b, at + 34, 1000000 + s)
        struct.pack_into("<BB", b, at + 50, s % 2, 1 - s % 2)
        struct.pack_into("<HH", b, at + 85, 0x1234 + s, 0x4321 + s)
        for e in range(6):
            script = bytes([65 + (s + e) % 26]) * (10 + e) + bytes(255 - 10 - e)
            b[at + 492 + 255 * e:at + 492 + 255 * (e + 1)] = script
    for i in range(10000):
        b[47038 + i] = i % 3  # a byte of 2 is kept as it stands
    for i in range(2048):
        b[57038 + i] = int(i % 3 == 0)
    shorts(b, 59086, [1000 + i if i < 3 else -1 for i in range(64)])
    shorts(b, 59214, [5 + i if i < 2 else -1 for i in range(64)])
    shorts(b, 59342, [i % 2 for i in range(64)])
    shorts(b, 59470, [(i + 1) % 2 for i in range(64)])
    shorts(b, 59598, [1 if i % 2 else -1 for i in range(64)])
    struct.pack_into("<i", b, 59726, -7654321)
    return b


def block2():
    b = bytearray(BLOCK2)
    struct.pack_into("<hhh", b, 0, 300, 1, 0)  # version, option, gender
    shorts(b, 6, [i * 5 - 5000 for i in range(2048)])
    shorts(b, 4102, [i % 2 for i in range(1024)])
    shorts(b, 6150, [(i // 2) % 2 for i in range(1024)])
    shorts(b, 8326, [i % 40 for i in range(2048)])
    struct.pack_into("<h", b, 12422, 1)
    shorts(b, 12424, [i - 100 for i in range(256)])
    shorts(b, 12936, [i * 3 for i in range(256)])
    shorts(b, 13448, [i for i in range(128)])
    shorts(b, 13704, [85, 115, 90, 110])
    shorts(b, 13712, [i % 7 - 1 for i in range(512)])
    shorts(b, 14736, [i % 5 - 1 for i in range(512)])
    shorts(b, 15760, [i % 9 for i in range(2048)])
    shorts(b, 19856, [i % 11 - 1 for i in range(2048)])
    shorts(b, 23952, [-1, 0, 2, 3])
    b[23960:23960 + 15] = b"Reference Pilot"
    shorts(b, 24024, [100, 200, 300])
    shorts(b, 24030, [i % 2 for i in range(128)])
    b[24286:24286 + 3] = b"AD "
    b[24302:24302 + 3] = b" NE"
    return b


def main():
    data = struct.pack("<I", BLOCK1) + block1() + struct.pack("<I", BLOCK2) + block2() + b"Reference Ship\0"
    with open(sys.argv[1], "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
