#!/usr/bin/env python3
# An independent reading of a VST2 program (.fxp) or bank (.fxb) file with struct: checks the
# big-endian layout (magic "CcnK", byte size 0, format version 1, 56 + 4n bytes per "FxCk" record, a
# bank's 128 zero bytes and its programs from offset 156, nothing left over) and prints what it read
# as JSON, each chunk with its zlib CRC-32. Usage: vst_records.py FILE
import json
import struct
import sys
import zlib


def program(data, at):
    start = at
    magic, size, kind, version, plugin, plugin_version, n = struct.unpack_from(">4si4siiii", data, at)
    assert magic == b"CcnK", magic
    assert size == 0, size
    assert version == 1, version
    name = data[at + 28 : at + 56]
    assert len(name) == 28
    record = {
        "kind": kind.decode("latin-1"),
        "id": plugin,
        "version": plugin_version,
        "count": n,
        "name": name.split(b"\0")[0].decode("latin-1"),
        "nameBytes": len(name.split(b"\0")[0]),
    }
    at += 56
    if kind == b"FxCk":
        record["values"] = list(struct.unpack_from(">%df" % n, data, at))
        at += 4 * n
        assert at - start == 56 + 4 * n
    elif kind == b"FPCh":
        (chunk_size,) = struct.unpack_from(">i", data, at)
        at += 4
        chunk = data[at : at + max(chunk_size, 0)]
        assert len(chunk) == max(chunk_size, 0)
        at += len(chunk)
        record["chunkSize"] = chunk_size
        record["crc"] = zlib.crc32(chunk)
    else:
        raise AssertionError("kind %r" % kind)
    return record, at


def bank(data):
    magic, size, kind, version, plugin, plugin_version, count = struct.unpack_from(">4si4siiii", data, 0)
    assert magic == b"CcnK", magic
    assert size == 0, size
    assert version == 1, version
    assert data[28:156] == bytes(128)
    result = {"kind": kind.decode("latin-1"), "id": plugin, "version": plugin_version, "count": count}
    at = 156
    if kind == b"FxBk":
        result["programs"] = []
        for _ in range(count):
            record, at = program(data, at)
            result["programs"].append(record)
    elif kind == b"FBCh":
        (chunk_size,) = struct.unpack_from(">i", data, at)
        at += 4
        chunk = data[at : at + max(chunk_size, 0)]
        assert len(chunk) == max(chunk_size, 0)
        at += len(chunk)
        result["chunkSize"] = chunk_size
        result["crc"] = zlib.crc32(chunk)
    else:
        raise AssertionError("kind %r" % kind)
    return result, at


def main():
    data = open(sys.argv[1], "rb").read()
    kind = data[8:12]
    if kind in (b"FxBk", b"FBCh"):
        result, at = bank(data)
    else:
        result, at = program(data, 0)
    assert at == len(data), "%d bytes left over" % (len(data) - at)
    print(json.dumps(result))


main()
