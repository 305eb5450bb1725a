#!/usr/bin/env python3
"""The compiler holds the module's layers: a file compiled as a layer's compiles with the headers of its
own layer and those below, and fails on a layer above and, outside the adapters, on PC/SC's, X's and
the toolkit's headers. Each case compiles a one-line file with the flags the build gives a real
source of that layer (compile_commands.json), syntax only."""
import json
import os
import shlex
import subprocess
import sys
import tempfile

# A layer's folder, what a file of it includes, and whether that compiles.
CASES = [
    ("crypto", '"crypto/rijndael.h"', True),
    ("crypto", '"core/hex.h"', False),
    ("core", '"crypto/rijndael.h"', True),
    ("core", '"card/apdu.h"', False),
    ("core", "<gtk/gtk.h>", False),
    ("core", "<X11/Xlib.h>", False),
    ("card", '"core/pcsc.h"', True),
    ("card", "<PCSC/winscard.h>", False),
    ("card", "<winscard.h>", False),
    ("card", '"ui/pickers.h"', False),
    ("ui", '"card/apdu.h"', True),
    ("ui", '"txn/transfer.h"', False),
    ("ui", '"platform/pcsclite_pcsc.h"', False),
    ("txn", '"ui/pickers.h"', True),
    ("txn", '"activex/control.h"', False),
    ("txn", "<PCSC/pcsclite.h>", False),
    ("activex", '"txn/transfer.h"', True),
    ("activex", '"platform/pcsclite_pcsc.h"', False),
    ("platform", "<winscard.h>", True),
    ("platform", '"ui/dialog_service.h"', True),
    ("platform", '"txn/transfer.h"', False),
    ("platform", '"activex/control.h"', False),
]


def layer_commands(build):
    """The compile command of one source of each layer of module/, by layer."""
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    module = os.path.join(root, "module")
    commands = {}
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as file:
        for entry in json.load(file):
            path = os.path.relpath(os.path.join(entry["directory"], entry["file"]), module)
            layer = path.split("/")[0]
            if path.startswith("..") or path.startswith("ui/gtk/"):
                continue
            commands.setdefault(layer, (entry["directory"], entry["file"], shlex.split(entry["command"])))
    return commands


def compiles(command, include):
    directory, original, words = command
    with tempfile.TemporaryDirectory() as folder:
        probe = os.path.join(folder, "probe.cpp")
        with open(probe, "w", encoding="utf-8") as file:
            file.write(f"#include {include}\n")
        args = []
        skip = False
        for word in words:
            if skip:
                skip = False
                continue
            if word in ("-o", "-MF", "-MT", "-MQ"):
                skip = True
                continue
            if word in ("-c", "-MD", "-MMD") or word == original or word.endswith("ccache"):
                continue
            args.append(word)
        result = subprocess.run(args + ["-fsyntax-only", probe], cwd=directory, capture_output=True, text=True)
        return result.returncode == 0, result.stderr


def main():
    commands = layer_commands(sys.argv[1])
    failed = 0
    for layer, include, expected in CASES:
        ok, errors = compiles(commands[layer], include)
        if ok != expected:
            failed += 1
            what = "compiles" if ok else "does not compile"
            print(f"module/{layer}/ with #include {include} {what}\n{errors}", file=sys.stderr)
    print(f"{len(CASES) - failed} of {len(CASES)} cases as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
