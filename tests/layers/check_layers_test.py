#!/usr/bin/env python3
"""The layer check on small trees of its own: it must pass a clean tree and name each kind of fault."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402


def tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


CMAKE_GAME = "target_sources(corvane_rules PRIVATE\n  rules.cpp rules.h\n)\ntarget_sources(corvane_flow PRIVATE\n  flow.cpp flow.h\n)\n"
CMAKE_TABLE = ("target_sources(corvane_services PRIVATE\n  draw.cpp draw.h\n)\n"
               "target_sources(corvane_voicepair PRIVATE\n  voice.cpp\n)\n")

CASES = [
    # (name, files beyond the CMake lists, expected fault substrings)
    ("clean", {"game/rules.cpp": '#include "game/rules.h"\n', "game/flow.cpp": '#include "game/rules.h"\n#include "table/draw.h"\n'}, []),
    ("rule includes the display", {"game/rules.cpp": '#include "table/draw.h"\n'},
     ["game/rules.cpp:1: corvane_rules includes table/draw.h of corvane_services"]),
    ("display includes the flow", {"table/draw.cpp": '#include "game/flow.h"\n'},
     ["table/draw.cpp:1: corvane_services includes game/flow.h of corvane_flow"]),
    ("rule includes a widget", {"game/rules.cpp": "#include <QWidget>\n"}, ["game/rules.cpp:1: corvane_rules includes the Qt header <QWidget>"]),
    ("flow includes a widget", {"game/flow.cpp": "#include <QDialog>\n"}, ["game/flow.cpp:1: corvane_flow includes the Qt header <QDialog>"]),
    ("display may include a widget", {"table/draw.cpp": "#include <QWidget>\n"}, []),
    ("a module is of the layer that opens it", {"table/voice.cpp": '#include "table/draw.h"\n#include <QWidget>\n'}, []),
    ("module includes the flow", {"table/voice.cpp": '#include "game/flow.h"\n'},
     ["table/voice.cpp:1: corvane_services includes game/flow.h of corvane_flow"]),
    ("file in no library", {"game/stray.cpp": "\n"}, ["game/stray.cpp: in no layer library"]),
]


def main():
    failures = 0
    for name, files, expected in CASES:
        with tempfile.TemporaryDirectory() as root:
            qt = os.path.join(root, "qt")
            tree(root, {"game/CMakeLists.txt": CMAKE_GAME, "table/CMakeLists.txt": CMAKE_TABLE,
                        "game/rules.h": "", "game/flow.h": "", "table/draw.h": "",
                        "game/rules.cpp": "", "game/flow.cpp": "", "table/draw.cpp": "", "table/voice.cpp": "",
                        "qt/QtWidgets/QWidget": "", "qt/QtWidgets/QDialog": "", "qt/QtCore/QString": ""})
            tree(root, files)
            faults = check_layers.check(root, qt)
            if faults != expected:
                print(f"{name}: expected {expected}, got {faults}")
                failures += 1
    print(f"{len(CASES) - failures} of {len(CASES)} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
