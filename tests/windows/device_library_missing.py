#!/usr/bin/env python3
"""Runs the cross-built programs (through their emulators) from folders of their own
without the simulated KORVEL.dll: the recorder must end with one line and status 127
when there is no KORVEL.dll beside it (one in the working folder never serves) or
when the one beside it lacks a function, and use a maker's one beside it; the viewer
must answer --version and --summary without any; the window must show the line in a
message box and end with 127.

usage: device_library_missing.py MAKE_STREAM HOST_REPLAY MAKER_DLL PARTIAL_DLL RECORD APP_DIR -- EMULATOR...
       -- scripts/wine-run WINDOW_PREFIX
"""
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path[:0] = [str(here), str(here.parent / "tools")]
from host_comparison import host_log  # noqa: E402
from x_session import XServer  # noqa: E402

LINE = "Cannot load the device library: KORVEL.dll"


def folder_of(tmp, name, programs, dll=None):
    """A folder named name with copies of programs and, when given, dll as KORVEL.dll."""
    folder = tmp / name
    folder.mkdir()
    for program in programs:
        target = folder / Path(program).name
        (shutil.copytree if Path(program).is_dir() else shutil.copy)(program, target)
    if dll:
        shutil.copy(dll, folder / "KORVEL.dll")
    return folder


def run(emulator, program, cwd, *args):
    done = subprocess.run(emulator + [str(program), *args], cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=120)
    return done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")


def main():
    try:
        first, second = sys.argv.index("--"), sys.argv.index("--", sys.argv.index("--") + 1)
        make_stream, host_replay, maker, partial, record, app = sys.argv[1:first]
    except ValueError:
        sys.exit(__doc__)
    emulator, window_emulator = sys.argv[first + 1:second], sys.argv[second + 1:]
    failures = []

    def expect(what, got, wanted):
        if got != wanted:
            print(f"{what}: {got!r}, not {wanted!r}")
            failures.append(what)

    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        _, log = host_log(make_stream, host_replay, tmp, "0.1", 200_000, 1_000, 3, b"")
        # Where anyone may have put a DLL: the working folder.
        work = folder_of(tmp, "work", [], maker)
        alone = folder_of(tmp, "alone", [record])
        status, out, err = run(emulator, alone / "vantrel-record.exe", work, "--list")
        expect("record --list without KORVEL.dll", (status, out, err.startswith(LINE + ": "), err.count("\n")),
               (127, "", True, 1))
        partial_folder = folder_of(tmp, "partial", [record], partial)
        status, out, err = run(emulator, partial_folder / "vantrel-record.exe", work, "--list")
        expect("record --list with a KORVEL.dll that lacks a function", (status, out, err.rstrip("\r\n")),
               (127, "", LINE + " has no QueryDeviceInfo"))
        maker_folder = folder_of(tmp, "maker", [record], maker)
        status, out, err = run(emulator, maker_folder / "vantrel-record.exe", work, "--list")
        expect("record --list with a maker's KORVEL.dll", (status, "Maker DAQ" in out), (0, True))

        # The window programs with everything of theirs but KORVEL.dll.
        view = folder_of(tmp, "view", [p for p in Path(app).iterdir()
                                       if p.suffix == ".exe" or (p.suffix == ".dll" and p.name != "KORVEL.dll")
                                       or p.is_dir() and p.name in ("platforms", "styles")])
        status, out, _ = run(emulator, view / "vantrel-view.exe", work, "--version")
        expect("view --version without KORVEL.dll", (status, out.startswith("vantrel-view ")), (0, True))
        status, out, err = run(emulator, view / "vantrel-view.exe", work, "--summary", "Z:" + str(log).replace("/", "\\"))
        expect("view --summary without KORVEL.dll", (status, '"records":' in out), (0, True))
        # The window's program must start its prefix's server itself, on this display
        # (scripts/wine-session.sh): one that another test's window left must end first.
        subprocess.run(["/usr/lib/wine/wineserver", "-w"], env=dict(os.environ, WINEPREFIX=window_emulator[1]))
        with XServer() as x:
            with x.run(window_emulator + [str(view / "vantrel.exe")], work) as program:
                box = x.window("^Vantrel$", program)
                x.focus(box)
                x.xdotool("key", "Return")
                expect("the window without KORVEL.dll", program.process.wait(timeout=60), 127)
    print(f"{len(failures)} checks failed" if failures else "every program did without the library")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
