#!/usr/bin/env python3
"""Runs the cross-built recorder and viewer (through their emulator) on folders and
logs named as labs name them (umlauts, µ, Japanese, a path past 260 characters), and
fails unless every log and export is byte-identical to what the host build's
vantrel-replay writes, every summary is the one of the same log under a plain name,
and every path the programs print is the user's own, with backslashes.

usage: names_match_linux.py MAKE_STREAM HOST_REPLAY RECORD VIEW -- EMULATOR...
"""
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

tests = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(tests / "tools"), str(tests / "export")]
from check_h5 import main as check_h5  # noqa: E402
from host_comparison import host_log  # noqa: E402

DURATION = "0.1"
LOG_NAME = "Messung \u00B5 \u6E2C\u5B9A.csv"
# One folder name of 90 characters, three deep under the working folder: past 260.
LONG = "Sehr langer Ordnername f\u00FCr die Logs \u00C4\u00D6\u00DC \u6E2C\u5B9A"
LONG = (LONG + " ") * (90 // (len(LONG) + 1)) + "x" * (90 % (len(LONG) + 1))


def windows(path: Path):
    """The path as a Windows program names it: wine's drive Z: is the root."""
    return "Z:" + str(path).replace("/", "\\")


class Programs:
    def __init__(self, emulator, record, view, env):
        self.emulator, self.record, self.view, self.env = emulator, record, view, env

    def run(self, program, cwd, *args):
        return subprocess.run(self.emulator + [program, *args], cwd=cwd, env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=180)


def check(failures, what, condition, detail=""):
    if not condition:
        print(f"{what}: {detail}")
        failures.append(what)
    return condition


def recorded(programs, failures, cwd, output_dir, shown_dir, expected):
    """Records into output_dir (as typed); the log, when the recorder printed its path."""
    done = programs.run(programs.record, cwd, "--duration", DURATION, "--output-dir", output_dir, "--quiet")
    stderr = done.stderr.decode(errors="replace")
    if not check(failures, f"record into {output_dir}", done.returncode == 0, f"exit {done.returncode}: {stderr}"):
        return None
    printed = done.stdout.decode("utf-8").rstrip("\r\n")
    if not check(failures, f"record into {output_dir}: path", printed.startswith(shown_dir + "\\Log "), printed):
        return None
    log = cwd / Path(printed.replace("\\", "/").removeprefix("Z:"))
    check(failures, f"record into {output_dir}: log", log.read_bytes() == expected.read_bytes(),
          "differs from the replay's")
    return log


def viewed(programs, failures, cwd, log, plain_summary, expected):
    """--summary and both exports of log, named relative to cwd."""
    name = os.path.relpath(log, cwd).replace("/", "\\")
    summary = programs.run(programs.view, cwd, "--summary", name)
    check(failures, f"summary of {name}", summary.returncode == 0 and summary.stdout == plain_summary,
          f"exit {summary.returncode}: {summary.stderr.decode(errors='replace')}")
    csv, h5 = log.parent / "Export \u00B5.csv", log.parent / "Export \u00B5.h5"
    for out in (csv, h5):
        done = programs.run(programs.view, cwd, "--export", name, windows(out))
        check(failures, f"export of {name} to {out.name}", done.returncode == 0,
              f"exit {done.returncode}: {done.stderr.decode(errors='replace')}")
    check(failures, f"CSV export of {name}", csv.exists() and csv.read_bytes() == expected.read_bytes(),
          "differs from the log")
    if h5.exists():
        check_h5(str(h5), str(expected), log.name, "plain")


def main():
    if len(sys.argv) < 7 or sys.argv[5] != "--":
        sys.exit(__doc__)
    make_stream, host_replay, record, view, emulator = *sys.argv[1:5], sys.argv[6:]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        stream, expected = host_log(make_stream, host_replay, tmp, DURATION, 300_000, 2_000, 7, b"\x01")
        scenario = tmp / "scenario"
        scenario.write_text(f"stream = {stream}\npace = fast\nchunk = 65536\n")
        programs = Programs(emulator, record, view, dict(os.environ, KORVEL_SIM_SCENARIO=str(scenario)))
        work = tmp / "Messungen \u00B5" / "\u6E2C\u5B9A Daten"
        folder, long = work / "Pr\u00FCfstand \u00C4", work / LONG / LONG / LONG
        folder.mkdir(parents=True)
        long.mkdir(parents=True)
        plain = programs.run(view, tmp, "--summary", windows(expected))
        if plain.returncode != 0:
            sys.exit(f"summary of the plain log: exit {plain.returncode}: {plain.stderr.decode(errors='replace')}")
        # Relative to the working folder as typed, and a full path with "/" as typed.
        for output_dir, shown_dir, target in [("Pr\u00FCfstand \u00C4", "Pr\u00FCfstand \u00C4", folder),
                                              (windows(long).replace("\\", "/"), windows(long), long)]:
            log = recorded(programs, failures, work, output_dir, shown_dir, expected)
            if log is None:
                continue
            named = target / LOG_NAME
            shutil.move(log, named)
            viewed(programs, failures, work, named, plain.stdout, expected)
    print(f"{len(failures)} checks failed" if failures else "every name came through")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
