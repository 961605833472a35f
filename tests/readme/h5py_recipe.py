"""Runs the h5py lines of docs/formats.md, and the h5dump it names, on an HDF5 export of a log that vantrel-replay writes,
so that the documentation cannot drift from the file's layout.

usage: h5py_recipe.py FORMATS.md MAKE-STREAM VANTREL-REPLAY VANTREL-VIEW
"""
import os
import subprocess
import sys
import tempfile

from readme_block import indented_block

NAMES = {"time_us", "ad0_V", "ad1_V", "quad", "d0", "d1", "d2", "d3", "ab_simultaneous"}


def main(readme, make_stream, replay, view):
    snippet = indented_block(readme, "import h5py")
    with tempfile.TemporaryDirectory() as work:
        os.chdir(work)
        subprocess.run([sys.executable, make_stream, "3000", "5", "in.raw"], check=True)
        subprocess.run([replay, "--duration", "134", "in.raw", "log.csv"], check=True)
        subprocess.run([view, "--export", "log.csv", "burst.h5"], check=True)
        lines = open("log.csv", "rb").read().split(b"\r\n")[1:-1]
        scope = {}
        exec(snippet, scope)
        structure = subprocess.run(["h5dump", "-H", "burst.h5"], check=True, capture_output=True, text=True).stdout

    columns, frame = scope["columns"], scope["frame"]
    assert set(columns) == NAMES, sorted(columns)
    assert set(frame.columns) == NAMES, sorted(frame.columns)
    assert scope["source"] == "log.csv" and scope["records"] == len(lines) == len(frame), len(frame)
    assert list(frame["time_us"]) == [int(line.split(b",")[0]) for line in lines], "times"
    assert list(frame["ad1_V"]) == [float(line.split(b",")[2]) for line in lines], "volts of channel 1"
    for name in NAMES:
        assert f'DATASET "{name}"' in structure, (name, structure)
    assert f"( {len(lines)} )" in structure and 'ATTRIBUTE "vantrel_version"' in structure, structure
    print(f"The guide's h5py lines read {len(frame)} records")


if __name__ == "__main__":
    main(*(os.path.abspath(a) for a in sys.argv[1:]))
