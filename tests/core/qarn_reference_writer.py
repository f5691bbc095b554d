#!/usr/bin/env python3
"""Writes one QARN archive with Python's struct module, independently of the C++ writer, so that
the reader is checked against a second reading of the format. Usage: qarn_reference_writer.py OUT

Layout choices differ from the C++ writer on purpose: the map is region 1, the data regions follow
it in the table but lie in the file in reverse order, the descriptor block has slack, the type
list does not start right after the map header, and fields the reader ignores hold junk."""
import struct
import sys

# (type code bytes, id, name bytes, data bytes), grouped by type in this order in the map.
RESOURCES = [
    (b"PICT", 128, b"Title", bytes([0, 1, 2])),
    (b"PICT", 129, b"", bytes(range(200))),
    (bytes([0x73, 0x70, 0x95, 0x6E]), -32768, bytes([0x8A]) + b"name", b"spin" * 10),
    (b"snd ", 200, b"quiet", b""),
    (b"STR#", 128, b"L" * 256, b"\xff\xfe"),
]


def build():
    types = []
    for code, _, _, _ in RESOURCES:
        if code not in types:
            types.append(code)

    region_count = 1 + len(RESOURCES)
    descriptor_size = 12 + 12 * region_count + 24  # slack after the table
    data_start = 12 + descriptor_size

    # Map: header, 8 junk bytes, the type list at 16, then the records of each type.
    type_list = 16
    first_record = type_list + 12 * len(types)
    type_entries = b""
    records = b""
    next_record = first_record
    for code in types:
        members = [(i, r) for i, r in enumerate(RESOURCES) if r[0] == code]
        type_entries += struct.pack(">4sII", code, next_record, len(members))
        for index, (_, rid, name, _) in members:
            records += struct.pack(">IIh", index + 2, 0xDEADBEEF, rid) + name.ljust(256, b"\0")[:256]
            next_record += 266
    resource_map = struct.pack(">II", type_list, len(types)) + b"\x77" * 8 + type_entries + records

    # Data regions in reverse order after the map.
    blobs = {}
    offset = data_start + len(resource_map)
    for index in reversed(range(len(RESOURCES))):
        blobs[index] = offset
        offset += len(RESOURCES[index][3])

    header = b"QARN" + struct.pack("<III", 0x01020304, descriptor_size, 0x55555555)
    header += struct.pack("<II", 0x66666666, region_count)
    table = struct.pack("<III", data_start, len(resource_map), 0x99)
    for index, resource in enumerate(RESOURCES):
        table += struct.pack("<III", blobs[index], len(resource[3]), 0x99)
    block = (header + table).ljust(data_start, b"\x33")
    body = resource_map + b"".join(RESOURCES[i][3] for i in reversed(range(len(RESOURCES))))
    return block + body


with open(sys.argv[1], "wb") as out:
    out.write(build())
