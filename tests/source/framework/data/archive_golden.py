#!/usr/bin/python3
"""Builds the object-archive golden files from their field layout and checks the stored ones.

Usage: archive_golden.py [--write] FOLDER. Without --write it exits 1 when a stored file differs.
"""
import os
import struct
import sys


def class_name(name):
    data = name.encode() + b"\0"
    return struct.pack("<i", len(data)) + data


def shared_twice():
    # A new class (index 1) and its object (index 2, value 7), then a back-reference to the object.
    return struct.pack("<i", -1) + class_name("TArchivedItem") + struct.pack("<h", 0) + \
        struct.pack("<i", 7) + struct.pack("<i", 2)


def two_shared_one_class():
    # Class 1, object 2 (value 1); then a class back-reference to 1 and object 3 (value 2).
    return struct.pack("<i", -1) + class_name("TArchivedItem") + struct.pack("<h", 0) + \
        struct.pack("<i", 1) + struct.pack("<I", 0x80000001) + struct.pack("<i", 2)


def text8(text):
    data = text.encode() + b"\0"
    return struct.pack("<i", len(data)) + data


def message():
    # A new class (index 1) and its message (index 2): the ID, then one integer attribute (kind 1).
    return struct.pack("<i", -1) + class_name("FMessage") + struct.pack("<h", 0) + \
        text8("PathChanged") + struct.pack("<i", 1) + text8("n") + struct.pack("<H", 1) + \
        struct.pack("<q", 7)


GOLDEN = {
    "archive_shared_twice.bin": shared_twice(),
    "archive_two_shared_one_class.bin": two_shared_one_class(),
    "archive_message.bin": message(),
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
