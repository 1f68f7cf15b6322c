#!/usr/bin/env python3
"""Checks the #include lines of the program's sources against the layer table.

Usage: check_includes.py [ROOT] [--table FILE]
Reads every .h and .cpp under ROOT/src and ROOT/tools and fails (exit status 1) when a
file includes a header of a folder its own folder may not use, a file under src/ includes a
header of tools/ (whatever the table says), a file includes a Qt header in a folder
without Qt, or lies in a folder the table does not name. Each fault is printed as
"path:line: reason". The table is ROOT/cmake/allowed_includes.txt unless given.
"""

import argparse
import pathlib
import re
import sys

SOURCE_ROOTS = ("src", "tools")
QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ANGLED = re.compile(r"^\s*#\s*include\s*<([^>]+)>")
QT_HEADER = re.compile(r"^Q[A-Za-z]|^Qt[A-Za-z]*/")


def read_table(path):
    """Folder -> set of allowed folders (and "Qt"), with @groups expanded."""
    groups, table = {}, {}
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        if line.startswith("@") and "=" in line:
            name, _, rest = line.partition("=")
            groups[name.strip()] = expand(rest.split(), groups, path, number)
        elif ":" in line:
            folder, _, rest = line.partition(":")
            table[folder.strip()] = set(expand(rest.split(), groups, path, number))
        else:
            raise SystemExit(f"{path}:{number}: neither a folder line nor a group")
    return table


def expand(words, groups, path, number):
    out = []
    for word in words:
        if word.startswith("@"):
            if word not in groups:
                raise SystemExit(f"{path}:{number}: unknown group {word}")
            out.extend(groups[word])
        else:
            out.append(word)
    return out


def layer_of(folder, table):
    """The table folder a folder belongs to: itself or its nearest named parent."""
    parts = folder.split("/")
    for end in range(len(parts), 0, -1):
        candidate = "/".join(parts[:end])
        if candidate in table:
            return candidate
    return None


def included_folder(header, source, root):
    """The folder of a quoted include: beside the source, else the header found under one of
    the include roots (src/, then tools/, whose programs' folders are included by their
    names), else a path under src/."""
    beside = source.parent / header
    if beside.is_file():
        return folder_key(beside.resolve().parent, root)
    for source_root in SOURCE_ROOTS:
        found = root / source_root / header
        if found.is_file():
            return folder_key(found.resolve().parent, root)
    return pathlib.PurePosixPath(header).parent.as_posix()


def is_tools(layer):
    return layer == "tools" or layer.startswith("tools/")


def folder_key(folder, root):
    """A folder as the table names it: relative to src/, or to the root for tools/."""
    relative = folder.relative_to(root).as_posix()
    return relative[len("src/"):] if relative.startswith("src/") else relative


def check(root, table):
    faults = []
    for source_root in SOURCE_ROOTS:
        base = root / source_root
        if not base.is_dir():
            continue
        for source in sorted(base.rglob("*")):
            if source.suffix not in (".h", ".cpp") or not source.is_file():
                continue
            shown = source.relative_to(root).as_posix()
            layer = layer_of(folder_key(source.parent, root), table)
            if layer is None:
                faults.append(f"{shown}:1: folder {folder_key(source.parent, root)} "
                              "is missing from the layer table")
                continue
            allowed = table[layer]
            text = source.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                quoted = QUOTED.match(line)
                if quoted:
                    folder = included_folder(quoted.group(1), source, root)
                    target = layer_of(folder, table)
                    if source_root == "src" and is_tools(folder):
                        faults.append(f"{shown}:{number}: includes {quoted.group(1)}, but the "
                                      f"system's code under src/ may not use {folder}, a folder "
                                      "of the sibling programs")
                    elif target is not None and target != layer and target not in allowed:
                        faults.append(f"{shown}:{number}: includes {quoted.group(1)}, "
                                      f"but {layer} may not use {target}")
                    continue
                angled = ANGLED.match(line)
                if angled and QT_HEADER.match(angled.group(1)) and "Qt" not in allowed:
                    faults.append(f"{shown}:{number}: includes <{angled.group(1)}>, "
                                  f"but {layer} uses no Qt")
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=pathlib.Path(__file__).resolve().parent.parent,
                        type=pathlib.Path)
    parser.add_argument("--table", type=pathlib.Path)
    args = parser.parse_args(argv)
    root = args.root.resolve()
    table = read_table(args.table or root / "cmake" / "allowed_includes.txt")
    faults = check(root, table)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the layers (see cmake/allowed_includes.txt)",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
