#!/usr/bin/env python3
"""Starts the cross-built window (through its emulator) on a virtual X server of its
own, with the simulated KORVEL.dll playing a generated stream, types a duration and
presses Alt+A as a user would, closes the window once the burst is written, and fails
unless the program ended well and its log is byte-identical to what the host build's
vantrel-replay writes for that stream. The working folder and the log folder that the
window remembers have names that the system's code page cannot hold.

usage: window_matches_replay.py MAKE_STREAM HOST_REPLAY -- WINDOW_COMMAND...
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))
from host_comparison import arguments, finish, host_log  # noqa: E402
from x_session import XServer, wait_for  # noqa: E402

DURATION = "0.1"


def remember_log_folder(window_command, folder):
    """Sets the log folder that the window remembers (None: none), as its folder dialog
    would, in the wine prefix of window_command (scripts/wine-run PREFIX PROGRAM)."""
    wine_run, prefix = window_command[0], window_command[1]
    key = r"HKCU\Software\Vantrel\Vantrel\main"
    change = ["add", key, "/v", "logFolder", "/d", folder, "/f"] if folder else ["delete", key, "/v", "logFolder", "/f"]
    subprocess.run([wine_run, prefix, "reg", *change], capture_output=True, check=folder is not None)
    # The window's program must start the prefix's server itself (scripts/wine-session.sh).
    subprocess.run(["/usr/lib/wine/wineserver", "-w"], env=dict(os.environ, WINEPREFIX=prefix))


def burst(x, window_command, work, logs, size):
    """Runs one burst in the window, started in work, and closes it; returns the exit
    status and the logs."""
    with x.run(window_command, work) as program:
        window = x.window("^Vantrel$", program)
        x.focus(window)
        # The entry has the focus with its text selected: typing replaces it.
        x.xdotool("type", "--delay", "50", DURATION)
        x.xdotool("key", "alt+a")
        wait_for("whole log", lambda: [p for p in logs.glob("Log *.csv") if p.stat().st_size >= size], 120)
        # The burst view opened beside the window at Arm; the program ends with both closed.
        x.close(x.window("Burst view$", program))
        x.close(window)
        return program.process.wait(timeout=120), sorted(logs.glob("Log *.csv"))


def main():
    make_stream, host_replay, window_command = arguments(__doc__)
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        stream, expected = host_log(make_stream, host_replay, tmp, DURATION, 300_000, 20_000, 11, b"\x01\x02\x03")
        scenario, work = tmp / "scenario", tmp / "Messungen \u00B5" / "\u6E2C\u5B9A Daten"
        logs = work / "Pr\u00FCfstand \u00C4"
        scenario.write_text(f"stream = {stream}\npace = fast\nchunk = 65536\n")
        logs.mkdir(parents=True)
        remember_log_folder(window_command, "Z:" + str(logs).replace("/", "\\"))
        try:
            with XServer() as x:
                x.env["KORVEL_SIM_SCENARIO"] = str(scenario)
                status, written = burst(x, window_command, work, logs, expected.stat().st_size)
        finally:
            remember_log_folder(window_command, None)
        failures = 0
        if status != 0 or len(written) != 1:
            print(f"the window exited with {status}, logs {written}")
            failures += 1
        elif written[0].read_bytes() != expected.read_bytes():
            print("the window's log differs from the replay's")
            failures += 1
    return finish(1, failures)


if __name__ == "__main__":
    sys.exit(main())
