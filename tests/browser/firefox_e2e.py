#!/usr/bin/env python3
"""The bank page in Debian's Firefox ESR, headless: the extension installed for this run through
WebDriver BiDi (webExtension.install, a temporary add-on: no system file, no signing change), the
host's manifest in a throwaway HOME, a test CA in the profile, the bank's names mapped to 127.0.0.1 by
network.dns.localDomains. The page signs a login on the simulated card, a page on another domain gets
no card object, a bank page's own scripts (listening to everything or replacing the built-ins) see none
of the card's requests or answers and cannot forge them, two bank tabs at once each get their own work, and without the host's manifest the page
is told the host is not installed. Then Firefox in Traditional Chinese and in English lists the add-on
by its name in that language and a bank page reads the refusals in it."""
import argparse
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import time
import urllib.parse

import websocket

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_rig import (BANK, HOST_NAME, OTHER, SECOND, WATCHED, Rig, Site, check_popups, check_private,  # noqa: E402
                         check_signed_login, check_tabs, popup_pages, private_pages, reports_after, stop_browser,
                         wait_for_host_end)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Bidi:
    def __init__(self, port, timeout):
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.socket = websocket.create_connection(f"ws://127.0.0.1:{port}/session", timeout=30, suppress_origin=True)
                break
            except (OSError, websocket.WebSocketException):
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.3)
        self.next = 0

    def send(self, method, params):
        self.next += 1
        self.socket.send(json.dumps({"id": self.next, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next:
                if message.get("type") == "error":
                    sys.exit(f"{method}: {message}")
                return message["result"]


class Firefox:
    """A fresh profile; `language` asks for Firefox in that language (its language pack installed:
    firefox-esr-l10n-zh-tw) with pages in it too, and lets the test read the add-on's name as the
    browser lists it."""

    def __init__(self, args, work, ca, language=None):
        self.args, self.work, self.language = args, work, language
        self.listed_name = None
        self.home = os.path.join(work, "home")
        self.hosts = os.path.join(self.home, ".mozilla", "native-messaging-hosts")
        os.makedirs(self.hosts)
        self.profile = os.path.join(work, "firefox-profile")
        os.makedirs(self.profile)
        subprocess.run(["certutil", "-N", "-d", "sql:" + self.profile, "--empty-password"], check=True, capture_output=True)
        subprocess.run(["certutil", "-A", "-n", "corvane-test-ca", "-t", "C,,", "-i", ca, "-d", "sql:" + self.profile],
                       check=True, capture_output=True)
        prefs = {
            "network.dns.localDomains": f"{BANK},{OTHER},{SECOND}",
            "browser.shell.checkDefaultBrowser": False,
            "datareporting.policy.dataSubmissionEnabled": False,
            "app.update.disabledForTesting": True,
            "browser.aboutwelcome.enabled": False,
            "extensions.update.enabled": False,
            # A bank page may open another in a window of its own, as a person's click would let it.
            "dom.disable_open_during_load": False,
        }
        if language:
            prefs.update({"intl.locale.requested": language, "intl.accept_languages": language})
        with open(os.path.join(self.profile, "user.js"), "w") as user:
            for name, value in prefs.items():
                user.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")

    def install_host(self):
        with open(os.path.join(self.hosts, HOST_NAME + ".json"), "w") as manifest:
            json.dump({"name": HOST_NAME, "description": "Corvane Bank card host", "path": self.args.host,
                       "type": "stdio", "allowed_extensions": [self.args.gecko_id]}, manifest)

    def forget_host(self):
        os.remove(os.path.join(self.hosts, HOST_NAME + ".json"))

    def open(self, url, timeout, reports=1, meanwhile=None, picture=None):
        """Opens the page (or each page of a list, in a tab of its own) and waits for the reports;
        `meanwhile` then runs while the browser lives, and the reports and its outcome are given."""
        port = free_port()
        environment = dict(os.environ, HOME=self.home, MOZ_HEADLESS="1", CORVANE_CARD_GRACE_SECONDS="2")
        # The browser's own add-on manager is asked in its chrome, which the test must be let into.
        system = ["--remote-allow-system-access"] if self.language else []
        browser = subprocess.Popen([self.args.firefox, "--headless", "--no-remote", "--profile", self.profile,
                                    f"--remote-debugging-port={port}", *system, "about:blank"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=environment)
        try:
            bidi = Bidi(port, 60)
            bidi.send("session.new", {"capabilities": {}})
            added = bidi.send("webExtension.install", {"extensionData": {"type": "path", "path": self.args.extension}})
            if self.language:
                self.listed_name = self.name_in_browser(bidi, added["extension"])
            context = bidi.send("browsingContext.getTree", {})["contexts"][0]["context"]
            before = len(Site.reports)
            for index, address in enumerate(url if isinstance(url, list) else [url]):
                if index > 0:
                    context = bidi.send("browsingContext.create", {"type": "tab"})["context"]
                bidi.send("browsingContext.navigate", {"context": context, "url": address, "wait": "none"})
            logs = reports_after(before, reports, timeout)
            if logs is None:
                sys.exit(f"no report from {url} within {timeout} s")
            if picture is not None:
                shot = bidi.send("browsingContext.captureScreenshot", {"context": context})
                with open(picture, "wb") as out:
                    out.write(base64.b64decode(shot["data"]))
            if meanwhile is not None:
                return logs, meanwhile()
            return logs[0] if reports == 1 else logs
        finally:
            stop_browser(browser)
            wait_for_host_end(self.args.host)


    @staticmethod
    def name_in_browser(bidi, addon):
        """The browser's language and the add-on's name as its add-on manager gives it."""
        window = bidi.send("browsingContext.getTree", {"moz:scope": "chrome"})["contexts"][0]["context"]
        asked = ("(async () => { const { AddonManager } = ChromeUtils.importESModule('resource://gre/modules/AddonManager.sys.mjs');"
                 f" const addon = await AddonManager.getAddonByID({json.dumps(addon)});"
                 " return [Services.locale.appLocaleAsBCP47, addon.name]; })()")
        answer = bidi.send("script.evaluate", {"expression": asked, "target": {"context": window}, "awaitPromise": True})
        return [item["value"] for item in answer["result"]["value"]]


# Firefox in Traditional Chinese (Taiwan) and in English: the add-on's name and a bank page's refusals
# from the host and the extension.
LANGUAGES = [
    ("zh-TW", "Corvane 銀行晶片金融卡", {"host": "尚未從本行網站連接晶片金融卡", "extension": "要求的資料超過 64 KiB"}),
    ("en-US", "Corvane Bank card", {"host": "the card was not connected from the bank's site",
                                    "extension": "the request is larger than 64 KiB"}),
]


def check_languages(args, rig):
    for language, name, words in LANGUAGES:
        work = os.path.join(rig.work.name, language)
        firefox = Firefox(args, work, rig.ca, language=language)
        firefox.install_host()
        picture = os.path.join(args.screenshots, f"firefox-language-{language}.png") if args.screenshots else None
        log = firefox.open(rig.url(BANK, "language.html"), 60, picture=picture)
        print(f"Firefox in {language}: listed as {firefox.listed_name}; {json.dumps(log, ensure_ascii=False)}")
        if firefox.listed_name != [language, name]:
            sys.exit(f"Firefox in {language} lists the add-on as {firefox.listed_name}, not {name!r}")
        for step, expected in words.items():
            if expected not in (log.get(step) or {}).get("message", ""):
                sys.exit(f"Firefox in {language}: {step} answered {log.get(step)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for name in ("firefox", "extension", "host", "simcard", "pcscwait", "reader", "gecko-id", "unseal"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--screenshots", help="a folder for the pages refused in each language")
    parser.add_argument("--host-checks-only", action="store_true",
                        help="what the host does only (a sanitized host): not the watched pages or the languages")
    args = parser.parse_args()
    args.firefox = shutil.which(args.firefox) or sys.exit(f"{args.firefox} is not installed (apt install firefox-esr)")
    with Rig(args, os.path.join(os.path.dirname(os.path.abspath(__file__)), "site")) as rig:
        firefox = Firefox(args, rig.work.name, rig.ca)
        firefox.install_host()
        started = time.monotonic()
        leave_for = urllib.parse.quote(rig.url(OTHER, "card.html"), safe="")
        bank, other = firefox.open(rig.url(BANK, "card.html") + "?wait&then=" + leave_for, 120, reports=2)
        print(f"browser start to signed login: {time.monotonic() - started:.1f} s")
        check_signed_login(bank, other)
        # Page scripts that listen to everything or replace the built-ins see nothing of the card's traffic.
        if not args.host_checks_only:
            check_private(firefox.open(private_pages(rig), 180, reports=len(WATCHED)))
            for mode, address, reports in popup_pages(rig):
                logs = firefox.open(address, 60, reports=reports)
                check_popups(mode, logs if isinstance(logs, list) else [logs])

        # Two bank tabs on the bank's two sites at once, each with its own work; card events in order.

        ready, (results, events) = firefox.open([rig.url(BANK, "tabs.html?tag=A&setup&events"),
                                                 rig.url(SECOND, "tabs.html?tag=B")], 120, reports=2,
                                                meanwhile=rig.two_tabs_work)
        check_tabs(args, ready, results, events)
        firefox.forget_host()
        missing = firefox.open(rig.url(BANK, "card.html") + "?wait", 90)
        print("without the host:", json.dumps(missing))
        if missing.get("code") != "host-missing":
            sys.exit("a missing host was not named: " + json.dumps(missing))
        if not args.host_checks_only:
            check_languages(args, rig)
    print("ok")


if __name__ == "__main__":
    main()
