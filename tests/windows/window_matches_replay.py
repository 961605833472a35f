#!/usr/bin/env python3
"""Starts the cross-built window (through its emulator) on a virtual X server of its
own, with the simulated KORVEL.dll playing a generated stream, types a duration and
presses Alt+A as a user would, closes the window once the burst is written, and fails
unless the program ended well and its log is byte-identical to what the host build's
vantrel-replay writes for that stream.

usage: window_matches_replay.py MAKE_STREAM HOST_REPLAY -- WINDOW_COMMAND...
"""
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))
from host_comparison import arguments, finish, generated_stream  # noqa: E402
from x_session import XServer, wait_for  # noqa: E402

DURATION = "0.1"


def burst(x, window_command, logs, size):
    """Runs one burst in the window and closes it; returns the exit status and the logs."""
    program = subprocess.Popen(window_command, env=x.env, cwd=logs, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = x.window("^Vantrel$")
        x.focus(window)
        # The entry has the focus with its text selected: typing replaces it.
        x.xdotool("type", "--delay", "50", DURATION)
        x.xdotool("key", "alt+a")
        wait_for("whole log", lambda: [p for p in logs.glob("Log *.csv") if p.stat().st_size >= size], 120)
        # The burst view opened beside the window at Arm; the program ends with both closed.
        x.close(x.window("Burst view$"))
        x.close(window)
        return program.wait(timeout=120), sorted(logs.glob("Log *.csv"))
    finally:
        if program.poll() is None:
            program.kill()


def main():
    make_stream, host_replay, window_command = arguments(__doc__)
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        stream = generated_stream(make_stream, tmp, 300_000, 20_000, 11, b"\x01\x02\x03")
        expected = tmp / "expected.csv"
        subprocess.run([host_replay, "--duration", DURATION, str(stream), str(expected)], check=True)
        scenario, logs = tmp / "scenario", tmp / "logs"
        scenario.write_text(f"stream = {stream}\npace = fast\nchunk = 65536\n")
        logs.mkdir()
        with XServer() as x:
            x.env["KORVEL_SIM_SCENARIO"] = str(scenario)
            status, written = burst(x, window_command, logs, expected.stat().st_size)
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
