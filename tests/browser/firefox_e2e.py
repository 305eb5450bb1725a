#!/usr/bin/env python3
"""The bank page in Debian's Firefox ESR, headless: the extension installed for this run through
WebDriver BiDi (webExtension.install, a temporary add-on: no system file, no signing change), the
host's manifest in a throwaway HOME, a test CA in the profile, the bank's names mapped to 127.0.0.1 by
network.dns.localDomains. The page signs a login on the simulated card, a page on another domain gets
no card object, and without the host's manifest the page is told the host is not installed."""
import argparse
import functools
import http.server
import json
import os
import re
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

import websocket

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_rig import BANK, CARD, HOST_NAME, OTHER, Site  # noqa: E402


def authority(folder):
    """A test CA, and a certificate it issued for both names."""
    run = functools.partial(subprocess.run, check=True, capture_output=True)
    ca_key, ca, key, request, cert = (os.path.join(folder, name) for name in ("ca.key", "ca.pem", "key.pem", "req.pem", "cert.pem"))
    run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca, "-days", "2",
         "-subj", "/CN=Corvane test CA"])
    run(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", request, "-subj", "/CN=" + BANK])
    extensions = os.path.join(folder, "ext.cnf")
    with open(extensions, "w") as ext:
        ext.write(f"subjectAltName=DNS:{BANK},DNS:{OTHER}\nbasicConstraints=CA:FALSE\n")
    run(["openssl", "x509", "-req", "-in", request, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-out", cert,
         "-days", "2", "-extfile", extensions])
    return ca, key, cert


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
    def __init__(self, args, work, ca):
        self.args, self.work = args, work
        self.home = os.path.join(work, "home")
        self.hosts = os.path.join(self.home, ".mozilla", "native-messaging-hosts")
        os.makedirs(self.hosts)
        self.profile = os.path.join(work, "profile")
        os.makedirs(self.profile)
        subprocess.run(["certutil", "-N", "-d", "sql:" + self.profile, "--empty-password"], check=True, capture_output=True)
        subprocess.run(["certutil", "-A", "-n", "corvane-test-ca", "-t", "C,,", "-i", ca, "-d", "sql:" + self.profile],
                       check=True, capture_output=True)
        prefs = {
            "network.dns.localDomains": f"{BANK},{OTHER}",
            "browser.shell.checkDefaultBrowser": False,
            "datareporting.policy.dataSubmissionEnabled": False,
            "app.update.disabledForTesting": True,
            "browser.aboutwelcome.enabled": False,
            "extensions.update.enabled": False,
        }
        with open(os.path.join(self.profile, "user.js"), "w") as user:
            for name, value in prefs.items():
                user.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")

    def install_host(self):
        with open(os.path.join(self.hosts, HOST_NAME + ".json"), "w") as manifest:
            json.dump({"name": HOST_NAME, "description": "Corvane Bank card host", "path": self.args.host,
                       "type": "stdio", "allowed_extensions": [self.args.gecko_id]}, manifest)

    def forget_host(self):
        os.remove(os.path.join(self.hosts, HOST_NAME + ".json"))

    def open(self, url, timeout, reports=1):
        port = free_port()
        environment = dict(os.environ, HOME=self.home, MOZ_HEADLESS="1", CORVANE_CARD_GRACE_SECONDS="2")
        browser = subprocess.Popen([self.args.firefox, "--headless", "--no-remote", "--profile", self.profile,
                                    f"--remote-debugging-port={port}", "about:blank"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=environment)
        try:
            bidi = Bidi(port, 60)
            bidi.send("session.new", {"capabilities": {}})
            bidi.send("webExtension.install", {"extensionData": {"type": "path", "path": self.args.extension}})
            context = bidi.send("browsingContext.getTree", {})["contexts"][0]["context"]
            before = len(Site.reports)
            bidi.send("browsingContext.navigate", {"context": context, "url": url, "wait": "none"})
            with Site.arrived:
                Site.arrived.wait_for(lambda: len(Site.reports) >= before + reports, timeout)
            if len(Site.reports) < before + reports:
                sys.exit(f"no report from {url} within {timeout} s")
            logs = [{entry["step"]: entry["value"] for entry in report["log"]} for report in Site.reports[before:before + reports]]
            return logs[0] if reports == 1 else logs
        finally:
            browser.terminate()
            try:
                browser.wait(timeout=20)
            except subprocess.TimeoutExpired:
                browser.kill()
                browser.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for name in ("firefox", "extension", "host", "simcard", "pcscwait", "reader", "gecko-id"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    args.firefox = shutil.which(args.firefox) or sys.exit(f"{args.firefox} is not installed (apt install firefox-esr)")
    work = tempfile.mkdtemp()
    card = None
    try:
        ca, key, cert = authority(work)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(
            Site, directory=os.path.join(os.path.dirname(os.path.abspath(__file__)), "site")))
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        url = lambda host, page: f"https://{host}:{server.server_address[1]}/{page}"
        card_profile = os.path.join(work, "card.profile")
        with open(card_profile, "w") as profile:
            profile.write(CARD)
        subprocess.run([args.pcscwait, "--absent", "--timeout", "10", args.reader], check=True)
        card = subprocess.Popen([args.simcard, "--port", "35963", card_profile], stdin=subprocess.PIPE,
                                stdout=subprocess.DEVNULL)
        subprocess.run([args.pcscwait, "--timeout", "10", args.reader], check=True)

        firefox = Firefox(args, work, ca)
        firefox.install_host()
        started = time.monotonic()
        leave_for = urllib.parse.quote(url(OTHER, "card.html"), safe="")
        bank, other = firefox.open(url(BANK, "card.html") + "?wait&then=" + leave_for, 120, reports=2)
        print(f"browser start to signed login: {time.monotonic() - started:.1f} s")
        print("bank page:", json.dumps(bank, indent=1))
        if bank.get("done") is not True:
            sys.exit("the bank page failed: " + str(bank.get("failed")))
        if not re.fullmatch(r"[0-9A-F]{16}", bank.get("TAC", "")) or bank.get("PCode") != "2500":
            sys.exit("the login was not signed: " + json.dumps(bank))
        print("other page:", json.dumps(other))
        if "no card object" not in str(other.get("failed")):
            sys.exit("a page on another domain reached the card: " + json.dumps(other))
        firefox.forget_host()
        missing = firefox.open(url(BANK, "card.html") + "?wait", 90)
        print("without the host:", json.dumps(missing))
        if missing.get("code") != "host-missing":
            sys.exit("a missing host was not named: " + json.dumps(missing))
        server.shutdown()
    finally:
        if card is not None:
            card.terminate()
            card.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
