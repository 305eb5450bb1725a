#!/usr/bin/env python3
"""Round trips through page -> extension -> native host -> module, in headless Chromium and Firefox ESR,
each in one browser run: an empty one (a name the host refuses at once, without the module), a property
read, and a signed login (its input, the call, its three outputs) member by member on the card object
(five messages), ported line by line through the page library, and as one run; beside the same
straight through MainFun. Medians in milliseconds, each also as a ratio to the empty round trip."""
import argparse
import json
import os
import shutil
import subprocess
import sys
import struct
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "browser"))
from browser_rig import BANK, Rig  # noqa: E402
from firefox_e2e import Firefox  # noqa: E402

ROWS = (("empty round trip (the host answers, no module)", "empty_ms", None),
        ("the same right after a card operation", "empty_after_card_ms", None),
        ("get versionID", "get_ms", "get_ms"),
        ("login, member by member (5 messages)", "members_ms", "login_ms"),
        ("login, ported line by line (library)", "library_ms", "login_ms"),
        ("login as one run", "run_ms", "login_ms"))


class HostPipe:
    """The native host alone, over its pipe as a browser drives it (no browser)."""

    def __init__(self, host, extension_id):
        self.process = subprocess.Popen([host, f"chrome-extension://{extension_id}/"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE)
        self.next = 0
        self.receive()  # the hello

    def receive(self):
        size = struct.unpack("<I", self.process.stdout.read(4))[0]
        return json.loads(self.process.stdout.read(size))

    def ask(self, **request):
        self.next += 1
        frame = json.dumps(dict(request, id=self.next, page=f"https://{BANK}/bench.html", doc="1", lang="en")).encode()
        self.process.stdin.write(struct.pack("<I", len(frame)) + frame)
        self.process.stdin.flush()
        return self.receive()

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def host_alone(args):
    """The same rounds as the page's, through the host alone: its own share of each."""
    host = HostPipe(args.host, args.extension_id)
    try:
        def median(work, rounds, before=lambda i: None):
            times = []
            for i in range(rounds):
                before(i)
                start = time.perf_counter()
                answer = work(i)
                times.append(time.perf_counter() - start)
            times.sort()
            return times[len(times) // 2] * 1000, answer
        host.ask(op="mth", name="ConnectReader")
        host.ask(op="run", name="ConnectCard", inputs={"baReaderName": args.reader}, outputs=[])
        verify = lambda i: host.ask(op="run", name="VerifyPIN", inputs={"bPq": 16, "baBuf": "1234"}, outputs=[])
        empty, _ = median(lambda i: host.ask(op="get", name="NoSuchMember"), 300)
        get, _ = median(lambda i: host.ask(op="get", name="versionID"), 300)
        login, answer = median(lambda i: host.ask(op="run", name="GenLoginData", inputs={"FdChkCode": str(43000000 + i)},
                                                  outputs=["TAC", "PCode", "OptionData1"]), 50, verify)
        if not answer.get("ok"):
            sys.exit("the host alone did not sign: " + json.dumps(answer))
        return {"empty_ms": empty, "get_ms": get, "run_ms": login}
    finally:
        host.close()


def table(browser, times, direct):
    print(f"\n{browser}")
    print(f"{'':48}{'browser path':>14}{'÷ empty':>9}{'MainFun':>10}{'added':>10}{'added ÷ empty':>15}")
    empty = times["empty_ms"]
    for name, key, direct_key in ROWS:
        value = times[key]
        line = f"{name:48}{value:>11.3f} ms{value / empty:>9.2f}"
        if direct_key:
            added = value - direct[direct_key]
            line += f"{direct[direct_key]:>7.3f} ms{added:>7.3f} ms{added / empty:>15.2f}"
        print(line)
    print(f"{'line by line ÷ one run':48}{times['library_ms'] / times['run_ms']:>14.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for name in ("chromium", "firefox", "extension", "firefox-extension", "host", "simcard", "pcscwait", "reader",
                 "extension-id", "gecko-id", "module", "rounds", "web"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    args.show = False
    args.firefox = shutil.which(args.firefox) or sys.exit(f"{args.firefox} is not installed")
    site = tempfile.mkdtemp()
    try:
        for name in ("bench.html", "busy.html"):
            shutil.copy(os.path.join(here, "browser", name), site)
        for name in ("corvane-card.mjs", "members.js", "codes.js"):
            shutil.copy(os.path.join(args.web, name), site)
        results = {}
        with Rig(args, site) as rig:
            results["Chromium"] = rig.open(rig.url(BANK, "bench.html"), 180)
            firefox_args = argparse.Namespace(**vars(args))
            firefox_args.extension = args.firefox_extension
            firefox = Firefox(firefox_args, rig.work.name, rig.ca)
            firefox.install_host()
            # Firefox rounds a page's clock to the millisecond; the benchmark needs it finer.
            with open(os.path.join(firefox.profile, "user.js"), "a") as user:
                user.write('user_pref("privacy.reduceTimerPrecision", false);\n')
            results["Firefox ESR"] = firefox.open(rig.url(BANK, "bench.html"), 180)
            direct = json.loads(subprocess.run([args.rounds, args.module, args.reader], check=True,
                                               capture_output=True, text=True).stdout)
            alone = host_alone(args)
            # The same while Chromium relays messages for another page (its own empty round trips,
            # through a host of its own that touches no card): what the browser's work costs the card's.
            _, alone_busy = rig.open(rig.url(BANK, "busy.html"), 60, meanwhile=lambda: host_alone(args))
    finally:
        shutil.rmtree(site)
    for browser, times in results.items():
        if "failed" in times:
            sys.exit(f"the benchmark page failed in {browser}: {times['failed']}")
        table(browser, times, direct)
    print("\nwhere the time goes: the host alone over its pipe, from a Python driver; no browser, and while")
    print("Chromium relays another page's messages")
    print(f"{'':48}{'no browser':>14}{'Chromium busy':>15}")
    for name, key in (("empty round trip", "empty_ms"), ("get versionID", "get_ms"), ("login as one run", "run_ms")):
        print(f"{name:48}{alone[key]:>11.3f} ms{alone_busy[key]:>12.3f} ms")
    print(f"{'MainFun: get / login':48}{direct['get_ms']:>11.3f} ms / {direct['login_ms']:.3f} ms")


if __name__ == "__main__":
    main()
