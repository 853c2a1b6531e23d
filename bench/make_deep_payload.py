#!/usr/bin/env python3
"""Writes a deep-tree install distribution into FOLDER from a host folder of real files.

    make_deep_payload.py FOLDER [SOURCE] [MEGABYTES]

SOURCE (default /usr/include) is walked in name order and its regular files are copied into
FOLDER/payload/Suite/ until MEGABYTES (default 81) are reached, whole folders at a time where
possible, so the tree keeps its depth. Left out, because the install cannot hold them as given:
  - a name that differs from a sibling's only in letter case (Windows folders are case-blind);
  - a folder named like a destination word of the file list (Windows, System, Fonts, ...);
  - names with a comma or a tab (the file list's separators) and symbolic links.
Also writes finstall.cfg (one line per file, into the installation directory) and install.cfg
(install_cfg.template beside this script, as the shallow benchmark: the same screen, registry
record and shortcut, here to the first file).
"""
import os
import shutil
import sys

DESTINATION_WORDS = {"installation directory", "program files", "windows", "system", "system32", "fonts", "root"}

INSTALL_CFG_TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "install_cfg.template")


def install_cfg(shortcut, file):
    """The install.cfg of the install benchmarks: the template filled in, lines ending in CR LF."""
    with open(INSTALL_CFG_TEMPLATE) as template:
        lines = template.read().splitlines()
    return "".join(line.replace("{shortcut}", shortcut).replace("{file}", file) + "\r\n" for line in lines)


def usable(name):
    return "," not in name and "\t" not in name and "\\" not in name


def walk(source, limit):
    """Yields (relative path with '/', host path) in name order, at most limit bytes in all."""
    total = 0
    stack = [""]
    while stack:
        rel = stack.pop()
        here = os.path.join(source, rel)
        try:
            names = sorted(os.listdir(here))
        except OSError:
            continue
        seen = set()
        folders = []
        for name in names:
            folded = name.lower()
            if folded in seen or not usable(name):
                continue
            seen.add(folded)
            path = os.path.join(here, name)
            if os.path.islink(path):
                continue
            child = rel + "/" + name if rel else name
            if os.path.isdir(path):
                if folded not in DESTINATION_WORDS:
                    folders.append(child)
            elif os.path.isfile(path):
                size = os.path.getsize(path)
                if total + size > limit:
                    return
                total += size
                yield child, path
        stack.extend(reversed(folders))


def main():
    if not 2 <= len(sys.argv) <= 4:
        sys.exit("usage: make_deep_payload.py FOLDER [SOURCE] [MEGABYTES]")
    root = sys.argv[1]
    source = sys.argv[2] if len(sys.argv) > 2 else "/usr/include"
    limit = int(float(sys.argv[3]) * 1e6) if len(sys.argv) > 3 else 81_000_000
    suite = os.path.join(root, "payload", "Suite")
    lines, folders, total, first = [], set(), 0, None
    for rel, host in walk(source, limit):
        target = os.path.join(suite, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(host, target)
        parts = rel.split("/")
        folders.update("/".join(parts[:i]) for i in range(1, len(parts)))
        lines.append(",".join(["Installation Directory"] + parts[:-1] + ["C:\\Suite\\" + rel.replace("/", "\\")]))
        total += os.path.getsize(target)
        first = first or rel.replace("/", "\\")
    if not lines:
        sys.exit("make_deep_payload: no files taken from " + source)
    with open(os.path.join(root, "finstall.cfg"), "w", newline="") as out:
        out.write("".join(line + "\r\n" for line in lines))
    with open(os.path.join(root, "install.cfg"), "w", newline="") as out:
        out.write(install_cfg("Bench Header", first))
    depth = max(rel.count("/") for rel in folders) + 1 if folders else 0
    print(f"{len(lines)} files in {len(folders)} folders (depth {depth}), {total} bytes")


if __name__ == "__main__":
    main()
