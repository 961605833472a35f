"""Reads an HDF5 export with h5py and holds it to the CSV export of the same range,
value by value, and to the fixed layout that scripts depend on.

usage: check_h5.py EXPORT.h5 EXPORT.csv SOURCE-NAME plain|compressed
"""
import sys

import h5py
import numpy as np

COLUMNS = {  # name: (dtype, units)
    "time_us": ("int64", "us"),
    "ad0_V": ("float64", "V"),
    "ad1_V": ("float64", "V"),
    "quad": ("int64", "counts"),
    "d0": ("uint8", None),
    "d1": ("uint8", None),
    "d2": ("uint8", None),
    "d3": ("uint8", None),
    "ab_simultaneous": ("uint8", None),
}
NOTE = '"AB Simultaneous Change"'


def csv_columns(path):
    """The CSV's data lines split at commas, as plain Python reads them."""
    lines = open(path, "rb").read().decode("cp1252").split("\r\n")
    assert lines[-1] == "", "the CSV ends with CR LF"
    rows = [line.split(",") for line in lines[1:-1]]
    assert all(len(r) in (8, 9) for r in rows), "eight or nine fields"
    assert all(r[8] == NOTE for r in rows if len(r) == 9), "the ninth field"
    return {
        "time_us": [int(r[0]) for r in rows],
        "ad0_V": [float(r[1]) for r in rows],
        "ad1_V": [float(r[2]) for r in rows],
        "quad": [int(r[3]) for r in rows],
        **{f"d{d}": [int(r[4 + d]) for r in rows] for d in range(4)},
        "ab_simultaneous": [int(len(r) == 9) for r in rows],
    }


def main(h5_path, csv_path, source, storage):
    expected = csv_columns(csv_path)
    n = len(expected["time_us"])
    with h5py.File(h5_path, "r") as f:
        assert sorted(f.keys()) == sorted(COLUMNS), sorted(f.keys())
        for name, (dtype, units) in COLUMNS.items():
            d = f[name]
            assert d.shape == (n,), (name, d.shape, n)
            assert d.dtype == np.dtype(dtype), (name, d.dtype)
            # Contiguous, which a reader reads straight into its array; filters need chunks,
            # and chunks a value.
            filtered = storage == "compressed" and n > 0
            assert (d.chunks is not None) == filtered, (name, d.chunks)
            assert d.attrs.get("units") == units, (name, d.attrs.get("units"))
            assert (d.compression == "gzip") == filtered, (name, d.compression)
            assert d.shuffle == filtered, (name, d.shuffle)
            values = d[()].tolist()
            if values != expected[name]:
                bad = next(i for i, (a, b) in enumerate(zip(values, expected[name])) if a != b)
                raise AssertionError(f"{name}[{bad}]: {values[bad]!r} in HDF5, {expected[name][bad]!r} in the CSV")
        a = f.attrs
        assert a["source"] == source, a["source"]
        assert a["records"] == n, (a["records"], n)
        assert a["first_us"] == (expected["time_us"][0] if n else 0), a["first_us"]
        assert a["last_us"] == (expected["time_us"][-1] if n else 0), a["last_us"]
        assert isinstance(a["vantrel_version"], str) and a["vantrel_version"], a["vantrel_version"]
    print(f"{h5_path}: {n} records as in the CSV")


if __name__ == "__main__":
    main(*sys.argv[1:])
