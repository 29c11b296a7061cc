#!/usr/bin/env python3
"""Runs scripts/check-layers on small trees written to a temporary folder:
a tree that keeps every rule passes, and each bad tree fails naming the file,
the line and the rule it breaks.

Usage: check_layers_test.py PATH/TO/check-layers
"""

import os
import subprocess
import sys
import tempfile

# A tree with every layer, each including as far down and sideways as it may.
GOOD = {
    "core/geometry.h": "#pragma once\n",
    "core/CMakeLists.txt": "brisel_library(brisel_core)\n",
    "implicit/field.h": '#pragma once\n#include "core/geometry.h"\n',
    "implicit/CMakeLists.txt": "brisel_library(brisel_implicit DEPS brisel_core)\n",
    "export/obj.cpp": '#include "export/obj.h"\n#include <GL/gl.h>\n',
    "export/obj.h": '#pragma once\n#include "core/geometry.h"\n',
    "export/CMakeLists.txt": "brisel_library(brisel_export DEPS brisel_core)\n",
    "sketch/stroke.h": '#pragma once\n#include "implicit/field.h"\n#include "core/geometry.h"\n',
    "sketch/tools/helper.cpp": '#include "export/obj.h"\n',
    "sketch/CMakeLists.txt": "brisel_library(brisel_sketch DEPS brisel_implicit brisel_core)\n",
    "editing/bend.h": '#pragma once\n#include "sketch/stroke.h"\n',
    "editing/CMakeLists.txt": "brisel_library(brisel_editing DEPS brisel_sketch)\n",
    "view/camera.cpp": '#include "view/camera.h"\n#include <GL/gl.h>\n',
    "view/camera.h": '#pragma once\n#include "editing/bend.h"\n',
    "view/CMakeLists.txt": "brisel_library(brisel_view DEPS\n  brisel_editing)\n",
    "document/session.h": '#pragma once\n#include "view/camera.h"\n#include "export/obj.h"\n',
    "document/CMakeLists.txt": "brisel_library(brisel_document DEPS brisel_view brisel_export)\n",
    "app/frame.h": '#pragma once\n#include <wx/frame.h>\n#include <GL/gl.h>\n#include "document/session.h"\n',
    "cli/main.cpp": '#include "document/session.h"\n#include "view/camera.h"\n',
    "bench/bench.cpp": '#include "bench/bench.h"\n#include "editing/bend.h"\n',
    "bench/bench.h": "#pragma once\n",
    "fuzz/fuzzer.cpp": '#include "core/geometry.h"\n',
    "fuzz/script_fuzzer.cpp": '#include "cli/parser.h"\n#include "view/camera.h"\n',
    "cli/parser.h": "#pragma once\n",
    "tests/support/temp.h": '#pragma once\n#include "core/geometry.h"\n',
    "tests/support/builders.h": '#pragma once\n#include "document/session.h"\n',
    "tests/sketch/helpers.h": '#pragma once\n#include "core/geometry.h"\n',
    "tests/sketch/stroke_test.cpp": '#include "sketch/stroke.h"\n#include "sketch/helpers.h"\n',
    "tests/export/obj_test.cpp": (
        '#include "export/obj.h"\n#include "implicit/field.h"\n#include "sketch/helpers.h"\n'
        '#include "support/temp.h"\n'
    ),
    "tests/view/gl/render_test.cpp": '#include "tests/view/gl/surface.h"\n#include "view/camera.h"\n',
    "tests/view/gl/surface.h": "#pragma once\n#include <GL/glx.h>\n",
    "tests/app/frame_test.cpp": '#include "app/frame.h"\n#include <wx/app.h>\n#include "support/builders.h"\n',
    "tests/cli/cli_test.cpp": '#include "support/builders.h"\n',
    "tests/CMakeLists.txt": (
        "function(brisel_test_folder folder)\nendfunction()\n"
        "brisel_test_folder(sketch DEPS brisel_sketch brisel_core)\n"
        "brisel_test_folder(export DEPS brisel_export brisel_implicit brisel_core)\n"
    ),
    # Fixtures are data, whatever they include.
    "tests/data/odd.cpp": '#include "app/frame.h"\n',
}

