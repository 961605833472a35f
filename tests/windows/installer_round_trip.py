#!/usr/bin/env python3
"""Installs the Windows setup program silently under wine (in $WINEPREFIX), starts
the window it installed on a virtual X server and closes it, uninstalls silently, and
fails unless the installation was whole and nothing of it is left afterwards: no
folder, no Start-menu shortcut, no entry in Windows' list of programs.

usage: installer_round_trip.py SETUP
"""
import os
import subprocess
import sys
from pathlib import Path

from x_session import XServer, wait_for

WINE = "/usr/lib/wine/wine64"
KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel"


def wine(x, *args, timeout=300):
    """Every program of the round trip runs on the virtual display: wine starts its
    desktop with the first program that needs one, and a desktop without a display
    would keep the installed window from showing."""
    return subprocess.run([WINE, *args], env=x.env, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=timeout)


def registered(x):
    return wine(x, "reg", "query", KEY).returncode == 0


def round_trip(x, setup):
    """What went wrong, if anything."""
    drive = Path(os.environ["WINEPREFIX"]) / "drive_c"
    folder = drive / "Program Files" / "Vantrel"
    shortcut = drive / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Vantrel.lnk"
    failures = []

    done = wine(x, setup, "/S")
    installed = [p for p in ["vantrel.exe", "vantrel-view.exe", "vantrel-record.exe", "KORVEL.dll", "Qt6Widgets.dll",
                             "platforms/qwindows.dll", "libstdc++-6.dll", "licenses/Qt", "Uninstall.exe"]
                 if (folder / p).exists()]
    if done.returncode != 0 or len(installed) != 9 or not shortcut.exists() or not registered(x):
        failures.append(f"install: exit {done.returncode}, found {installed}, shortcut {shortcut.exists()}")
    else:
        with x.run([WINE, str(folder / "vantrel.exe")], drive) as program:
            x.close(x.window("^Vantrel$", program))
            status = program.process.wait(timeout=120)
        if status != 0:
            failures.append(f"the installed window exited with {status}")

    # The uninstaller runs a copy of itself from the temporary folder and returns at once.
    wine(x, str(folder / "Uninstall.exe"), "/S")
    try:
        wait_for("uninstalled folder", lambda: not folder.exists(), 120)
    except TimeoutError:
        failures.append(f"left after uninstalling: {sorted(str(p) for p in folder.rglob('*'))}")
    if shortcut.exists() or registered(x):
        failures.append(f"left after uninstalling: shortcut {shortcut.exists()}, registry entry {registered(x)}")
    return failures


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with XServer() as x:
        failures = round_trip(x, sys.argv[1])
    for failure in failures:
        print(failure)
    print(f"{1 - bool(failures)} passed, {int(bool(failures))} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
