"""What the comparisons of a cross build's tools with the host build share: their
command line, the generated streams and the closing line."""
import subprocess
import sys
from pathlib import Path


def arguments(doc):
    """MAKE_STREAM HOST_REPLAY -- COMMAND...: the generator, the host's replay tool and
    the cross-built tool's command (its emulator first)."""
    if len(sys.argv) < 5 or sys.argv[3] != "--":
        sys.exit(doc)
    return sys.argv[1], sys.argv[2], sys.argv[4:]


def generated_stream(make_stream, folder: Path, records, pre, seed, tail: bytes):
    """A stream of RECORDS records with D2 rising after PRE, then TAIL (a cut record)."""
    stream = folder / f"stream-{seed}.raw"
    subprocess.run([sys.executable, make_stream, str(records), str(pre), str(stream), str(seed)], check=True)
    with open(stream, "ab") as out:
        out.write(tail)
    return stream


def host_log(make_stream, host_replay, folder: Path, duration, records, pre, seed, tail: bytes):
    """A generated stream (as generated_stream) and the log the host's replay tool writes
    for it with DURATION."""
    stream = generated_stream(make_stream, folder, records, pre, seed, tail)
    log = folder / f"host-{seed}.csv"
    subprocess.run([host_replay, "--duration", duration, str(stream), str(log)], check=True)
    return stream, log


def finish(cases, failures):
    print(f"{cases - failures} passed, {failures} failed")
    return 1 if failures else 0
