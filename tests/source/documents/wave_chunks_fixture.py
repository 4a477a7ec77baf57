#!/usr/bin/env python3
"""Adds chunks to a Wave file the way other programs leave them, and walks a file's chunks.

tag FILE: appends to the Wave file FILE (written by sox) a bext chunk of version 2 with loudness
values, a "umid" chunk of 24 bytes and a private "XPRV" chunk of odd length (5, padded), and fixes the
RIFF size.
layout FILE MASK: writes FILE, a 24-bit stereo WAVE_FORMAT_EXTENSIBLE file with that channel mask
(hexadecimal) whose chunks lie on both sides of "data" as other programs leave them: "fmt " (40
bytes), bext, a foreign chunk of odd size, a cart of 2063 bytes (level reference 0, a tag text with a
NUL), LIST INFO (INAM "Old title", IART, ICMT), data, iXML and a foreign chunk; with a third
argument "cart-after" the cart follows the iXML chunk instead.
walk FILE: prints the file's chunks as JSON: the RIFF size field, the file size, and per chunk its id,
size, the hexadecimal bytes of its data and of its pad byte (empty when its size is even), and the
version and the five loudness fields of a bext chunk. The walk is
strict: a chunk running past the end, or a RIFF size that differs from the file, shows in "error".
"""
import json
import struct
import sys

UMID = bytes(range(0x40, 0x40 + 24))
XPRV = b"\x01\x02\x03\x04\x05"


def chunk(cid, data):
    out = cid + struct.pack("<I", len(data)) + data
    return out + (b"\0" if len(data) & 1 else b"")


def fixed(text, width):
    data = text.encode("utf-8")[:width]
    return data + b"\0" * (width - len(data))


def bext():
    data = fixed("Take one", 256) + fixed("Recorder", 32) + fixed("REF0001", 32)
    data += fixed("2026-12-30", 10) + fixed("10:11:12", 8)
    data += struct.pack("<II", 44100 * 60, 0) + struct.pack("<H", 2)
    data += b"\0" * 64
    # Integrated -23.00 LUFS, range 4.50 LU, true peak -1.05 dBTP, momentary -18.00, short term -20.00.
    data += struct.pack("<5h", -2300, 450, -105, -1800, -2000)
    data += b"\0" * (602 - len(data))
    data += b"A=PCM,F=44100,W=16,M=stereo\r\n"
    return chunk(b"bext", data)


def tag(path):
    with open(path, "rb") as f:
        riff = bytearray(f.read())
    riff += bext() + chunk(b"umid", UMID) + chunk(b"XPRV", XPRV)
    riff[4:8] = struct.pack("<I", len(riff) - 8)
    with open(path, "wb") as f:
        f.write(riff)


def info_list(entries):
    data = b"INFO"
    for key, text in entries:
        data += chunk(key, text.encode("utf-8") + b"\0")
    return chunk(b"LIST", data)


def layout(path, mask, where="cart-before"):
    fmt = struct.pack("<HHIIHHHHI", 0xFFFE, 2, 44100, 44100 * 6, 6, 24, 22, 24, int(mask, 16))
    fmt += struct.pack("<H", 1) + bytes.fromhex("000000001000800000aa00389b71")
    cart = b"0101" + fixed("Cart title", 64) + fixed("Cart artist", 64) + b"\0" * (680 - 132)
    cart += struct.pack("<i", 0) + b"\0" * (2048 - 684)
    cart += b"<T>a\0b</T>\r\nxyz"
    assert len(cart) == 2063
    frames = bytearray()
    for i in range(4410):
        for value in ((i * 1021) % 0x1000000 - 0x800000, (0x7FFFFF - i * 733) % 0x1000000):
            frames += struct.pack("<I", value & 0xFFFFFF)[:3]
    ixml = b'<?xml version="1.0" encoding="UTF-8"?>\n<BWFXML><PROJECT>P</PROJECT></BWFXML>\n'
    before = where != "cart-after"
    body = b"WAVE" + chunk(b"fmt ", fmt) + bext() + chunk(b"XODD", b"odd chunk")
    body += chunk(b"cart", cart) if before else b""
    body += info_list([(b"INAM", "Old title"), (b"IART", "Some artist"), (b"ICMT", "A comment")])
    body += chunk(b"data", bytes(frames)) + chunk(b"iXML", ixml)
    body += (b"" if before else chunk(b"cart", cart)) + chunk(b"XEND", b"end!")
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def walk(path):
    with open(path, "rb") as f:
        data = f.read()
    result = {"riffSize": struct.unpack("<I", data[4:8])[0], "fileSize": len(data), "chunks": [],
              "error": ""}
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        result["error"] = "not a RIFF WAVE file"
    elif result["riffSize"] != len(data) - 8:
        result["error"] = "RIFF size %d, file holds %d" % (result["riffSize"], len(data) - 8)
    pos = 12
    while pos + 8 <= len(data):
        cid = data[pos:pos + 4].decode("latin-1")
        size = struct.unpack("<I", data[pos + 4:pos + 8])[0]
        end = pos + 8 + size
        pad = data[end:end + (size & 1)]
        if end + (size & 1) > len(data):
            result["error"] = "chunk %r runs past the end" % cid
        body = data[pos + 8:end] if cid != "data" else b""
        if cid == "bext" and len(body) >= 422:
            result["bextVersion"] = struct.unpack("<H", body[346:348])[0]
            result["bextLoudness"] = list(struct.unpack("<5h", body[412:422]))
        if cid == "LIST" and body[0:4] == b"INFO":
            result["info"] = {}
            at = 4
            while at + 8 <= len(body):
                key = body[at:at + 4].decode("latin-1")
                length = struct.unpack("<I", body[at + 4:at + 8])[0]
                result["info"][key] = body[at + 8:at + 8 + length].split(b"\0")[0].decode("utf-8")
                at += 8 + length + (length & 1)
        result["chunks"].append({"id": cid, "size": size, "data": body.hex(), "pad": pad.hex()})
        pos = end + (size & 1)
    if pos != len(data) and not result["error"]:
        result["error"] = "%d stray bytes at the end" % (len(data) - pos)
    print(json.dumps(result))


if __name__ == "__main__":
    {"tag": tag, "walk": walk, "layout": layout}[sys.argv[1]](*sys.argv[2:])
