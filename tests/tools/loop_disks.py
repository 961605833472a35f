#!/usr/bin/env python3
"""Records onto real file systems on loop devices, as root only (exit status 77, a
skip, otherwise): for ext4 and xfs where their tools are there,
- the disk's image copied the moment vantrel-record exits holds the log, byte for
  byte what vantrel-replay writes from the raw bytes (nothing waits in a cache);
- a disk with 20 MiB free: status 1, the error names the log and the system's
  reason, and the log keeps all but at most 1 MiB of what was free, as whole lines.

usage: loop_disks.py RECORD REPLAY
"""
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SKIP = 77
MIB = 1 << 20


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, **options)


class Disk:
    """A file system of its own in an image file, mounted while it lives."""

    def __init__(self, kind, image, mount, mib):
        self.kind, self.image, self.mount = kind, image, mount
        with open(image, "wb") as f:
            f.truncate(mib * MIB)
        run(f"mkfs.{kind}", "-q", "-f" if kind == "xfs" else "-F", str(image))
        mount.mkdir(exist_ok=True)
        self.attach(image)

    def attach(self, image):
        run("mount", "-o", "loop,nouuid" if self.kind == "xfs" else "loop", str(image), str(self.mount))

    def detach(self):
        run("umount", str(self.mount))


def record(record_tool, folder, raw, seconds):
    return subprocess.run([record_tool, "--duration", seconds, "--raw", str(raw), "--quiet"], cwd=folder,
                          capture_output=True, text=True)


def replayed(replay_tool, raw, seconds, out):
    run(replay_tool, "--duration", seconds, str(raw), str(out))
    return out.read_bytes()


def power_cut_at_exit(kind, tools, tmp):
    disk = Disk(kind, tmp / f"{kind}.img", tmp / f"{kind}.mnt", 400)
    raw = tmp / f"{kind}.raw"
    try:
        done = record(tools[0], disk.mount, raw, "1")
        shutil.copyfile(disk.image, tmp / f"{kind}.copy")  # what the disk held as the recorder ended
    finally:
        disk.detach()
    if done.returncode != 0:
        return [f"{kind}: the burst failed ({done.returncode}): {done.stderr}"]
    name = Path(done.stdout.strip()).name
    disk.attach(tmp / f"{kind}.copy")
    try:
        kept = (disk.mount / name).read_bytes() if (disk.mount / name).exists() else None
    finally:
        disk.detach()
    expected = replayed(tools[1], raw, "1", tmp / f"{kind}.csv")
    if kept is None:
        return [f"{kind}: the log is not on the disk the moment the recorder ended"]
    if kept != expected:
        return [f"{kind}: the log on the disk has {len(kept)} bytes, the replay {len(expected)}"]
    return []


def full_disk(kind, tools, tmp):
    disk = Disk(kind, tmp / f"{kind}-full.img", tmp / f"{kind}-full.mnt", 400)
    try:
        free = shutil.disk_usage(disk.mount).free
        run("fallocate", "-l", str(free - 20 * MIB), str(disk.mount / "filler"))
        os.sync()
        free = shutil.disk_usage(disk.mount).free
        raw = tmp / f"{kind}-full.raw"
        done = record(tools[0], disk.mount, raw, "1")
        name = Path(done.stdout.strip()).name
        log = (disk.mount / name).read_bytes()
    finally:
        disk.detach()
    expected = replayed(tools[1], raw, "1", tmp / f"{kind}-full.csv")
    problems = []
    if done.returncode != 1:
        problems.append(f"{kind}: a full disk ended with status {done.returncode}")
    if f"Cannot write '{name}': No space left on device" not in done.stderr:
        problems.append(f"{kind}: the error does not name the log and the reason: {done.stderr!r}")
    if not expected.startswith(log) or not log.endswith(b"\r\n"):
        problems.append(f"{kind}: the log is not whole lines of the burst")
    if len(log) < free - MIB:
        problems.append(f"{kind}: the log kept {len(log)} bytes of {free} free")
    return problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    kinds = [k for k in ("ext4", "xfs") if shutil.which(f"mkfs.{k}")]
    if os.geteuid() != 0 or not Path("/dev/loop-control").exists() or not kinds:
        print("skipped: needs root, loop devices and mkfs.ext4 or mkfs.xfs")
        return SKIP
    tools = [str(Path(t).resolve()) for t in sys.argv[1:]]
    failures = []
    with tempfile.TemporaryDirectory(dir="/var/tmp") as tmp:
        for kind in kinds:
            try:
                failures += power_cut_at_exit(kind, tools, Path(tmp)) + full_disk(kind, tools, Path(tmp))
            except subprocess.CalledProcessError as e:
                if e.cmd[0] != "mount":
                    raise
                print(f"skipped {kind}: cannot mount a loop device here: {e.stderr.decode().strip()}")
                continue
            print(f"{kind}: checked")
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
