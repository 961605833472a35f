"""Holds the tree to the layering of its rooms (rooms.txt): every '#include "room/..."'
of a source and every target_link_libraries (or the LINKS of a vantrel_room_library) of
a room's CMakeLists.txt names only rooms that its own room builds on. Prints each
crossing and exits 1 when there is one."""
import argparse
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/', re.MULTILINE)
TARGET = re.compile(r"\b(?:add_library|add_executable|vantrel_room_library)\(\s*([\w.+-]+)")
LINK = re.compile(r"\btarget_link_libraries\(\s*([\w.+-]+)([^)]*)\)")
ROOM_LINK = re.compile(r"\bvantrel_room_library\(\s*([\w.+-]+)[^)]*?\bLINKS\b([^)]*)\)")
SOURCES = {".h", ".hpp", ".cpp", ".cc"}


def read_rules(path):
    """The rooms each room names, and the files allowed each crossing."""
    builds, crossings = {}, {}
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        head, _, tail = line.partition(":")
        words = head.split()
        if words[0] == "crossing":
            crossings[(words[1], words[2])] = set(tail.split())
        else:
            builds[words[0]] = tail.split()
    return builds, crossings


def below(builds):
    """Each room's rooms below it, its own included; "*" is every room but bench."""
    everything = set(builds) - {"bench"}

    def walk(room, seen):
        for other in everything if builds[room] == ["*"] else builds[room]:
            if other not in seen:
                seen.add(other)
                walk(other, seen)
        return seen

    return {room: walk(room, {room}) for room in builds}


def files(root, room, suffixes):
    return sorted(p for p in (root / room).rglob("*") if p.is_file() and p.suffix in suffixes)


def lists(root, room):
    return sorted((root / room).rglob("CMakeLists.txt"))


def undeclared(root, builds):
    """Folders with a CMakeLists.txt of their own that rooms.txt does not name: their
    code would be held to nothing."""
    return [f"{folder.name}/ has a CMakeLists.txt but is no room" for folder in sorted(root.iterdir())
            if folder.is_dir() and (folder / "CMakeLists.txt").is_file() and folder.name not in builds
            and not folder.name.startswith(("build", "."))]


def crossings(root, builds, allowed):
    rooms = below(builds)
    target_room = {name: room for room in builds for cmake in lists(root, room)
                   for name in TARGET.findall(cmake.read_text(encoding="utf-8"))}
    found = []
    for room in builds:
        for source in files(root, room, SOURCES):
            name = source.relative_to(root).as_posix()
            for other in INCLUDE.findall(source.read_text(encoding="utf-8", errors="replace")):
                if other in builds and other not in rooms[room] and name not in allowed.get((room, other), ()):
                    found.append(f"{name} includes {other}/: {room} does not build on {other}")
        for cmake in lists(root, room):
            text = cmake.read_text(encoding="utf-8")
            for target, items in LINK.findall(text) + ROOM_LINK.findall(text):
                for item in items.split():
                    other = target_room.get(item)
                    if other and other not in rooms[room] and (room, other) not in allowed:
                        found.append(f"{cmake.relative_to(root).as_posix()}: {target} links {item}: "
                                     f"{room} does not build on {other}")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", type=Path, required=True, help="the tree to check")
    parser.add_argument("--rules", type=Path, required=True, help="its rooms.txt")
    arguments = parser.parse_args()
    builds, allowed = read_rules(arguments.rules)
    unknown = [f"{room} builds on {other}, which is no room" for room in builds for other in builds[room]
               if other != "*" and other not in builds]
    found = unknown or undeclared(arguments.root, builds) + crossings(arguments.root, builds, allowed)
    for line in found:
        print(f"check_rooms: {line} (see {arguments.rules.name})", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
