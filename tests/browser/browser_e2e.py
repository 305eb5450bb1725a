#!/usr/bin/env python3
"""A bank page in Debian's Chromium, headless, with the extension loaded and the native host in a
throwaway profile: the page lists readers, connects, verifies the PIN and signs a login on the
simulated card in pcscd's virtual reader; a page on another domain gets no card object; without the
host's manifest the page is told the host is not installed. A bank page's own scripts, listening to
everything or replacing the built-ins, see none of the card's requests or answers and cannot forge them.
With --show the bank page opens in a window on the desktop instead, for a person to watch."""
import json
import os
import subprocess
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_rig import (BANK, OTHER, WATCHED, Rig, arguments, check_popups, check_private, check_signed_login,  # noqa: E402
                         popup_pages, private_pages)


def main():
    args = arguments(__doc__)
    with Rig(args, os.path.join(os.path.dirname(os.path.abspath(__file__)), "site")) as rig:
        if args.show:
            bank = rig.open(rig.url(BANK, "card.html"), 90, headless=False)
            print("bank page:", json.dumps(bank, indent=1))
            return
        # Opened through a link with a long fragment (the page is the same page); once it has signed,
        # the tab goes on to another site, and after the host's grace another program can take the
        # card for itself.
        leave_for = urllib.parse.quote(rig.url(OTHER, "card.html"), safe="")
        free = lambda: subprocess.run([args.pcscwait, "--exclusive", "--timeout", "20", args.reader]).returncode == 0
        (bank, other), card_free = rig.open(rig.url(BANK, "card.html") + "?then=" + leave_for + "#" + "f" * 1100, 90,
                                            reports=2, meanwhile=free)
        check_signed_login(bank, other)
        if bank.get("caReader1") != args.reader or bank.get("unknown member") != "unknown-name":
            sys.exit("unexpected answers: " + json.dumps(bank))
        sizes = {k: bank.get(k) for k in ("long value", "escaped value", "too large")}
        if sizes != {"long value": 1250, "escaped value": 2500, "too large": "too-large"}:
            sys.exit("sizes not handled: " + json.dumps(sizes))
        if not card_free:
            sys.exit("the card stayed locked after the bank page was gone")
        versions = bank.get("versions", {})
        if not versions.get("extension") or set(versions.values()) != {versions["extension"]}:
            sys.exit("the three versions differ or are missing: " + json.dumps(versions))
        # A page whose first script listens to everything, then one whose first script replaces the
        # built-ins: each signs a login, and neither script sees the card's traffic or forges it.
        if not args.host_checks_only:
            check_private(rig.open(private_pages(rig), 180, reports=len(WATCHED)))
            # A bank page opened by another, whose first script wrapped window.open, is not served.
            for mode, address, reports in popup_pages(rig):
                logs = rig.open(address, 60, reports=reports, popups=True)
                check_popups(mode, logs if isinstance(logs, list) else [logs])
        # A host of another major version serves no request, and the page is told which to update.
        rig.use_host(os.path.join(os.path.dirname(os.path.abspath(__file__)), "other_version_host.py"))
        mismatch = rig.open(rig.url(BANK, "card.html"), 60)
        print("with a host of another version:", json.dumps(mismatch))
        if mismatch.get("status", {}).get("code") != "version-mismatch" or mismatch.get("status", {}).get("ready") is not False:
            sys.exit("status() did not tell a host of another version: " + json.dumps(mismatch))
        if mismatch.get("code") != "version-mismatch" or mismatch.get("versions", {}).get("host") != "9.0.0.0":
            sys.exit("a host of another version was not named: " + json.dumps(mismatch))
        rig.forget_host()
        missing = rig.open(rig.url(BANK, "card.html"), 60)
        print("without the host:", json.dumps(missing))
        if missing.get("status", {}).get("code") != "host-missing" or missing.get("status", {}).get("kind") != "setup":
            sys.exit("status() did not tell a missing host: " + json.dumps(missing))
        if missing.get("code") != "host-missing" or "not installed" not in str(missing.get("failed")):
            sys.exit("a missing host was not named: " + json.dumps(missing))
    print("ok")


if __name__ == "__main__":
    main()
