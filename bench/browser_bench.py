#!/usr/bin/env python3
"""One property read and one signed login (its input, the call, its three outputs) through page ->
extension -> native host -> module, in headless Chromium, member by member and as one run, against the
same straight through MainFun, in one run (medians, milliseconds)."""
import json
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "browser"))
from browser_rig import BANK, Rig, arguments  # noqa: E402


def main():
    args = arguments(__doc__, extra=("module", "rounds"))
    with Rig(args, os.path.join(here, "browser")) as rig:
        browser = rig.open(rig.url(BANK, "bench.html"), 120)
        if "failed" in browser:
            sys.exit("the benchmark page failed: " + browser["failed"])
        direct = json.loads(subprocess.run([args.rounds, args.module, args.reader], check=True,
                                           capture_output=True, text=True).stdout)
    print(f"{'':34}{'browser path':>14}{'MainFun':>10}{'added':>10}")
    for name, key, direct_key in (("get versionID", "get_ms", "get_ms"),
                                  ("login, member by member (5 messages)", "login_ms", "login_ms"),
                                  ("login as one run", "run_ms", "login_ms")):
        added = browser[key] - direct[direct_key]
        print(f"{name:34}{browser[key]:>11.3f} ms{direct[direct_key]:>7.3f} ms{added:>7.3f} ms")


if __name__ == "__main__":
    main()
