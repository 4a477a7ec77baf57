#!/usr/bin/python3
"""Decodes what the LAN messenger sent over one connection, from the wire layout alone.

Usage: lan_message_reader.py FILE... Prints, per file, "receiver=NAME", "id=ID" and one
"NAME=KIND:VALUE" line per attribute (KIND int, float, str or object), then "end" when the bytes
ended exactly after the message; "bad: REASON" otherwise. Every integer is big-endian.
"""
import struct
import sys

INTEGER, OBJECT, FLOAT, STRING = 0x1, 0x2, 0x4, 0x8
KIND_MASK, BORROWED = 0x30F, 0x0400
NEW_CLASS, CLASS_REFERENCE = -1, 0x80000000


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, fmt):
        values = struct.unpack_from(">" + fmt, self.data, self.at)
        self.at += struct.calcsize(">" + fmt)
        return values[0]

    def text(self):
        # The archive text form: the byte count, then 8-bit characters and a 0, or UTF-8, a 0 and
        # the marker EF BB BF.
        count = self.take("i")
        if count <= 0:
            return ""
        raw = self.data[self.at:self.at + count]
        if len(raw) != count:
            raise ValueError("text cut short")
        self.at += count
        if raw.endswith(b"\0\xef\xbb\xbf"):
            return raw[:-4].decode("utf-8")
        if not raw.endswith(b"\0"):
            raise ValueError("text without its terminator")
        return raw[:-1].decode("latin-1")

    def object(self, classes):
        marker = self.take("i")
        if marker == NEW_CLASS:
            name = self.text()
            self.take("h")
            classes.append(name)
        elif marker & CLASS_REFERENCE or marker < 0:
            name = classes[(marker & 0x7FFFFFFF) - 1] if (marker & 0x7FFFFFFF) <= len(classes) else "?"
        else:
            return "reference %d" % marker
        if name == "CmString":
            return self.text()
        return name


def decode(path):
    with open(path, "rb") as f:
        reader = Reader(f.read())
    lines = ["receiver=" + reader.text()]
    reserved = reader.take("i")
    if reserved != 0:
        return lines + ["bad: reserved %d" % reserved]
    lines.append("id=" + reader.text())
    classes = []
    for _ in range(reader.take("i")):
        name = reader.text()
        flags = reader.take("H")
        kind = flags & KIND_MASK & ~BORROWED
        if kind == INTEGER:
            lines.append("%s=int:%d" % (name, reader.take("q")))
        elif kind == FLOAT:
            lines.append("%s=float:%r" % (name, reader.take("d")))
        elif kind == STRING:
            lines.append("%s=str:%s" % (name, reader.object(classes)))
        elif kind == OBJECT:
            lines.append("%s=object:%s" % (name, reader.object(classes)))
        else:
            return lines + ["bad: kind %#x" % kind]
    lines.append("end" if reader.at == len(reader.data) else "bad: %d bytes left" % (len(reader.data) - reader.at))
    return lines


def main():
    for path in sys.argv[1:]:
        try:
            print("\n".join(decode(path)))
        except (ValueError, struct.error, UnicodeDecodeError) as error:
            print("bad: %s" % error)
    return 0


if __name__ == "__main__":
    sys.exit(main())
