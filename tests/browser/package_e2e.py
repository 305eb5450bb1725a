#!/usr/bin/env python3
"""The package as a bank customer gets it: installed with dpkg on this machine, then Debian's Chromium
with a fresh profile and no extension flag at all takes the extension from the package (an external
extension) and the host from its system-wide manifest; a bank page signs a login on the simulated card
in pcscd's virtual reader, and a page on another domain gets no card object. After `dpkg -r` a bank
page is told the host is not installed. The machine is left as it was: the package and whatever it
pulled in are purged, and a registry store that was there before is put back.
Ends 77 (skipped) when the package is installed already: the test would change a person's setup."""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_rig import BANK, OTHER, Rig, check_signed_login  # noqa: E402

PACKAGE = "corvane-card"
STORE = "/etc/corvane"


def installed():
    listing = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Status}\n"], capture_output=True, text=True).stdout
    return {line.split()[0] for line in listing.splitlines() if line.endswith("install ok installed")}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for name in ("chromium", "simcard", "pcscwait", "reader", "deb"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    if PACKAGE in installed():
        print(f"{PACKAGE} is installed on this machine already: not touched")
        sys.exit(77)
    before = installed()
    saved_store = None
    if os.path.exists(STORE):
        saved_store = tempfile.mkdtemp()
        shutil.copytree(STORE, os.path.join(saved_store, "corvane"), symlinks=True)
    try:
        run(args)
    finally:
        subprocess.run(["dpkg", "--purge", PACKAGE], capture_output=True)
        pulled = sorted(installed() - before)
        if pulled:
            subprocess.run(["apt-get", "purge", "-y", "-qq", *pulled], capture_output=True,
                           env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        if saved_store is not None:
            shutil.rmtree(STORE, ignore_errors=True)
            shutil.copytree(os.path.join(saved_store, "corvane"), STORE, symlinks=True)
            shutil.rmtree(saved_store)
        left = [path for path in ("/usr/share/corvane", "/etc/chromium/native-messaging-hosts/com.corvane.bank.json",
                                  "/etc/opt/chrome/native-messaging-hosts/com.corvane.bank.json")
                if os.path.lexists(path)]
        if left:
            sys.exit(f"left behind after the purge: {left}")


def run(args):
    started = time.monotonic()
    if subprocess.run(["dpkg", "-i", args.deb], capture_output=True).returncode != 0:
        subprocess.run(["apt-get", "install", "-f", "-y", "-qq"], check=True, capture_output=True,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    if PACKAGE not in installed():
        sys.exit("the package did not install")
    print(f"installed in {time.monotonic() - started:.1f} s")
    args.extension = args.host = args.extension_id = None
    with Rig(args, os.path.join(os.path.dirname(os.path.abspath(__file__)), "site"), packaged=True) as rig:
        started = time.monotonic()
        leave_for = urllib.parse.quote(rig.url(OTHER, "card.html"), safe="")
        bank, other = rig.open(rig.url(BANK, "card.html") + "?wait&then=" + leave_for, 150, reports=2)
        print(f"browser start to signed login: {time.monotonic() - started:.1f} s")
        check_signed_login(bank, other)
        # The package removed while the browser runs: once the running host has gone too, the page's
        # next request is told the host is not installed (at its next start, Chromium drops the
        # extension the package brought, and pages get no card object).
        def remove():
            subprocess.run(["dpkg", "-r", PACKAGE], check=True, capture_output=True)
            subprocess.run(["pkill", "-f", "corvane/corvane-nmhost"])
            return rig.let_page_proceed(60)
        _, missing = rig.open(rig.url(BANK, "card.html") + "?wait&again", 150, meanwhile=remove)
        print("after dpkg -r:", json.dumps(missing))
        missing = missing or {}
        if missing.get("code") != "host-missing":
            sys.exit("a removed host was not named: " + json.dumps(missing))
    print("ok")


if __name__ == "__main__":
    main()
