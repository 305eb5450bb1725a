#!/usr/bin/env python3
"""Two bank tabs at once in Debian's Chromium, headless, on the bank's two sites: each loops inquiries
(member by member and with run) and sealed transfer summaries with its own check codes, page data,
receiving account and amount; every TAC must be the card's over its own tab's check code and account,
every sealed OptionData1 its own tab's data, and no tab may read another's uiSW12. The page object is
there for the page's first script and status() says the host is ready; the card pulled and inserted
reaches the listening tab as events, in order. Without the extension a page has no card object. When
the host ends between two calls, the page's next request is told session-lost."""
import os
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_rig import BANK, SECOND, Rig, arguments, check_tabs, find_host  # noqa: E402


def main():
    args = arguments(__doc__, extra=("unseal",))
    started = time.monotonic()
    phase = lambda name: print(f"{time.monotonic() - started:5.1f} s: {name}", flush=True)
    with Rig(args, os.path.join(os.path.dirname(os.path.abspath(__file__)), "site")) as rig:

        second = urllib.parse.quote(rig.url(SECOND, "tabs.html?tag=B"), safe="")
        ready, (results, events) = rig.open(rig.url(BANK, "tabs.html?tag=A&setup&events&open=" + second), 90, reports=2,
                                            meanwhile=rig.two_tabs_work, popups=True)
        phase("two tabs")
        check_tabs(args, ready, results, events)

        # Without the extension the page's first script, and any after it, finds no card object.
        bare = rig.open(rig.url(BANK, "tabs.html?tag=A"), 60, extension=False)
        phase("without the extension")
        print("without the extension:", bare)
        if bare.get("first script") is not False or "no card object" not in str(bare.get("failed")):
            sys.exit("a page without the extension saw a card object: " + str(bare))

        # The host ends between two calls of a page: its next request is told its session was lost.
        def kill_host():
            for pid in find_host(args.host):
                os.kill(pid, 9)
            return rig.let_page_proceed(60)

        _, after = rig.open(rig.url(BANK, "card.html?again"), 90, meanwhile=kill_host)
        phase("a lost session")
        print("after the host ended:", after)
        if after is None or after.get("code") != "session-lost" or after.get("kind") != "setup":
            sys.exit("the page was not told its session was lost: " + str(after))
    print("ok")


if __name__ == "__main__":
    main()
