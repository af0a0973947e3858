#!/usr/bin/env python3
"""Checks that no source file includes a header of a higher layer.

Each subsystem's CMakeLists.txt lists its files into one of the layer libraries, or into a module
that one of them opens; the layer of a file is the library that lists it (or opens it). A file may
include headers of its own layer and the layers below. Rules and flow files may not include a Qt
Widgets or Qt Network header themselves.
Usage: check_layers.py <source root> [<Qt include folder>]
Prints each offending include and exits 1 when there is one.
"""
import os
import re
import sys

LAYERS = ["corvane_rules", "corvane_services", "corvane_flow", "corvane_program"]
# A module that a layer's code opens at run time belongs to that layer.
MODULES = {"corvane_voicepair": "corvane_services"}
FOLDERS = ["platform", "shell", "prefs", "game", "strategy", "cards", "table", "window", "scores",
           "commands", "audio", "online", "prefsdialog"]
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^>"]+)[>"]')


def layer_map(root):
    """File path (relative to root) -> layer index, from the target_sources blocks."""
    layers = {}
    block = re.compile(r"target_sources\(\s*(\w+)\s+PRIVATE(.*?)\)", re.S)
    for folder in FOLDERS:
        path = os.path.join(root, folder, "CMakeLists.txt")
        if not os.path.exists(path):
            continue
        text = open(path, encoding="utf-8").read()
        for target, body in block.findall(text):
            target = MODULES.get(target, target)
            if target not in LAYERS:
                continue
            for name in body.split():
                if name.startswith("#"):
                    continue
                rel = os.path.normpath(os.path.join(folder, name))
                if rel in layers and layers[rel] != LAYERS.index(target):
                    raise SystemExit(f"{rel} is listed in two layers")
                layers[rel] = LAYERS.index(target)
    return layers


def qt_module_headers(qt_root, modules):
    names = set()
    for module in modules:
        folder = os.path.join(qt_root, module)
        if os.path.isdir(folder):
            names.update(os.listdir(folder))
    return names


def check(root, qt_root):
    layers = layer_map(root)
    upper_qt = qt_module_headers(qt_root, ["QtWidgets", "QtNetwork"]) if qt_root else set()
    faults = []
    for folder in FOLDERS:
        base = os.path.join(root, folder)
        if not os.path.isdir(base):
            continue
        for name in sorted(os.listdir(base)):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = os.path.join(folder, name)
            if rel not in layers:
                if name != "main.cpp":
                    faults.append(f"{rel}: in no layer library")
                continue
            own = layers[rel]
            for number, line in enumerate(open(os.path.join(root, rel), encoding="utf-8"), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, header = m.groups()
                if kind == '"':
                    if header not in layers:
                        if header.split("/")[0] in FOLDERS:
                            faults.append(f"{rel}:{number}: {header} is in no layer library")
                        continue
                    if layers[header] > own:
                        faults.append(f"{rel}:{number}: {LAYERS[own]} includes {header} of {LAYERS[layers[header]]}")
                elif own in (0, 2) and header.split("/")[-1] in upper_qt:
                    faults.append(f"{rel}:{number}: {LAYERS[own]} includes the Qt header <{header}>")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    qt_root = sys.argv[2] if len(sys.argv) > 2 else ""
    faults = check(root, qt_root)
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} include(s) across layers")
        return 1
    print("no include crosses a layer upward")
    return 0


if __name__ == "__main__":
    sys.exit(main())
