#!/usr/bin/env python3
"""The page library's mock answers as the real module does: one bank page's session (tests/web/
scenario.mjs) runs in Debian's Chromium through the library, the extension and the host on the
simulated card, and in Node against the mock; each step's code, kind and words must be the same."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_rig import BANK, Rig, arguments  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
CHECK_CODE = "30000001"
PAGE = f"""<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Scenario</title></head><body>
<script type="module">
import {{ openCard }} from "/web/corvane-card.mjs";
import {{ scramblePin }} from "/web/mock.mjs";
import {{ scenario }} from "/web-tests/scenario.mjs";
const steps = await scenario(openCard, "{CHECK_CODE}", scramblePin);
await fetch("/result", {{ method: "POST", body: JSON.stringify({{ page: location.href, log: [{{ step: "steps", value: steps }}] }}) }});
</script></body></html>
"""


def main():
    args = arguments(__doc__)
    with tempfile.TemporaryDirectory() as site:
        shutil.copytree(os.path.join(ROOT, "web"), os.path.join(site, "web"), ignore=shutil.ignore_patterns("node_modules"))
        os.makedirs(os.path.join(site, "web-tests"))
        shutil.copy(os.path.join(ROOT, "tests", "web", "scenario.mjs"), os.path.join(site, "web-tests"))
        with open(os.path.join(site, "scenario.html"), "w") as page:
            page.write(PAGE)
        with Rig(args, site) as rig:
            real = rig.open(rig.url(BANK, "scenario.html"), 90).get("steps")
    mocked = json.loads(subprocess.run(["node", os.path.join(ROOT, "tests", "web", "mock_scenario.mjs"),
                                        os.path.join(ROOT, "web"), CHECK_CODE], check=True, capture_output=True, text=True).stdout)
    print("real:  ", json.dumps(real, ensure_ascii=False))
    print("mocked:", json.dumps(mocked, ensure_ascii=False))
    if not real or real != mocked:
        differing = [(r, m) for r, m in zip(real or [], mocked) if r != m]
        sys.exit("the mock answers otherwise than the module: " + json.dumps(differing or [real, mocked], ensure_ascii=False))
    print("ok")


if __name__ == "__main__":
    main()
