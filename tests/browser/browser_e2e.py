#!/usr/bin/env python3
"""A bank page in Debian's Chromium, headless, with the extension loaded and the native host in a
throwaway profile: the page lists readers, connects, verifies the PIN and signs a login on the
simulated card in pcscd's virtual reader; a page on another domain gets no card object; without the
host's manifest the page is told the host is not installed.
With --show the bank page opens in a window on the desktop instead, for a person to watch."""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_rig import BANK, OTHER, Rig, arguments  # noqa: E402


def main():
    args = arguments(__doc__)
    with Rig(args, os.path.join(os.path.dirname(os.path.abspath(__file__)), "site")) as rig:
        # Opened through a link with a long fragment: the page is the same page.
        bank = rig.open(rig.url(BANK, "card.html") + "#" + "f" * 1100, 90, headless=not args.show)
        print("bank page:", json.dumps(bank, indent=1))
        if bank.get("done") is not True:
            sys.exit("the bank page failed: " + str(bank.get("failed")))
        if not re.fullmatch(r"[0-9A-F]{16}", bank.get("TAC", "")) or bank.get("PCode") != "2500":
            sys.exit("the login was not signed: " + json.dumps(bank))
        if bank.get("caReader1") != args.reader or bank.get("unknown member") != "unknown-name":
            sys.exit("unexpected answers: " + json.dumps(bank))
        if bank.get("long value") != 2500 or bank.get("too large") != "too-large":
            sys.exit("sizes not handled: " + json.dumps({k: bank.get(k) for k in ("long value", "too large")}))
        if args.show:
            return
        other = rig.open(rig.url(OTHER, "card.html"), 60)
        print("other page:", json.dumps(other))
        if "no card object" not in str(other.get("failed")):
            sys.exit("a page on another domain reached the card: " + json.dumps(other))
        rig.forget_host()
        missing = rig.open(rig.url(BANK, "card.html"), 60)
        print("without the host:", json.dumps(missing))
        if "not installed" not in str(missing.get("failed")):
            sys.exit("a missing host was not named: " + json.dumps(missing))
    print("ok")


if __name__ == "__main__":
    main()
