"""Runs the pandas line of docs/formats.md on a log that vantrel-replay writes, so that the
documentation cannot drift from what the log holds.

usage: pandas_line.py FORMATS.md VANTREL-REPLAY
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import warnings

from readme_block import indented_block

NAMES = ["µs", "A/D 0", "A/D 1", "Quad", "D0", "D1", "D2", "D3", "Note"]
GRAY = [0b00, 0b01, 0b11, 0b10]  # A leads B: the count goes up


def stream(records):
    """Raw records that trigger on the second one; every seventh step is a double
    step, so A and B change together. Returns the bytes and the logged lines'
    (counts, note) pairs."""
    raw, logged, phase = bytearray(), [], 0
    for i in range(records):
        step = 2 if i % 7 == 6 else 1
        phase = (phase + step) % 4
        digital = GRAY[phase] | (0b100 if i >= 1 else 0)
        adc0, adc1 = (i * 331) % 65536, (i * 977) % 65536
        raw += struct.pack("<HHI", adc0, adc1, ((1000 + i) << 5) | (digital << 1))
        if i >= 1:
            logged.append((adc0, adc1, step == 2))
    return bytes(raw), logged


def late_notes_stream(records, first_double):
    """Raw records that trigger on the second one and step the encoder by one,
    by two (A and B together) only from first_double on, every 1000th record:
    a long log whose ninth field is empty for its first million lines."""
    raw, phase = bytearray(), 0
    for i in range(records):
        step = 2 if i >= first_double and i % 1000 == 0 else 1
        phase = (phase + step) % 4
        raw += struct.pack("<HHI", 0, 0, ((1000 + i) << 5) | ((GRAY[phase] | (0b100 if i >= 1 else 0)) << 1))
    return bytes(raw)


def check_no_dtype_warning(snippet, replay, log_name):
    """Without the ninth field's type pandas guesses it per block of a long log and
    warns that the blocks disagree."""
    with tempfile.TemporaryDirectory() as work:
        os.chdir(work)
        open("in.raw", "wb").write(late_notes_stream(1_300_000, 1_100_000))
        subprocess.run([replay, "--duration", "134", "in.raw", log_name], check=True)
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            scope = {}
            exec(snippet, scope)
        log = scope["log"]
    assert not caught, [str(w.message) for w in caught]
    assert len(log) == 1_299_999, len(log)
    assert (log["Note"] == "AB Simultaneous Change").sum() == 200, "the late notes"


def main(readme, replay):
    snippet = indented_block(readme, "import pandas as pd")
    log_name = re.search(r'read_csv\("([^"]+)"', snippet).group(1)
    raw, logged = stream(300)
    with tempfile.TemporaryDirectory() as work:
        os.chdir(work)
        open("in.raw", "wb").write(raw)
        subprocess.run([replay, "--duration", "134", "in.raw", log_name], check=True)
        scope = {}
        exec(snippet, scope)
        log = scope["log"]

    assert list(log.columns) == NAMES, list(log.columns)
    assert len(log) == len(logged), (len(log), len(logged))
    assert list(log["µs"]) == list(range(len(logged))), "times"
    assert [round(v * 65536) for v in log["A/D 0"]] == [a for a, _, _ in logged], "volts of channel 0"
    assert [round(v * 65536) for v in log["A/D 1"]] == [b for _, b, _ in logged], "volts of channel 1"
    notes = [n == "AB Simultaneous Change" for n in log["Note"]]
    assert notes == [double for _, _, double in logged], "the ninth field"
    assert log["Note"].isna().sum() == notes.count(False), "lines without a ninth field"
    assert sum(notes) > 10
    check_no_dtype_warning(snippet, replay, log_name)
    print(f"The guide's pandas line read {len(log)} lines, {sum(notes)} with the ninth field, and a long log without a warning")


if __name__ == "__main__":
    main(*(os.path.abspath(a) for a in sys.argv[1:]))
