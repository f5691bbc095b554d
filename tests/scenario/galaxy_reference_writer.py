#!/usr/bin/env python3
"""Writes the load tests' galaxy as a QARN archive with Python's struct module, independently of
the C++ record and archive writers. Usage: galaxy_reference_writer.py OUT

Five systems (two at one position, a link to the higher twin, a link of 0 and one to id 1500),
a system past the ids read, three stellars (one listed by no system), two dudes (one a byte too
short) and two missions."""
import struct
import sys

SYST = bytes([0x73, 0xD8, 0x73, 0x74])
SPOB = bytes([0x73, 0x70, 0x9A, 0x62])
DUDE = bytes([0x64, 0x9F, 0x64, 0x65])
MISN = bytes([0x6D, 0x95, 0x73, 0x6E])


def record(length, fields):
    """A zero-filled record with big-endian 16-bit fields {offset: value}; fields past the end are cut."""
    data = bytearray(length + 2)
    for offset, value in fields.items():
        struct.pack_into(">h", data, offset, value)
    return bytes(data[:length])


def system(length, x, y, links=(), stellars=()):
    fields = {0: x, 2: y}
    for k, link in enumerate(links):
        fields[4 + 2 * k] = link
    for k, stellar in enumerate(stellars):
        fields[36 + 2 * k] = stellar
    return record(length, fields)


RESOURCES = [
    (SYST, 128, b"Alder", system(412, 0, 0, links=(130, 0, 1500), stellars=(200,))),
    (SYST, 129, b"Birch", system(412, 100, 0, stellars=(201,))),
    (SYST, 130, b"Cedar", system(412, 100, 0)),
    (SYST, 131, b"Dogwood", system(412, 0, 100, links=(128, 129, 130))),
    (SYST, 132, b"Elm  ; short", system(6, 200, 200, links=(131,))),
    (SYST, 1152, b"Ghost", system(412, 5, 5, links=(128,))),
    (SPOB, 200, b"Quarry", record(1102, {12: 3})),
    (SPOB, 201, b"Harbour", record(40, {})),
    (SPOB, 202, b"Orphan", record(1102, {})),
    (DUDE, 128, b"", record(88, {})),
    (DUDE, 129, b"", record(87, {})),
    (MISN, 128, b"Ferry", record(1970, {12: 202, 14: 200, 32: 0, 36: 0, 72: 2, 74: 129})),
    (MISN, 129, b"Patrol", record(80, {12: 201, 32: 1, 36: 0, 72: 1, 74: 128})),
]


def build():
    types = []
    for code, _, _, _ in RESOURCES:
        if code not in types:
            types.append(code)

    # Map: its header, the type list right after it, then each type's records.
    type_list = 8
    next_record = type_list + 12 * len(types)
    type_entries = b""
    records = b""
    for code in types:
        members = [(i, r) for i, r in enumerate(RESOURCES) if r[0] == code]
        type_entries += struct.pack(">4sII", code, next_record, len(members))
        for index, (_, rid, name, _) in members:
            records += struct.pack(">IIh", index + 2, 0, rid) + name.ljust(256, b"\0")
            next_record += 266
    resource_map = struct.pack(">II", type_list, len(types)) + type_entries + records

    # Region 1 is the map, then one region per resource in order.
    region_count = 1 + len(RESOURCES)
    descriptor_size = 12 + 12 * region_count
    data_start = 12 + descriptor_size
    header = b"QARN" + struct.pack("<III", 1, descriptor_size, 0) + struct.pack("<II", 0, region_count)
    table = struct.pack("<III", data_start, len(resource_map), 0)
    offset = data_start + len(resource_map)
    for _, _, _, data in RESOURCES:
        table += struct.pack("<III", offset, len(data), 0)
        offset += len(data)
    return header + table + resource_map + b"".join(r[3] for r in RESOURCES)


with open(sys.argv[1], "wb") as out:
    out.write(build())
