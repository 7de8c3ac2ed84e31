#!/usr/bin/env python3
"""Checks that every C++ file of ours reads as the repository's .clang-format lays it out, so a
change that skipped `./glim format` fails here with the files named, not in a later review.

usage: FormatCheckTest.py CLANG_FORMAT SOURCE_ROOT   exit 1 and one line per file laid out otherwise
       FormatCheckTest.py CLANG_FORMAT --self-test   proves the check refuses a misformatted file
"""
import os
import subprocess
import sys
import tempfile

# Our own code; the build folders and anything fetched by a package manager stay out.
FOLDERS = ["engine", "Classes", "hosts", "desktop", "browser", "server", "tools", "bench", "tests"]
SKIP = ("build", "node_modules", ".git")


def sources(root):
    found = []
    for folder in FOLDERS:
        for top, dirs, files in os.walk(os.path.join(root, folder)):
            dirs[:] = sorted(d for d in dirs if d not in SKIP)
            found += [os.path.join(top, f) for f in sorted(files) if f.endswith((".cpp", ".h"))]
    return found


def misformatted(clang_format, root, files):
    bad = []
    for i in range(0, len(files), 50):
        batch = files[i:i + 50]
        out = subprocess.run([clang_format, "--dry-run", "--style=file:" + os.path.join(root, ".clang-format")]
                             + batch, capture_output=True, text=True)
        if out.returncode != 0 and "warning" not in out.stderr and "error" not in out.stderr:
            raise SystemExit("clang-format failed: " + out.stderr.strip())
        for line in out.stderr.splitlines():
            if ": warning:" in line or ": error:" in line:
                path = line.split(":", 1)[0]
                if path not in bad:
                    bad.append(path)
    return bad


def self_test(clang_format, root):
    with tempfile.TemporaryDirectory() as tmp:
        good = os.path.join(tmp, "Good.cpp")
        wrong = os.path.join(tmp, "Wrong.cpp")
        with open(good, "w") as f:
            f.write("int twice(int n) { return 2 * n; }\n")
        with open(wrong, "w") as f:
            f.write("int  twice( int n ){return 2*n;}\n")
        bad = misformatted(clang_format, root, [good, wrong])
        if bad != [wrong]:
            print("the format check should refuse exactly Wrong.cpp, it refused:", bad)
            return 1
    print("the format check refuses a misformatted file and passes a formatted one")
    return 0


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    clang_format = sys.argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.normpath(os.path.join(here, "..", ".."))
    if sys.argv[2] == "--self-test":
        return self_test(clang_format, root)
    root = sys.argv[2]
    bad = misformatted(clang_format, root, sources(root))
    for path in bad:
        print(os.path.relpath(path, root) + ": not laid out as .clang-format says; run ./glim format")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
