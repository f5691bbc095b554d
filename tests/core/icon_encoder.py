#!/usr/bin/env python3
"""Independent encoder of colour icons ('cicn') and pixel patterns ('ppat') for the decoder cross-check.

Usage: icon_encoder.py KIND PIXEL_SIZE WIDTH HEIGHT RESOURCE_OUT EXPECTED_OUT

KIND is cicn or ppat. Writes a resource holding a fixed test image, and the RGBA bytes the resource
must decode to (width x height x 4, rows from the top). Written from the format alone, sharing no
code with the program, and with its own layout choices (a pattern's colour table comes before its
pixel map, rows carry spare bytes) so that both sides must follow the offsets.
"""

import struct
import sys


def pixel_index(x, y, depth):
    return (x * 5 + y * 3 + (x * y) // 2) % (1 << depth)


def color(index):
    return ((index * 37) & 0xFF, (255 - index * 11) & 0xFF, (index * 73 + 19) & 0xFF)


def defined_indexes(depth):
    # Leave some indexes out of the table; at one bit only index 1 is listed.
    if depth == 1:
        return [1]
    return [i for i in range(1 << depth) if i % 3 != 2]


def mask_bit(x, y):
    return 0 if (x + 2 * y) % 5 == 0 else 1


def even_row_bytes(width, depth):
    return (width * depth + 15) // 16 * 2


def pack_rows(values, width, height, depth, row_bytes):
    out = bytearray(row_bytes * height)
    for y in range(height):
        position = y * row_bytes
        accumulator = 0
        filled = 0
        for x in range(width):
            accumulator = (accumulator << depth) | values[y * width + x]
            filled += depth
            if filled == 8:
                out[position] = accumulator
                position += 1
                accumulator = 0
                filled = 0
        if filled:
            out[position] = accumulator << (8 - filled)
    return bytes(out)


def color_table(depth):
    entries = defined_indexes(depth)
    table = struct.pack(">IHH", 0, 0, len(entries) - 1)
    for index in entries:
        red, green, blue = color(index)
        # Sixteen-bit components: the colour in the high byte, noise in the low byte.
        table += struct.pack(">HHHH", index, red << 8 | 0x3C, green << 8 | 0xC3, blue << 8 | index)
    return table


def pixmap(row_bytes, width, height, depth, table_offset):
    return struct.pack(">IH4hHHIIIHHHHIII", 0, 0x8000 | row_bytes, 0, 0, height, width, 0, 0, 0,
                       0x00480000, 0x00480000, 0, depth, 1, depth, 0, table_offset, 0)


def encode_cicn(depth, width, height):
    indexes = [pixel_index(x, y, depth) for y in range(height) for x in range(width)]
    mask = [mask_bit(x, y) for y in range(height) for x in range(width)]
    row_bytes = even_row_bytes(width, depth)
    mask_row_bytes = even_row_bytes(width, 1)
    icon_row_bytes = mask_row_bytes + 2
    data = pixmap(row_bytes, width, height, depth, 0)
    data += struct.pack(">IH4h", 0, mask_row_bytes, 0, 0, height, width)
    data += struct.pack(">IH4h", 0, icon_row_bytes, 0, 0, height, width)
    data += struct.pack(">I", 0)
    assert len(data) == 82
    data += pack_rows(mask, width, height, 1, mask_row_bytes)
    data += pack_rows(mask, width, height, 1, icon_row_bytes)
    data += color_table(depth)
    data += pack_rows(indexes, width, height, depth, row_bytes)

    defined = set(defined_indexes(depth))
    expected = bytearray()
    for y in range(height):
        for x in range(width):
            index = indexes[y * width + x]
            if not mask[y * width + x]:
                expected += bytes((0, 0, 0, 0))
            elif index in defined:
                expected += bytes(color(index) + (255,))
            elif index == 0:
                expected += bytes((255, 255, 255, 255))
            else:
                expected += bytes((0, 0, 0, 0))
    return data, expected


def encode_ppat(depth, width, height):
    indexes = [pixel_index(x, y, depth) for y in range(height) for x in range(width)]
    row_bytes = even_row_bytes(width, depth) + 2
    table = color_table(depth)
    table_at = 28
    map_at = table_at + len(table)
    data_at = map_at + 50
    data = struct.pack(">HIIIhI8s", 1, map_at, data_at, 0, -1, 0, b"\x55" * 8)
    assert len(data) == 28
    data += table
    data += pixmap(row_bytes, width, height, depth, table_at)
    data += pack_rows(indexes, width, height, depth, row_bytes)

    defined = set(defined_indexes(depth))
    expected = bytearray()
    for index in indexes:
        expected += bytes((color(index) if index in defined else (0, 0, 0)) + (255,))
    return data, expected


def main():
    kind, depth, width, height, resource_out, expected_out = sys.argv[1:7]
    encode = {"cicn": encode_cicn, "ppat": encode_ppat}[kind]
    data, expected = encode(int(depth), int(width), int(height))
    with open(resource_out, "wb") as f:
        f.write(data)
    with open(expected_out, "wb") as f:
        f.write(expected)


if __name__ == "__main__":
    main()
