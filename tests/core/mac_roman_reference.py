#!/usr/bin/env python3
"""Independent reading of the upper half of Mac OS Roman, for the text-encoding cross-check.

Usage: mac_roman_reference.py. Prints one line per byte 0x80..0xFF, in order: the byte and the code
point that Python's own mac_roman codec gives it, both in hexadecimal ("DB 20AC").
"""

import sys


def main():
    for byte in range(0x80, 0x100):
        text = bytes([byte]).decode("mac_roman")
        if len(text) != 1:
            print("byte %02X decodes to %d characters" % (byte, len(text)), file=sys.stderr)
            return 1
        print("%02X %04X" % (byte, ord(text)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
