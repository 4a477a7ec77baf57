#!/usr/bin/env python3
"""An independent reader and writer of ID3v2 tags (mutagen) for the ID3 codec's tests.

read FILE: prints the tag at the start of FILE as JSON: the version and one object per frame.
write FILE VERSION PNG JPEG: writes a tag of version 3 or 4 with padding (and the PNG and JPEG files
as pictures) in front of a few audio-like bytes.
"""
import json
import sys

from mutagen.id3 import (APIC, COMM, ID3, POPM, TALB, TIT2, TPE1, TXXX, USLT, WOAR, WXXX)


def read(path):
    tags = ID3(path)
    frames = []
    for frame in tags.values():
        entry = {"id": frame.FrameID}
        if frame.FrameID in ("TXXX", "WXXX", "COMM", "USLT", "APIC"):
            entry["desc"] = frame.desc
        if frame.FrameID in ("COMM", "USLT"):
            entry["lang"] = frame.lang
            entry["text"] = frame.text if isinstance(frame.text, str) else "\n".join(frame.text)
        elif frame.FrameID == "APIC":
            entry["mime"] = frame.mime
            entry["type"] = int(frame.type)
            entry["size"] = len(frame.data)
        elif frame.FrameID == "POPM":
            entry["rating"] = frame.rating
        elif frame.FrameID.startswith("W"):
            entry["url"] = frame.url
        else:
            entry["text"] = "/".join(str(t) for t in frame.text)
        frames.append(entry)
    print(json.dumps({"version": list(tags.version), "frames": frames}))


def write(path, version, png, jpeg):
    encoding = 1 if version == 3 else 3
    tags = ID3()
    tags.add(TIT2(encoding=encoding, text="Caf\u00e9 title"))
    tags.add(TPE1(encoding=encoding, text="Artist"))
    tags.add(TALB(encoding=encoding, text="Album \u00ff\u0101"))
    tags.add(TXXX(encoding=encoding, desc="mood", text="calm"))
    tags.add(COMM(encoding=encoding, lang="eng", desc="", text="Main comment"))
    tags.add(COMM(encoding=encoding, lang="deu", desc="other", text="Second"))
    tags.add(USLT(encoding=encoding, lang="eng", desc="", text="line one\nline two"))
    tags.add(WOAR(url="http://artist.example"))
    tags.add(WXXX(encoding=encoding, desc="site", url="http://site.example"))
    tags.add(POPM(email="", rating=178, count=0))
    with open(png, "rb") as f:
        tags.add(APIC(encoding=encoding, mime="image/png", type=3, desc="front", data=f.read()))
    with open(jpeg, "rb") as f:
        tags.add(APIC(encoding=encoding, mime="image/jpeg", type=4, desc="back", data=f.read()))
    with open(path, "wb") as f:
        f.write(b"\xff\xfb\x90\x00" * 16)
    tags.save(path, v2_version=version, padding=lambda info: 100)


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read(sys.argv[2])
    else:
        write(sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5])
