#!/usr/bin/env python3
"""Lists a bare resource fork with fontTools' resource reader, an implementation of the format
independent of ours, one line per resource in map order: type (8 hex digits), id, name bytes
(hex, "-" for none) and data bytes (hex, "-" for none), tab-separated.
Usage: fork_reference_reader.py FORK. Exits 77 when fontTools is not installed."""
import sys

try:
    from fontTools.misc.macRes import ResourceReader
except ImportError as error:
    sys.stderr.write("fontTools is not installed: %s\n" % error)
    sys.exit(77)


def hex_or_dash(data):
    return data.hex() if data else "-"


def main():
    reader = ResourceReader(sys.argv[1])
    for type_name in reader.keys():
        type_code = type_name.encode("mac-roman")
        for resource in reader[type_name]:
            name = resource.name.encode("mac-roman") if resource.name is not None else b""
            print("%s\t%d\t%s\t%s" % (type_code.hex(), resource.id, hex_or_dash(name), hex_or_dash(resource.data)))
    reader.close()


if __name__ == "__main__":
    main()
