"""The room check on a small tree that crosses its layering: it fails and names each
crossing, while the includes and links along the layers, and the declared crossing's own
file, pass."""
import subprocess
import sys
from pathlib import Path

python, check = sys.argv[1:3]
fixture = Path(__file__).parent / "fixture"
run = subprocess.run([python, check, "--root", fixture, "--rules", fixture / "rooms.txt"],
                     capture_output=True, text=True)
expected = [
    "check_rooms: base/Base.h includes low/: base does not build on low (see rooms.txt)",
    "check_rooms: base/CMakeLists.txt: fixture_base links fixture_high: base does not build on high (see rooms.txt)",
    "check_rooms: low/Low.h includes high/: low does not build on high (see rooms.txt)",
    "check_rooms: top/CMakeLists.txt: fixture_top links fixture_high: top does not build on high (see rooms.txt)",
]
if run.returncode != 1 or run.stderr.splitlines() != expected:
    sys.exit(f"exit status {run.returncode}, messages:\n{run.stderr}")
