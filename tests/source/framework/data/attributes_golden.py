#!/usr/bin/python3
"""Builds the binary attribute-tree golden files from their field layout and checks the stored ones.

Usage: attributes_golden.py [--write] FOLDER. Without --write it exits 1 when a stored file differs.
"""
import os
import struct
import sys

INTEGER, OBJECT = 1, 2
INTS, STRINGS, BYTES, INLINE, REFERENCE = 2, 4, 7, 20, 21


def text8(name):
    # The archive text form of an 8-bit text: length + 1, the characters, the terminator.
    data = name.encode() + b"\0"
    return struct.pack("<i", len(data)) + data


def attribute(name, kind):
    return text8(name) + struct.pack("<H", kind)


def tree(*attributes):
    return struct.pack("<i", len(attributes)) + b"".join(attributes)


def shared_record():
    # The record written inline once (class name, its ID, its tree), then by its ID.
    record_id = 0x0102030405060708
    inline = struct.pack("<H", INLINE) + text8("TNode") + struct.pack("<Q", record_id) + \
        tree(attribute("v", INTEGER) + struct.pack("<q", 5))
    return tree(attribute("a", OBJECT) + inline,
                attribute("b", OBJECT) + struct.pack("<HQ", REFERENCE, record_id))


GOLDEN = {
    "attributes_empty.bin": tree(),
    "attributes_integer.bin": tree(attribute("n", INTEGER) + struct.pack("<q", 7)),
    "attributes_shared_record.bin": shared_record(),
    "attributes_empty_lists.bin": tree(attribute("i", OBJECT) + struct.pack("<Hi", INTS, 0),
                                       attribute("s", OBJECT) + struct.pack("<Hi", STRINGS, 0)),
    "attributes_borrowed_bytes.bin": tree(attribute("b", OBJECT) + struct.pack("<Hi", BYTES, 3) + b"\1\2\3"),
    # A missing object: a reference without target.
    "attributes_missing_object.bin": tree(attribute("o", OBJECT) + struct.pack("<HQ", REFERENCE, 0)),
}


def main():
    write = "--write" in sys.argv
    folder = [a for a in sys.argv[1:] if a != "--write"][0]
    bad = 0
    for name, expected in GOLDEN.items():
        path = os.path.join(folder, name)
        if write:
            with open(path, "wb") as f:
                f.write(expected)
            continue
        with open(path, "rb") as f:
            if f.read() != expected:
                print("differs: " + name)
                bad = 1
    return bad


if __name__ == "__main__":
    sys.exit(main())
