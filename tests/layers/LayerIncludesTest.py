#!/usr/bin/env python3
"""Checks every quoted #include of the engine, the game, the hosts, the programs and the tools
against the layer table below: a file may include its own layer and the layers it sits on,
never one above it or beside it. The build enforces most of this already (each library sees
only the include roots it links), but this check also covers headers that no library compiles
on its own and says in one line which include crosses which way.

usage: LayerIncludesTest.py SOURCE_ROOT      exit 1 and one line per wrong-way include
       LayerIncludesTest.py --self-test     proves the check catches a wrong-way include
"""
import os
import re
import sys
import tempfile

# Layer of a source file: the longest matching folder prefix (from the repository root).
FILE_LAYERS = [
    ("engine/", "engine"),
    ("Classes/shell/host/", "host"),
    ("Classes/shell/", "shell"),
    ("Classes/progress/", "progress"),
    ("Classes/online/", "online"),
    ("Classes/board/levelfile/", "levelfile"),
    ("Classes/board/", "board"),
    ("Classes/screens/", "screens"),
    ("Classes/app/", "app"),
    ("hosts/sandbox/", "sandbox"),
    ("hosts/window/", "window"),
    ("hosts/headless/", "headless"),
    ("hosts/web/", "web"),
    ("desktop/app/", "desktop"),
    ("browser/", "browser"),
    ("desktop/demo/", "demo"),
    ("tools/", "tools"),
    ("bench/", "bench"),
]

# Layer of an include path, by its first folders as the include roots expose them.
INCLUDE_LAYERS = [
    ("engine/", "engine"),
    ("shell/host/", "host"),
    ("shell/", "shell"),
    ("progress/", "progress"),
    ("online/", "online"),
    ("board/levelfile/", "levelfile"),
    ("board/", "board"),
    ("screens/", "screens"),
    ("app/", "app"),
    ("hosts/sandbox/", "sandbox"),
    ("hosts/window/", "window"),
    ("hosts/headless/", "headless"),
    ("hosts/web/", "web"),
]

GAME = {"engine", "shell", "host", "progress", "online", "board", "levelfile", "screens", "app"}

# What each layer may include besides itself. The save record (progress) and the online clients
# never see each other: the app layer wires them together.
ALLOWED = {
    "engine": set(),
    "shell": {"engine"},
    "host": {"engine", "shell"},
    "progress": {"engine", "shell", "host"},
    "online": {"engine", "shell", "host"},
    "board": {"engine", "shell", "host", "progress"},
    "levelfile": {"engine", "shell", "board"},
    "screens": {"engine", "shell", "host", "progress", "online", "board"},
    "app": GAME - {"levelfile"},
    "sandbox": {"engine", "shell", "host", "progress"},
    "window": {"engine"},
    "headless": GAME | {"sandbox"},
    "desktop": GAME | {"sandbox", "window", "headless"},
    "demo": {"engine", "window"},
    "web": {"engine", "window"},
    "browser": GAME | {"sandbox", "headless", "web", "window"},
    "tools": GAME | {"sandbox", "headless", "window"},
    "bench": GAME | {"sandbox", "headless", "window"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".mm")


def layer_of(path, table):
    best = None
    for prefix, layer in table:
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, layer)
    return best[1] if best else None


def check(root):
    problems = []
    for folder, _, names in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        if rel_folder.startswith(("build", ".git", "tests")):
            continue
        for name in sorted(names):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            rel = os.path.normpath(os.path.join(rel_folder, name))
            layer = layer_of(rel, FILE_LAYERS)
            if layer is None:
                continue
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = layer_of(match.group(1), INCLUDE_LAYERS)
                    if target is None or target == layer or target in ALLOWED[layer]:
                        continue
                    problems.append(f"{rel}:{number}: {layer} includes {target} "
                                    f"(\"{match.group(1)}\"), which it does not sit on")
    return problems


def self_test():
    with tempfile.TemporaryDirectory() as root:
        def write(path, text):
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as out:
                out.write(text)
        write("engine/base/Log.h", '#include "engine/base/Vec2.h"\n')
        write("Classes/board/Board.cpp", '#include "progress/GameDataSaver.h"\n#include "Local.h"\n')
        write("Classes/app/App.cpp", '#include "board/Board.h"\n#include "online/UserData.h"\n')
        if check(root):
            print("self-test: a tree that keeps its layers was refused:", *check(root), sep="\n")
            return 1
        cases = [
            ("engine/base/Bad.cpp", '#include "board/GlimPlayingScene2.h"\n', "engine includes board"),
            ("Classes/board/Bad.cpp", '#include "screens/GlimMapScene.h"\n', "board includes screens"),
            ("Classes/progress/Bad.cpp", '#include "online/UserData.h"\n', "progress includes online"),
            ("Classes/online/Bad.cpp", '#include "progress/GameDataSaver.h"\n', "online includes progress"),
            ("hosts/sandbox/Bad.cpp", '#include "app/Services.h"\n', "sandbox includes app"),
        ]
        for path, text, expected in cases:
            write(path, text)
            found = check(root)
            os.remove(os.path.join(root, path))
            if len(found) != 1 or expected not in found[0]:
                print(f"self-test: {path} with {text.strip()} gave {found}, expected '{expected}'")
                return 1
            print(f"self-test: refused as expected: {found[0]}")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    problems = check(argv[1])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