# Each bad tree is the good one with some files replaced or added, and what
# the checker must say about it.
BAD = [
    ("upward", {"core/geometry.h": '#pragma once\n#include "sketch/stroke.h"\n'}, "core/geometry.h:2", "above"),
    ("sideways", {"implicit/field.h": '#pragma once\n#include "export/obj.h"\n'}, "implicit/field.h:2", "side by side"),
    ("cli includes app", {"cli/main.cpp": '#include "app/frame.h"\n'}, "cli/main.cpp:1", "side by side"),
    ("view includes document", {"view/camera.h": '#pragma once\n#include "document/session.h"\n'}, "view/camera.h:2",
     "above"),
    ("library includes tests", {"sketch/stroke.h": '#include "tests/support/temp.h"\n'}, "sketch/stroke.h:1",
     "may not include tests/support/"),
    ("wx outside app", {"view/camera.cpp": "#include <wx/string.h>\n"}, "view/camera.cpp:1", "wxWidgets"),
    ("GL outside view", {"document/session.cpp": '#include "document/session.h"\n#include <GL/glu.h>\n'},
     "document/session.cpp:2", "OpenGL"),
    ("test includes above", {"tests/sketch/bend_test.cpp": '#include "editing/bend.h"\n'},
     "tests/sketch/bend_test.cpp:1", "above"),
    ("test reaches above through a helper", {"tests/export/mesh_test.cpp": '#include "support/builders.h"\n'},
     "tests/export/mesh_test.cpp:1", "pulls in document/"),
    ("test includes app", {"tests/cli/frame_test.cpp": '\n#include "app/frame.h"\n'}, "tests/cli/frame_test.cpp:2",
     "only app/ and tests/app"),
    ("support includes cli", {"tests/support/run.h": '#include "cli/main.h"\n', "cli/main.h": "#pragma once\n"},
     "tests/support/run.h:1", "but app/ and cli/"),
    ("bench includes view", {"bench/bench.h": '#pragma once\n#include "view/camera.h"\n'}, "bench/bench.h:2",
     "below view/"),
    ("fuzz includes app", {"fuzz/fuzzer.cpp": '#include "core/geometry.h"\n#include "app/frame.h"\n'},
     "fuzz/fuzzer.cpp:2", "only app/ and tests/app"),
    ("library lists more", {"export/CMakeLists.txt": "brisel_library(brisel_export DEPS brisel_sketch brisel_core)\n"},
     "export/CMakeLists.txt:1", "DEPS names brisel_sketch"),
    ("library lists less", {"sketch/CMakeLists.txt": "\nbrisel_library(brisel_sketch DEPS brisel_core)\n"},
     "sketch/CMakeLists.txt:2", "DEPS lacks brisel_implicit"),
    ("test folder lists less",
     {"tests/CMakeLists.txt": "brisel_test_folder(export DEPS brisel_export brisel_implicit)\n"},
     "tests/CMakeLists.txt:1", "DEPS lacks brisel_core"),
]


def run(checker, files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        result = subprocess.run([checker, root], capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr


def main():
    checker = os.path.abspath(sys.argv[1])
    failures = []
    code, output = run(checker, GOOD)
    if code != 0:
        failures.append(f"good tree: exit {code}, expected 0\n{output}")
    for name, changes, where, rule in BAD:
        code, output = run(checker, {**GOOD, **changes})
        lines = [line for line in output.splitlines() if line.startswith(where + ":")]
        if code != 1 or not any(rule in line for line in lines):
            failures.append(f"{name}: exit {code}, expected 1 and '{where}: ... {rule}'\n{output}")
    for failure in failures:
        print("FAILED " + failure)
    print(f"{1 + len(BAD) - len(failures)} of {1 + len(BAD)} trees judged as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
