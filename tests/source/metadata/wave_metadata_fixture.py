#!/usr/bin/env python3
"""Tags a Wave file the way other programs do, for the meta-data editor's loading tests.

tag FILE: appends an INFO list, a bext chunk (version 2 with loudness), iXML and cart to the Wave file
FILE (written by sox), then has mutagen add an ID3v2.3 tag. The cart chunk, which neither exiftool nor
mutagen reads, is laid out here by its standard (AES46).
id3 FILE: prints the ID3 frames mutagen reads from FILE as JSON (id, description, text).
"""
import json
import struct
import sys

from mutagen.id3 import COMM, TALB, TIT2, TPE1, TXXX
from mutagen.wave import WAVE


def chunk(cid, data):
    out = cid + struct.pack("<I", len(data)) + data
    return out + (b"\0" if len(data) & 1 else b"")


def fixed(text, width):
    data = text.encode("utf-8")[:width]
    return data + b"\0" * (width - len(data))


def info():
    entries = [(b"INAM", "Tagged take"), (b"IART", "Ärtist"), (b"ICMT", "A comment"),
               (b"IDIT", "Wed Dec 30 10:11:12 2026"), (b"ICRD", "2026-12-30")]
    data = b"INFO"
    for cid, text in entries:
        data += chunk(cid, text.encode("utf-8") + b"\0")
    return chunk(b"LIST", data)


def bext():
    data = fixed("Take one", 256) + fixed("Recorder", 32)
    data += fixed("DEABC123456789010111212345678901", 32)
    data += fixed("2026-12-30", 10) + fixed("10:11:12", 8)
    data += struct.pack("<II", 48000 * 3600, 0) + struct.pack("<H", 2)
    data += bytes(range(1, 33)) + b"\0" * 32
    data += struct.pack("<5h", -2300, 450, -105, -1800, -2000)
    data += b"\0" * (602 - len(data))
    data += b"A=PCM,F=48000,W=16,M=mono\r\n"
    return chunk(b"bext", data)


def ixml():
    text = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BWFXML>\r\n<PROJECT>Project</PROJECT>\r\n"
            "<USER>user line</USER>\r\n</BWFXML>\r\n")
    return chunk(b"iXML", text.encode("utf-8"))


def cart():
    data = fixed("0101", 4) + fixed("Cart title", 64) + fixed("Cart artist", 64) + fixed("CUT1", 64)
    data += fixed("Client", 64) + fixed("Category", 64) + fixed("Class", 64) + fixed("Out cue", 64)
    data += fixed("2026-01-02", 10) + fixed("03:04:05", 8) + fixed("2027-06-07", 10)
    data += fixed("08:09:10", 8) + fixed("Producer", 64) + fixed("1.0", 64) + fixed("User", 64)
    data += struct.pack("<I", 32768)
    data += b"\0" * (1024 - len(data)) + fixed("http://example.org/cart", 1024)
    return chunk(b"cart", data + b"Tag text")


def tag(path):
    with open(path, "rb") as f:
        riff = bytearray(f.read())
    riff += info() + bext() + ixml() + cart()
    riff[4:8] = struct.pack("<I", len(riff) - 8)
    with open(path, "wb") as f:
        f.write(riff)
    audio = WAVE(path)
    audio.add_tags()
    audio.tags.add(TIT2(encoding=1, text="ID3 title"))
    audio.tags.add(TPE1(encoding=1, text="ID3 artist"))
    audio.tags.add(TALB(encoding=1, text="ID3 album"))
    audio.tags.add(COMM(encoding=1, lang="eng", desc="", text="Main comment"))
    audio.tags.add(TXXX(encoding=1, desc="Mood", text="Calm"))
    audio.save(v2_version=3)


def id3(path):
    frames = []
    for frame in WAVE(path).tags.values():
        text = frame.text if isinstance(frame.text, str) else "/".join(str(t) for t in frame.text)
        frames.append({"id": frame.FrameID, "desc": getattr(frame, "desc", ""), "text": text})
    print(json.dumps(frames))


if __name__ == "__main__":
    {"tag": tag, "id3": id3}[sys.argv[1]](sys.argv[2])
