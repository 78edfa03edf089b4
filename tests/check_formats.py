"""Reads a file built from examples/ as a program of its format would, and
checks what it holds against what its description meant to write, which a
general checking tool such as pngcheck cannot know.

Usage: check_formats.py png FILE ROW...
       check_formats.py zip FILE NAME=CONTENT...
       check_formats.py dns FILE QNAME
       check_formats.py icmp FILE PAYLOAD

ROW is one scanline in hexadecimal, its filter byte first; CONTENT and
PAYLOAD are bytes written with Python's backslash escapes (\\n, \\xff).
Exits 1 with a message on stderr at the first difference.
"""
import codecs
import struct
import sys
import zlib


class Mismatch(Exception):
    pass


def expect(what, got, wanted):
    if got != wanted:
        raise Mismatch(f"{what}: {got!r}, expected {wanted!r}")


def escaped(text):
    return codecs.escape_decode(text.encode())[0]


def png(data, rows):
    rows = [bytes.fromhex(row) for row in rows]
    expect("signature", data[:8], b"\x89PNG\r\n\x1a\n")
    chunks = []
    at = 8
    while at < len(data):
        if at + 12 > len(data):
            raise Mismatch(f"chunk at {at} runs past the end of the file")
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        expect(f"CRC-32 of {kind!r}", crc, zlib.crc32(kind + body))
        chunks.append((kind, body))
        at += 12 + length
    expect("chunk types", [kind for kind, _ in chunks], [b"IHDR", b"IDAT", b"IEND"])
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    expect("bit depth, colour type, interlace", (depth, colour, interlace), (8, 2, 0))
    expect("height", height, len(rows))
    expect("width", width, (len(rows[0]) - 1) // 3)
    stream = zlib.decompressobj()
    pixels = stream.decompress(chunks[1][1])
    if not stream.eof or stream.unused_data:
        raise Mismatch("the IDAT data is not one whole zlib stream")
    expect("scanlines", pixels.hex(), b"".join(rows).hex())


def zip_members(path, members):
    import zipfile

    wanted = {}
    for member in members:
        name, _, content = member.partition("=")
        wanted[name] = escaped(content)
    with zipfile.ZipFile(path) as archive:
        expect("first member whose CRC-32 fails", archive.testzip(), None)
        expect("members", archive.namelist(), list(wanted))
        for info in archive.infolist():
            expect(f"compression of {info.filename}", info.compress_type, zipfile.ZIP_STORED)
            expect(f"content of {info.filename}", archive.read(info), wanted[info.filename])


def dns_query(data, qname):
    import dns.flags
    import dns.message
    import dns.opcode
    import dns.rdataclass
    import dns.rdatatype

    message = dns.message.from_wire(data)
    expect("opcode", dns.opcode.to_text(message.opcode()), "QUERY")
    expect("flags", dns.flags.to_text(message.flags), "RD")
    expect("questions", len(message.question), 1)
    question = message.question[0]
    expect("QNAME", question.name.to_text(), qname)
    expect("QTYPE", dns.rdatatype.to_text(question.rdtype), "A")
    expect("QCLASS", dns.rdataclass.to_text(question.rdclass), "IN")
    expect("records", (len(message.answer), len(message.authority), len(message.additional)),
           (0, 0, 0))
    # Nothing more or less than the query dnspython makes itself.
    made = dns.message.make_query(qname, "A", use_edns=False)
    made.id = message.id
    expect("bytes", data.hex(), made.to_wire().hex())


def internet_sum(data):
    """The ones' complement sum of data as 16-bit big-endian words, the
    last byte of an odd length padded with a zero; 0xffff when the checksum
    stored among them is right."""
    if len(data) % 2:
        data += b"\0"
    total = sum(struct.unpack(f">{len(data) // 2}H", data))
    while total > 0xffff:
        total = (total & 0xffff) + (total >> 16)
    return total


def icmp_echo(data, payload):
    payload = escaped(payload)
    expect("IP version", data[0] >> 4, 4)
    header_length = (data[0] & 0xf) * 4
    expect("IP header length", header_length, 20)
    header = data[:header_length]
    (total,) = struct.unpack(">H", header[2:4])
    expect("IP total length", total, len(data))
    expect("protocol", header[9], 1)
    expect("IP header sum with its checksum", internet_sum(header), 0xffff)
    message = data[header_length:]
    expect("ICMP type and code", tuple(message[:2]), (8, 0))
    expect("ICMP message sum with its checksum", internet_sum(message), 0xffff)
    expect("echo data", message[8:], payload)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    kind, path, wanted = argv[1], argv[2], argv[3:]
    with open(path, "rb") as f:
        data = f.read()
    try:
        if kind == "png":
            png(data, wanted)
        elif kind == "zip":
            zip_members(path, wanted)
        elif kind == "dns":
            dns_query(data, *wanted)
        elif kind == "icmp":
            icmp_echo(data, *wanted)
        else:
            sys.exit(f"unknown format {kind}")
    except Mismatch as e:
        sys.exit(f"{path}: {e}")


if __name__ == "__main__":
    main(sys.argv)
