#!/usr/bin/env python3
"""Money through the browser: a bank page in Debian's Chromium asks for a transfer; the native host
shows its dialogs on the test display, where the person (this test) waits for the countdown, pulls the
card out of the simulated reader and inserts it again, then clicks the confirmation's OK button with
real X input; the card's TAC comes back to the page. The host's dialogs are seen through a GTK module
it loads (GTK_MODULES), which also saves pictures of them."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_rig import BANK, OTHER, Rig, arguments  # noqa: E402


def person(rig, args, report, stop, did):
    """Pulls and inserts the card once the countdown has shown a while, then clicks OK where it shows."""
    countdown_since = None
    while not stop.is_set():
        time.sleep(0.2)
        try:
            with open(report) as shown:
                lines = shown.read().split("\n")
        except FileNotFoundError:
            continue
        if "countdown" in lines and "pulled" not in did:
            countdown_since = countdown_since or time.monotonic()
            if time.monotonic() - countdown_since > 1.5:
                rig.card.stdin.write(b"pull\n")
                rig.card.stdin.flush()
                subprocess.run([args.pcscwait, "--absent", "--timeout", "10", args.reader], check=True)
                did.append("pulled")
                time.sleep(1.5)
                rig.card.stdin.write(b"insert\n")
                rig.card.stdin.flush()
                did.append("inserted")
        for line in lines:
            if line.startswith("ok ") and "clicked" not in did:
                x, y = line.split()[1:]
                subprocess.run(["xdotool", "mousemove", "--sync", x, y, "click", "1"], check=True)
                did.append("clicked")


def countdown_shown(report):
    try:
        with open(report) as shown:
            return "countdown" in shown.read().split("\n")
    except FileNotFoundError:
        return False


def main():
    args = arguments(__doc__, extra=("screen-module",))
    work = tempfile.mkdtemp()
    report = os.path.join(work, "screen")
    os.environ.update(GTK_MODULES=args.screen_module, CORVANE_SCREEN_REPORT=report, CORVANE_SCREEN_PICTURES=work)
    with Rig(args, os.path.join(os.path.dirname(os.path.abspath(__file__)), "site")) as rig:
        stop, did = threading.Event(), []
        eyes = threading.Thread(target=person, args=(rig, args, report, stop, did), daemon=True)
        eyes.start()
        started = time.monotonic()
        page = rig.open(rig.url(BANK, "money.html"), 150)
        stop.set()
        eyes.join()
        print(f"page to signed transfer: {time.monotonic() - started:.1f} s; the person {', '.join(did)}")
        print("page:", page)
        print("pictures:", sorted(name for name in os.listdir(work) if name.endswith(".png")), "in", work)
        if did != ["pulled", "inserted", "clicked"]:
            sys.exit("the dialogs did not show as a person expects them: " + str(did))
        if page.get("done") is not True or page.get("GenTransferData") != 0:
            sys.exit("the transfer failed: " + str(page))
        if page.get("PCode") != "2524" or not re.fullmatch(r"[0-9A-F]{16}", page.get("TAC", "")) or page.get("uiSW12") != 36864:
            sys.exit("the transfer was not signed: " + str(page))
        # The person leaves the bank's site during the countdown: the dialog ends, and after the
        # host's grace another program can take the card for itself.
        def leave_during_countdown():
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline and not countdown_shown(report):
                time.sleep(0.2)
            if not countdown_shown(report):
                return "no countdown: " + (open(report).read() if os.path.exists(report) else "nothing shown")
            rig.let_pages_go_on(1)
            free = subprocess.run([args.pcscwait, "--exclusive", "--timeout", "20", args.reader]).returncode == 0
            rig.let_pages_go_on(0)
            return "free" if free else "held"

        if os.path.exists(report):
            os.remove(report)
        other = urllib.parse.quote(rig.url(OTHER, "card.html"), safe="")
        left, after = rig.open(rig.url(BANK, "money.html?leave=" + other), 90, meanwhile=leave_during_countdown)
        print("after leaving during the countdown, the card is", after)
        print("page:", left)
        if after != "free":
            sys.exit("leaving the bank's site during the countdown did not free the card: " + after)
    shutil.rmtree(work)  # kept, with its pictures, when the test failed
    print("ok")


if __name__ == "__main__":
    main()
