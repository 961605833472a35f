#!/usr/bin/env python3
"""Runs two builds of vantrel-replay (the host's, and a cross-built one through its
emulator) over the same generated streams and fails unless every log is
byte-identical and holds lines beyond the header.

usage: compare_replay_builds.py MAKE_STREAM HOST_REPLAY -- OTHER_REPLAY_COMMAND...
"""
import subprocess
import sys
import tempfile
from pathlib import Path

from host_comparison import arguments, finish, generated_stream

# Each stream, generated from (records, records before the trigger, seed) and cut
# short of a whole record at its end, is replayed with the (duration, chunk, from
# standard input) cases. Small chunks cost a thread hand-off each, which is slow
# under an emulator, so they go over the short stream.
STREAMS = {
    (300_000, 1_000, 1): [("0.1", None, True), ("0.1", "4093", False), ("134", "65536", False)],
    (20_000, 5_000, 7): [("0.1", "13", False), ("134", "4096", True)],
}


def replay(command, duration, chunk, stream, out, stdin=False):
    args = list(command) + ["--duration", duration]
    if chunk:
        args += ["--chunk", chunk]
    args += ["-" if stdin else str(stream), str(out)]
    with open(stream, "rb") as source:
        done = subprocess.run(args, stdin=source if stdin else subprocess.DEVNULL,
                              capture_output=True)
    if done.returncode != 0:
        sys.exit(f"{args}: exit {done.returncode}: {done.stderr.decode(errors='replace')}")
    return out.read_bytes()


def compare(name, host, other):
    if host == other:
        return 0
    at = next((i for i, (a, b) in enumerate(zip(host, other)) if a != b), min(len(host), len(other)))
    print(f"{name}: logs differ at byte {at} (sizes {len(host)} and {len(other)})")
    return 1


def main():
    make_stream, host_replay, other_replay = arguments(__doc__)
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        for (records, pre, seed), cases in STREAMS.items():
            stream = generated_stream(make_stream, tmp, records, pre, seed, b"\x01\x02\x03")
            for duration, chunk, stdin in cases:
                name = f"stream {seed}, --duration {duration}, --chunk {chunk or 'default'}"
                host = replay([host_replay], duration, chunk, stream, tmp / "host.csv", stdin)
                other = replay(other_replay, duration, chunk, stream, tmp / "other.csv", stdin)
                if host.count(b"\r\n") < 2:
                    print(f"{name}: the log holds no data line")
                    failures += 1
                failures += compare(name, host, other)
    return finish(sum(len(c) for c in STREAMS.values()), failures)


if __name__ == "__main__":
    sys.exit(main())
