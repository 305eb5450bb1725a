#!/usr/bin/env python3
"""Round trips through page -> extension -> native host -> module, in headless Chromium and Firefox ESR,
each in one browser run: an empty one (a name the host refuses at once, without the module), a property
read, and a signed login (its input, the call, its three outputs) member by member on the card object
(five messages), ported line by line through the page library, and as one run; beside the same
straight through MainFun. Medians in milliseconds, each also as a ratio to the empty round trip.

A page's login starts a round trip after the verification before it, and this machine's processors
sleep in that pause: the card's commands then take longer, with or without a browser. So MainFun and
the host alone are timed both at once after the verification and after a pause as long as the
browser's empty round trip; what the browser path adds is taken over MainFun at that pace."""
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


def mainfun(args, pause_ms=0.0):
    """The get and the login straight through MainFun, each login `pause_ms` after its verification."""
    return json.loads(subprocess.run([args.rounds, args.module, args.reader, f"{pause_ms:.3f}"], check=True,
                                     capture_output=True, text=True).stdout)


def host_alone(args, pause_ms=0.0):
    """The same rounds as the page's, through the host alone: its own share of each; each login
    `pause_ms` after its verification."""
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

        def verify(i):
            host.ask(op="run", name="VerifyPIN", inputs={"bPq": 16, "baBuf": "1234"}, outputs=[])
            time.sleep(pause_ms / 1000)
        empty, _ = median(lambda i: host.ask(op="get", name="NoSuchMember"), 300)
        get, _ = median(lambda i: host.ask(op="get", name="versionID"), 300)
        login, answer = median(lambda i: host.ask(op="run", name="GenLoginData", inputs={"FdChkCode": str(43000000 + i)},
                                                  outputs=["TAC", "PCode", "OptionData1"]), 50, verify)
        if not answer.get("ok"):
            sys.exit("the host alone did not sign: " + json.dumps(answer))
        return {"empty_ms": empty, "get_ms": get, "run_ms": login}
    finally:
        host.close()


def table(browser, times, paced, direct):
    print(f"\n{browser}")
    print(f"{'':48}{'browser path':>14}{'÷ empty':>9}{'MainFun':>11}{'added':>10}{'added ÷ empty':>15}")
    empty = times["empty_ms"]
    for name, key, direct_key in ROWS:
        value = times[key]
        line = f"{name:48}{value:>11.3f} ms{value / empty:>9.2f}"
        if direct_key:
            added = value - paced[direct_key]
            line += f"{paced[direct_key]:>8.3f} ms{added:>7.3f} ms{added / empty:>15.2f}"
        print(line)
    print(f"{'line by line ÷ one run':48}{times['library_ms'] / times['run_ms']:>14.2f}")
    print(f"MainFun's login {empty:.3f} ms after its verification (the empty round trip); at once after it, "
          f"{direct['login_ms']:.3f} ms: one run adds {(times['run_ms'] - direct['login_ms']) / empty:.2f} empty round trips over that")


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
        shutil.copy(os.path.join(here, "browser", "bench.html"), site)
        for name in ("corvane-card.mjs", "members.js", "codes.js"):
            shutil.copy(os.path.join(args.web, name), site)
        results, paced = {}, {}
        with Rig(args, site) as rig:
            results["Chromium"] = rig.open(rig.url(BANK, "bench.html"), 180)
            fail_on(results["Chromium"], "Chromium")
            paced["Chromium"] = mainfun(args, results["Chromium"]["empty_ms"])
            firefox_args = argparse.Namespace(**vars(args))
            firefox_args.extension = args.firefox_extension
            firefox = Firefox(firefox_args, rig.work.name, rig.ca)
            firefox.install_host()
            # Firefox rounds a page's clock to the millisecond; the benchmark needs it finer.
            with open(os.path.join(firefox.profile, "user.js"), "a") as user:
                user.write('user_pref("privacy.reduceTimerPrecision", false);\n')
            results["Firefox ESR"] = firefox.open(rig.url(BANK, "bench.html"), 180)
            fail_on(results["Firefox ESR"], "Firefox ESR")
            paced["Firefox ESR"] = mainfun(args, results["Firefox ESR"]["empty_ms"])
            direct = mainfun(args)
            pause = results["Chromium"]["empty_ms"]
            alone, alone_paced = host_alone(args), host_alone(args, pause)
    finally:
        shutil.rmtree(site)
    for browser, times in results.items():
        table(browser, times, paced[browser], direct)
    print(f"\nwhere the time goes: the host alone over its pipe, from a Python driver (no browser); each login at")
    print(f"once after its verification, and {pause:.3f} ms after it (Chromium's empty round trip)")
    print(f"{'':48}{'at once':>14}{'after the pause':>17}")
    print(f"{'empty round trip':48}{alone['empty_ms']:>11.3f} ms")
    print(f"{'get versionID':48}{alone['get_ms']:>11.3f} ms")
    print(f"{'login as one run':48}{alone['run_ms']:>11.3f} ms{alone_paced['run_ms']:>14.3f} ms")
    print(f"{'MainFun: login':48}{direct['login_ms']:>11.3f} ms{paced['Chromium']['login_ms']:>14.3f} ms")


def fail_on(times, browser):
    if "failed" in times:
        sys.exit(f"the benchmark page failed in {browser}: {times['failed']}")


if __name__ == "__main__":
    main()
