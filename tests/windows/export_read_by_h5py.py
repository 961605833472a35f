#!/usr/bin/env python3
"""Has the cross-built viewer (through its emulator) export a log that the host build's
vantrel-replay wrote, as HDF5, whole and a range with deflate, and fails unless h5py
here reads every value of the log's lines back, in the fixed layout.

usage: export_read_by_h5py.py MAKE_STREAM HOST_REPLAY -- VIEW_COMMAND...
"""
import subprocess
import sys
import tempfile
from pathlib import Path

tests = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(tests / "tools"), str(tests / "export")]
from check_h5 import main as check_h5  # noqa: E402
from host_comparison import arguments, host_log  # noqa: E402


def export(view, log, out, *options):
    done = subprocess.run(view + ["--export", str(log), str(out), *options], stdin=subprocess.DEVNULL,
                          capture_output=True)
    if done.returncode != 0:
        sys.exit(f"{out.name}: exit {done.returncode}: {done.stderr.decode(errors='replace')}")


def main():
    make_stream, host_replay, view = arguments(__doc__)
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        # Its time counter starts at random and the encoder now and then changes A and B
        # at once, the log's ninth field.
        _, log = host_log(make_stream, host_replay, tmp, "134", 300_000, 1_000, 5, b"")
        export(view, log, tmp / "whole.h5")
        check_h5(str(tmp / "whole.h5"), str(log), log.name, "plain")

        # A range: the CSV export of it must be the log's lines in it, and the HDF5 export
        # of it must hold them.
        header, *lines = log.read_bytes().split(b"\r\n")[:-1]
        times = [int(line.split(b",", 1)[0]) for line in lines]
        first, last = times[2_000], times[150_000]
        expected = b"".join(line + b"\r\n" for line, t in zip(lines, times) if first <= t <= last)
        bounds = ["--from", f"{first / 1e6:.6f}", "--to", f"{last / 1e6:.6f}"]
        export(view, log, tmp / "range.csv", *bounds)
        export(view, log, tmp / "range.h5", *bounds, "--compress")
        if (tmp / "range.csv").read_bytes() != header + b"\r\n" + expected:
            sys.exit("the CSV export of the range is not the log's lines in it")
        check_h5(str(tmp / "range.h5"), str(tmp / "range.csv"), log.name, "compressed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
