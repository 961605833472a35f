#!/usr/bin/env python3
"""Installs the Windows setup program silently under wine (in $WINEPREFIX), for
everyone and for the user alone, into the default folders and into another, each
install over the copy before it, which must go; starts the window it installed on a
virtual X server and closes it; uninstalls silently. Fails unless every installation is
whole (both Start-menu entries, the Apps-list entry with its size, under 30 MB), leaves
exactly one copy, and the uninstaller leaves nothing of it but the user's settings and
cache.

usage: installer_round_trip.py SETUP
"""
import getpass
import os
import subprocess
import sys
from pathlib import Path

from x_session import XServer, wait_for

WINE = "/usr/lib/wine/wine64"
KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel"
SETTINGS = r"HKCU\Software\Vantrel\Vantrel"
SHIPPED = ["vantrel.exe", "vantrel-view.exe", "vantrel-record.exe", "KORVEL.dll", "Qt6Widgets.dll",
           "platforms/qwindows.dll", "libstdc++-6.dll", "licenses/Qt", "Uninstall.exe"]
LIMIT = 30 * 1000 * 1000
DRIVE = Path(os.environ["WINEPREFIX"]) / "drive_c"
PROFILE = DRIVE / "users" / getpass.getuser()
CACHE = PROFILE / "AppData" / "Local" / "vantrel"


def wine(x, *args, timeout=300):
    """Every program of the round trip runs on the virtual display: wine starts its
    desktop with the first program that needs one, and a desktop without a display
    would keep the installed window from showing."""
    return subprocess.run([WINE, *args], env=x.env, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=timeout)


class Copy:
    """Where an installation for everyone (HKLM) or for the user (HKCU) puts its parts."""

    def __init__(self, root, folder):
        self.root, self.folder = root, folder
        menu = (DRIVE / "ProgramData" if root == "HKLM" else PROFILE / "AppData" / "Roaming") / \
            "Microsoft" / "Windows" / "Start Menu" / "Programs"
        self.links = [menu / "Vantrel.lnk", menu / "Vantrel Burst view.lnk"]

    def entry(self, x, value):
        """The Apps-list entry's value, or None without the entry."""
        out = wine(x, "reg", "query", rf"{self.root}\{KEY}", "/v", value)
        lines = [line.split(None, 2) for line in out.stdout.splitlines() if line.split()[:1] == [value]]
        return lines[0][2] if out.returncode == 0 and lines else None

    def windows_folder(self):
        return "C:\\" + str(self.folder.relative_to(DRIVE)).replace("/", "\\")

    def size(self):
        return sum(p.stat().st_size for p in self.folder.rglob("*") if p.is_file())

    def whole(self, x):
        """What is missing of the installation, or not as it should be."""
        faults = [f"no {p}" for p in SHIPPED if not (self.folder / p).exists()]
        faults += [f"no {link.name}" for link in self.links if not link.exists()]
        if self.entry(x, "InstallLocation") != self.windows_folder():
            faults.append(f"the entry in {self.root} names {self.entry(x, 'InstallLocation')}")
        # EstimatedSize is in KiB, rounded per file.
        listed = int(self.entry(x, "EstimatedSize") or "0", 16) * 1024
        if abs(listed - self.size()) > self.size() // 100:
            faults.append(f"EstimatedSize {listed} for {self.size()} bytes")
        if self.size() >= LIMIT:
            faults.append(f"{self.size()} bytes installed")
        return faults

    def left(self, x, beside=None):
        """What is still there of the copy, beside the one that is now installed."""
        left = [str(self.folder)] if self.folder.exists() else []
        if beside is None or beside.root != self.root:
            left += [str(link) for link in self.links if link.exists()]
            left += [f"entry in {self.root}"] if self.entry(x, "InstallLocation") is not None else []
        return left


FOR_EVERYONE = Copy("HKLM", DRIVE / "Program Files" / "Vantrel")
FOR_ME = Copy("HKCU", PROFILE / "AppData" / "Local" / "Programs" / "Vantrel")
# No space: wine quotes an argument that has one, and /D= is taken unquoted.
ELSEWHERE = Copy("HKCU", DRIVE / "Apps" / "Vantrel")

# Each install over what the one before left: (what, the setup's arguments, the copy
# that must be there, the copies that must be gone).
INSTALLS = [
    ("for everyone", ["/AllUsers"], FOR_EVERYONE, [FOR_ME]),
    ("again, the mode kept", [], FOR_EVERYONE, [FOR_ME]),
    ("for me over the copy for everyone", ["/CurrentUser"], FOR_ME, [FOR_EVERYONE]),
    ("for me into another folder", ["/CurrentUser", r"/D=C:\Apps\Vantrel"], ELSEWHERE,
     [FOR_ME, FOR_EVERYONE]),
    ("again, the folder kept", [], ELSEWHERE, [FOR_ME, FOR_EVERYONE]),
]


def start_and_close(x, copy):
    """What went wrong starting the installed window, if anything."""
    with x.run([WINE, str(copy.folder / "vantrel.exe")], DRIVE) as program:
        x.close(x.window("^Vantrel$", program))
        status = program.process.wait(timeout=120)
    return [] if status == 0 else [f"the installed window exited with {status}"]


def uninstall(x, copy):
    """Uninstalls as the Apps list does, silently; what it left or took that it should not."""
    wine(x, "reg", "add", SETTINGS, "/v", "Kept", "/d", "yes", "/f")
    CACHE.mkdir(parents=True, exist_ok=True)
    (CACHE / "kept").write_text("yes")
    # The uninstaller runs a copy of itself from the temporary folder and returns at once.
    wine(x, str(copy.folder / "Uninstall.exe"), "/S")
    try:
        wait_for("uninstalled folder", lambda: not copy.folder.exists(), 120)
    except TimeoutError:
        pass
    failures = [f"left after uninstalling: {copy.left(x)}"] if copy.left(x) else []
    if wine(x, "reg", "query", SETTINGS, "/v", "Kept").returncode != 0 or not (CACHE / "kept").exists():
        failures.append("the uninstaller took the settings or the cache")
    return failures


def round_trip(x, setup):
    """What went wrong, if anything."""
    failures = []
    for what, arguments, copy, gone in INSTALLS:
        done = wine(x, setup, "/S", *arguments)
        faults = copy.whole(x) + [f"left: {left}" for old in gone for left in old.left(x, copy)]
        if done.returncode != 0 or faults:
            failures.append(f"install {what}: exit {done.returncode}, {faults}")
            return failures
    failures += start_and_close(x, ELSEWHERE)
    return failures + uninstall(x, ELSEWHERE)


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
