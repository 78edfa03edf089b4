"""A sample suite: the record reader and writer against descriptions of
record files kept beside it. pytest.ini turns the bytesmith plugin on."""

import pytest

import records
from bytesmith.testing import assert_bytes_match

RECORDS = [(1, b"Ada"), (2, (1815).to_bytes(2, "big"))]


def test_reads_the_records(bsm):
    assert records.read(bsm("records.bsm")) == RECORDS


def test_writes_the_records():
    assert_bytes_match(records.write(RECORDS), "records.bsm")


def test_refuses_a_file_of_fewer_records_than_its_count(bsm):
    with pytest.raises(ValueError, match="truncated"):
        records.read(bsm("short.bsm"))


def test_refuses_a_changed_byte(bsm):
    data = bytearray(bsm("records.bsm"))
    data[7] ^= 0x40
    with pytest.raises(ValueError, match="CRC"):
        records.read(bytes(data))
