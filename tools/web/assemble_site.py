#!/usr/bin/env python3
"""Assembles the browser build's site: the game's files (glim.js, its worker, glim.wasm and the
packed asset tree glim.data) renamed by their content, so that a service may keep them for good;
the page (index.html, its loader, the service worker, the manifest and icons) told those names;
and every file of some size beside its gzip and brotli forms, for services that answer with them.

usage: assemble_site.py --build DIR --page DIR --out DIR
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

GAME_FILES = ["glim.js", "glim.worker.js", "glim.wasm", "glim.data"]
COMPRESS_ABOVE = 1024


def digest(data):
    return hashlib.sha256(data).hexdigest()[:12]


def hashed_name(name, data):
    stem, dot, ext = name.rpartition(".")
    return f"{stem}.{digest(data)}.{ext}" if dot else f"{name}.{digest(data)}"


def write(path, data):
    temp = path + ".new"
    with open(temp, "wb") as out:
        out.write(data)
    os.replace(temp, path)


def compress(path):
    data = open(path, "rb").read()
    if len(data) <= COMPRESS_ABOVE:
        return
    write(path + ".gz", gzip.compress(data, 9, mtime=0))
    if shutil.which("brotli"):
        subprocess.run(["brotli", "-f", "-q", "11", "-o", path + ".br", path], check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--resources", default="")
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    keep = set()
    names = {}
    for name in GAME_FILES:
        source = os.path.join(args.build, name)
        if not os.path.exists(source):
            sys.exit(f"assemble_site: {source} is missing")
        data = open(source, "rb").read()
        names[name] = hashed_name(name, data)
        if not os.path.exists(os.path.join(args.out, names[name])):
            write(os.path.join(args.out, names[name]), data)
        keep.add(names[name])

    loader = open(os.path.join(args.page, "glim-page.js"), "rb").read()
    names["glim-page.js"] = hashed_name("glim-page.js", loader)
    write(os.path.join(args.out, names["glim-page.js"]), loader)
    keep.add(names["glim-page.js"])

    files = json.dumps({k: v for k, v in names.items() if k in GAME_FILES}, sort_keys=True)
    page = open(os.path.join(args.page, "index.html"), encoding="utf-8").read()
    page = page.replace("{/*files*/}", files).replace('src="glim-page.js"', f'src="{names["glim-page.js"]}"')
    write(os.path.join(args.out, "index.html"), page.encode())

    cached = sorted(names.values()) + ["icon.svg", "icon-maskable.svg"]
    version = digest("".join(cached).encode())
    worker = open(os.path.join(args.page, "sw.js"), encoding="utf-8").read()
    worker = worker.replace("'/*version*/'", json.dumps(version)).replace("[/*files*/]", json.dumps(cached))
    write(os.path.join(args.out, "sw.js"), worker.encode())
    for name in ["manifest.webmanifest", "icon.svg", "icon-maskable.svg"]:
        shutil.copyfile(os.path.join(args.page, name), os.path.join(args.out, name))
    keep.update(["index.html", "sw.js", "manifest.webmanifest", "icon.svg", "icon-maskable.svg"])

    # Files of earlier builds go; the settings and sandbox answers put beside the page stay.
    for name in os.listdir(args.out):
        base = name[:-3] if name.endswith((".gz", ".br")) else name
        if base not in keep and base not in ("settings.json", "sandbox.json"):
            os.remove(os.path.join(args.out, name))
    for name in sorted(keep):
        path = os.path.join(args.out, name)
        fresh = [p for p in (path + ".gz", path + ".br") if os.path.exists(p)]
        if len(fresh) == 2 and all(os.path.getmtime(p) >= os.path.getmtime(path) for p in fresh):
            continue
        compress(path)
    total = sum(os.path.getsize(os.path.join(args.out, n + (".br" if os.path.exists(os.path.join(args.out, n + ".br")) else "")))
                for n in keep)
    print(f"assemble_site: {len(keep)} files, {total / 1e6:.2f} MB to download compressed", file=sys.stderr)


if __name__ == "__main__":
    main()
