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


def wine(*args, env=None, timeout=300):
    return subprocess.run([WINE, *args], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=timeout)


def registered():
    return wine("reg", "query", KEY).returncode == 0


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    drive = Path(os.environ["WINEPREFIX"]) / "drive_c"
    folder = drive / "Program Files" / "Vantrel"
    shortcut = drive / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Vantrel.lnk"
    failures = []

    done = wine(sys.argv[1], "/S")
    installed = [p for p in ["vantrel.exe", "vantrel-view.exe", "vantrel-record.exe", "KORVEL.dll", "Qt6Widgets.dll",
                             "platforms/qwindows.dll", "libstdc++-6.dll", "licenses/Qt", "Uninstall.exe"]
                 if (folder / p).exists()]
    if done.returncode != 0 or len(installed) != 9 or not shortcut.exists() or not registered():
        failures.append(f"install: exit {done.returncode}, found {installed}, shortcut {shortcut.exists()}")
    else:
        with XServer() as x, x.run([WINE, str(folder / "vantrel.exe")], drive) as program:
            x.close(x.window("^Vantrel$", program))
            status = program.process.wait(timeout=120)
        if status != 0:
            failures.append(f"the installed window exited with {status}")

    # The uninstaller runs a copy of itself from the temporary folder and returns at once.
    wine(str(folder / "Uninstall.exe"), "/S")
    try:
        wait_for("uninstalled folder", lambda: not folder.exists(), 120)
    except TimeoutError:
        failures.append(f"left after uninstalling: {sorted(str(p) for p in folder.rglob('*'))}")
    if shortcut.exists() or registered():
        failures.append(f"left after uninstalling: shortcut {shortcut.exists()}, registry entry {registered()}")

    for failure in failures:
        print(failure)
    print(f"{1 - bool(failures)} passed, {int(bool(failures))} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
