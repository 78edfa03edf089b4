"""Reads and writes record files: the code this sample suite tests.

A record file is the magic REC1, the number of records as a big-endian
16-bit count, the records, each a type byte, the length of its payload as
a big-endian 16-bit count and the payload, and last a big-endian CRC-32 of
all the bytes before it.
"""

import struct
import zlib


def write(records):
    """The file of a list of (type, payload) pairs."""
    out = b"REC1" + struct.pack(">H", len(records))
    for kind, payload in records:
        out += struct.pack(">BH", kind, len(payload)) + payload
    return out + struct.pack(">I", zlib.crc32(out))


def read(data):
    """The list of (type, payload) pairs of a file; ValueError when it is not one."""
    if data[:4] != b"REC1" or len(data) < 10:
        raise ValueError("not a record file")
    if struct.unpack(">I", data[-4:])[0] != zlib.crc32(data[:-4]):
        raise ValueError("bad CRC-32")
    (count,) = struct.unpack(">H", data[4:6])
    records, at = [], 6
    for _ in range(count):
        if at + 3 > len(data) - 4:
            raise ValueError("truncated record")
        kind, length = struct.unpack(">BH", data[at : at + 3])
        records.append((kind, data[at + 3 : at + 3 + length]))
        at += 3 + length
    if at != len(data) - 4 or len(records[-1][1]) != length:
        raise ValueError("records and count disagree")
    return records
