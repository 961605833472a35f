#!/usr/bin/env python3
"""Records a burst with the cross-built vantrel-record (through its emulator) on a
console, as a user at a prompt would (wine's console on a terminal of its own), and
fails unless the screen shows the memo lines in UTF-8 ("Starting…", not "Startingâ€¦")
and the progress line rewritten in place, with no escape sequence printed as text.

usage: console_shows.py MAKE_STREAM -- RECORD_COMMAND...
"""
import os
import pty
import re
import select
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))
from host_comparison import generated_stream  # noqa: E402

CSI = re.compile(r"\x1b\[([0-9;?]*)([@-~])")


def terminal_output(command, cwd, env):
    """What command writes to a terminal that it runs on, until it ends."""
    controller, terminal = pty.openpty()
    process = subprocess.Popen(command, cwd=cwd, env=env, stdin=terminal, stdout=terminal, stderr=terminal)
    os.close(terminal)
    out = b""
    while select.select([controller], [], [], 120)[0]:
        try:
            chunk = os.read(controller, 65536)
        except OSError:  # the program and wine have closed the terminal
            break
        if not chunk:
            break
        out += chunk
    os.close(controller)
    return process.wait(timeout=60), out


def screen(out):
    """The lines a terminal shows for out: text, CR, LF, erase to the end of the line
    (ESC [ K) and cursor forward (ESC [ n C); other sequences change nothing shown. An
    escape character that starts no sequence shows as the character itself."""
    text = out.decode("utf-8", errors="replace")
    lines, row, column, i = [[]], 0, 0, 0
    while i < len(text):
        sequence = CSI.match(text, i)
        if sequence:
            if sequence.group(2) == "K":
                del lines[row][column:]
            elif sequence.group(2) == "C":
                column += int(sequence.group(1) or 1)
            i = sequence.end()
            continue
        c = text[i]
        if c == "\r":
            column = 0
        elif c == "\n":
            row += 1
            if row == len(lines):
                lines.append([])
        else:
            line = lines[row]
            line.extend(" " * (column - len(line)))
            line[column:column + 1] = [c]
            column += 1
        i += 1
    return ["".join(line).rstrip() for line in lines]


def main():
    if len(sys.argv) < 4 or sys.argv[2] != "--":
        sys.exit(__doc__)
    make_stream, record = sys.argv[1], sys.argv[3:]
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        stream = generated_stream(make_stream, tmp, 300_000, 1_000, 9, b"")
        scenario = tmp / "scenario"
        scenario.write_text(f"stream = {stream}\npace = fast\nchunk = 65536\n")
        env = dict(os.environ, KORVEL_SIM_SCENARIO=str(scenario))
        status, out = terminal_output(record + ["--duration", "0.1"], tmp, env)
        shown = [line for line in screen(out) if line]
    memo = [line for line in shown if not line[0].isdigit() and not line.startswith(("Waiting", "Log "))]
    failures = []
    if status != 0:
        failures.append(f"exit status {status}")
    if memo != ["Starting\u2026", "Started.", "Stopping\u2026", "Stopped."]:
        failures.append(f"the memo lines show as {memo}")
    # The log's path, on standard output, follows on a line of its own.
    if not any(line.startswith("0.100 s / 0.1 s, 100001 records") and line.endswith(" MB written") for line in shown):
        failures.append("no progress line of the whole burst on a line of its own")
    if any("[K" in line or "\x1b" in line for line in shown):
        failures.append("an escape sequence shows as text")
    for failure in failures:
        print(failure)
    if failures:
        print("the screen:\n" + "\n".join(shown) + f"\nthe bytes: {out!r}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
