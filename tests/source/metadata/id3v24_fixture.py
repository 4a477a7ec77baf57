#!/usr/bin/env python3
"""An ID3v2.4 tag made by mutagen and the judge of the ID3v2.3 tag the meta-data editor makes of it.

tag FILE: writes an ID3v2.4 tag with UTF-8 texts (TIT2 "Old title", TPE1, two genres in TCON, TRCK,
TDRC "2024-05-06T07:08", a TXXX "Mood") and an APIC picture in front of the MP3 file FILE.
judge FILE ORIGINAL: checks what mutagen and a walk of the frames find in FILE's tag after the title
was changed to "New title", and that the audio behind it and the picture's bytes equal those of
ORIGINAL (the file as "tag" left it); prints "as expected", else what it found.
tag-undated FILE: writes, byte by byte, an ID3v2.4 tag holding TIT2 "Old title", a TDRC "junk" that
starts with no year and an empty TDOR in front of FILE.
judge-undated FILE: checks that mutagen reads an ID3v2.3 tag with the new title, no TDRC or TDOR, and
the time stamp's text kept in TXXX:TDRC; prints "as expected", else what it found.
"""
import hashlib
import sys

import mutagen.id3 as m

PICTURE = bytes(range(256)) * 4


def tag(path):
    t = m.ID3()
    t.add(m.TIT2(encoding=3, text="Old title"))
    t.add(m.TPE1(encoding=3, text="S\u00e4ngerin \u2713"))
    t.add(m.TCON(encoding=3, text=["Rock", "Pop"]))
    t.add(m.TRCK(encoding=3, text="3/12"))
    t.add(m.TDRC(encoding=3, text="2024-05-06T07:08"))
    t.add(m.TXXX(encoding=3, desc="Mood", text="Ruhig \u00fc"))
    t.add(m.APIC(encoding=3, mime="image/png", type=3, desc="C\u00f6ver", data=PICTURE))
    t.save(path, v2_version=4)


def tag_size(data):
    return 10 + (data[6] << 21 | data[7] << 14 | data[8] << 7 | data[9])


EXPECTED = [
    "version (2, 3, 0)",
    "bad []",
    "TIT2 ['New title']",
    "TPE1 ['S\u00e4ngerin \u2713']",
    "TCON ['Rock/Pop']",
    "TRCK ['3/12']",
    "TYER ['2024']",
    "TDAT ['0605']",
    "TIME ['0708']",
    "TDRC False",
    "TXXX ['Ruhig \u00fc']",
    "picture True C\u00f6ver",
    "audio True",
]


def judge(path, original):
    t = m.ID3(path, translate=False)
    found = ["version %s" % (t.version,)]
    data = open(path, "rb").read()
    end = tag_size(data)
    at, bad = 10, []
    # Frame sizes as ID3v2.3 writes them (plain big-endian), encodings 0 and 1 only.
    while at + 10 <= end and data[at] != 0:
        fid = data[at:at + 4].decode("latin-1")
        n = int.from_bytes(data[at + 4:at + 8], "big")
        if at + 10 + n > end:
            bad.append("size " + fid)
            break
        body = data[at + 10:at + 10 + n]
        if (fid[0] == "T" or fid in ("COMM", "USLT", "APIC")) and body and body[0] not in (0, 1):
            bad.append("encoding %s %d" % (fid, body[0]))
        at += 10 + n
    found.append("bad %s" % bad)
    for fid in ("TIT2", "TPE1", "TCON", "TRCK", "TYER", "TDAT", "TIME"):
        found.append("%s %s" % (fid, t[fid].text if fid in t else None))
    found.append("TDRC %s" % ("TDRC" in t))
    found.append("TXXX %s" % (t["TXXX:Mood"].text if "TXXX:Mood" in t else None))
    pictures = t.getall("APIC")
    found.append("picture %s %s" % (bool(pictures) and hashlib.md5(pictures[0].data).digest() ==
                                    hashlib.md5(PICTURE).digest(), pictures[0].desc if pictures else None))
    before = open(original, "rb").read()
    found.append("audio %s" % (data[end:] == before[tag_size(before):]))
    print("as expected" if found == EXPECTED else "\n".join(found))


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def tag_undated(path):
    frames = b""
    for fid, body in ((b"TIT2", b"\x00Old title"), (b"TDRC", b"\x00junk"), (b"TDOR", b"\x00")):
        frames += fid + syncsafe(len(body)) + b"\x00\x00" + body
    frames += bytes(64)
    audio = open(path, "rb").read()
    with open(path, "wb") as out:
        out.write(b"ID3\x04\x00\x00" + syncsafe(len(frames)) + frames + audio)


EXPECTED_UNDATED = [
    "version (2, 3, 0)",
    "TIT2 ['New title']",
    "TDRC False",
    "TDOR False",
    "TXXX:TDRC ['junk']",
]


def judge_undated(path):
    t = m.ID3(path, translate=False)
    found = ["version %s" % (t.version,), "TIT2 %s" % (t["TIT2"].text if "TIT2" in t else None)]
    found.append("TDRC %s" % ("TDRC" in t))
    found.append("TDOR %s" % ("TDOR" in t))
    found.append("TXXX:TDRC %s" % (t["TXXX:TDRC"].text if "TXXX:TDRC" in t else None))
    print("as expected" if found == EXPECTED_UNDATED else "\n".join(found))


if __name__ == "__main__":
    if sys.argv[1] == "tag":
        tag(sys.argv[2])
    elif sys.argv[1] == "tag-undated":
        tag_undated(sys.argv[2])
    elif sys.argv[1] == "judge-undated":
        judge_undated(sys.argv[2])
    else:
        judge(sys.argv[2], sys.argv[3])
