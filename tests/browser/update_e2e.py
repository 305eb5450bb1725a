#!/usr/bin/env python3
"""The extension installed, updated or removed under an open bank page, in Debian's Chromium. A page
opened before the extension was installed gets the card object and works without a reload. Updated
(loaded again, as an update installs it) or removed, the page's next request is told at once that the
extension was updated or stopped: the channel between the page's card object and the extension's
script is set up only before the page's own scripts run, so a new version cannot join a page already
open, and the page is asked to load again. Never a promise that does not settle."""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_rig import BANK, Rig, arguments  # noqa: E402

SETTLES_WITHIN = 30  # seconds: the page's own bound is 3 s for a request no script takes


def main():
    args = arguments(__doc__)
    site = os.path.join(os.path.dirname(os.path.abspath(__file__)), "site")
    with Rig(args, site) as rig:
        for case, change, allowed in (
                ("updated", lambda: rig.devtools.call("Extensions.loadUnpacked", path=args.extension),
                 {"extension-updated"}),
                ("removed", lambda: rig.devtools.call("Extensions.uninstall", id=args.extension_id),
                 {"extension-updated"})):
            def meanwhile():
                change()
                # A person's next click comes a moment later: by then an updated extension serves the page.
                time.sleep(3)
                started = time.monotonic()
                outcome = rig.let_page_proceed(SETTLES_WITHIN)
                return outcome, time.monotonic() - started
            (first,), (after, took) = rig.open(rig.url(BANK, "card.html") + "?wait&again", 120, meanwhile=meanwhile,
                                               devtools=True, extension="devtools")
            print(f"{case}: before {first.get('done')}, after ({took:.1f} s): {json.dumps(after)}")
            if first.get("done") is not True or first.get("reloads") != 0:
                sys.exit(f"{case}: the page open before the extension did not work without a reload: {json.dumps(first)}")
            if after is None:
                sys.exit(f"{case}: the page's request did not end within {SETTLES_WITHIN} s")
            code = after.get("code")
            if code not in allowed or (code is None and "ListReaders" not in after):
                sys.exit(f"{case}: the page was told {code}, not one of {allowed}: {json.dumps(after)}")
            if code is not None and not after.get("failed"):
                sys.exit(f"{case}: no words beside the code: {json.dumps(after)}")
    print("ok")


if __name__ == "__main__":
    main()
