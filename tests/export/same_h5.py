"""Holds HDF5 exports to the exports of the same range written in one part: the same
datasets with the same types, layout, filters, attributes and values.

usage: same_h5.py EXPECTED.h5 ACTUAL.h5 [EXPECTED.h5 ACTUAL.h5 ...]
"""
import sys

import h5py
import numpy as np


def layout(d):
    return (d.dtype, d.shape, d.chunks, d.compression, d.compression_opts, d.shuffle, dict(d.attrs))


def same(expected_path, actual_path):
    with h5py.File(expected_path, "r") as e, h5py.File(actual_path, "r") as a:
        assert sorted(e.keys()) == sorted(a.keys()), (sorted(e.keys()), sorted(a.keys()))
        assert dict(e.attrs) == dict(a.attrs), (dict(e.attrs), dict(a.attrs))
        for name in e:
            assert layout(e[name]) == layout(a[name]), (name, layout(e[name]), layout(a[name]))
            ev, av = e[name][()], a[name][()]
            if not np.array_equal(ev, av):
                bad = int(np.flatnonzero(ev != av)[0])
                raise AssertionError(f"{actual_path}: {name}[{bad}] is {av[bad]!r}, {ev[bad]!r} in {expected_path}")


def main(paths):
    assert paths and len(paths) % 2 == 0, "pairs of files"
    for expected, actual in zip(paths[::2], paths[1::2]):
        same(expected, actual)
    print(f"{len(paths) // 2} exports as in one part")


if __name__ == "__main__":
    main(sys.argv[1:])
