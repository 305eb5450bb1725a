#!/usr/bin/env python3
"""The developer's walk from the README: `scripts/devcard` (a fresh home: its own profile and per-user
host manifest) builds for localhost, starts the card, and serves the examples on https://localhost;
Debian's Chromium with the build's extension opens the example login page, which signs a login and
posts it to the desk's /bank/. Then the same with the card in the PIN-pad reader (--pinpad), the PIN
typed from the devcard's terminal (`keys 1234`)."""
import argparse
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_rig import spki  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
BUILD = os.path.join(ROOT, "build-devcard")
PAGE = "https://localhost:8443/web/examples/login.html"


class Desk:
    """scripts/devcard as the developer runs it, its terminal's lines in a queue."""

    def __init__(self, home, *options):
        environment = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
        environment["HOME"] = home
        self.process = subprocess.Popen([os.path.join(ROOT, "scripts", "devcard"), *options], env=environment,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.lines = queue.Queue()
        self.said = []
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.process.stdout:
            self.said.append(line.rstrip("\n"))
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def wait_for(self, start, timeout):
        while True:
            try:
                line = self.lines.get(timeout=timeout)
            except queue.Empty:
                line = None
            if line is None:
                sys.exit(f"the desk never said {start!r}:\n" + "\n".join(self.said[-40:]))
            if line.startswith(start):
                return line

    def type(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def close(self):
        if self.process.poll() is None:
            self.type("quit")
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def chromium(home):
    """The developer's Chromium (their per-user folder under the home) with the build's extension
    loaded unpacked, taking the desk's own certificate as the developer did once."""
    command = ["chromium", "--headless", "--no-first-run", "--disable-gpu",
               "--user-data-dir=" + os.path.join(home, ".config", "chromium"),
               "--load-extension=" + os.path.join(BUILD, "extension"),
               "--ignore-certificate-errors-spki-list=" + spki(os.path.join(BUILD, "devcard", "localhost.pem")), PAGE]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=dict(os.environ, HOME=home))


def signed_login(desk, home, pinpad):
    desk.wait_for("type:", 1500)
    browser = chromium(home)
    try:
        if pinpad:
            desk.wait_for("the PIN pad asks for the PIN", 60)
            desk.type("keys 1234")
        line = desk.wait_for("the page sent the bank", 60)
    finally:
        browser.terminate()
        browser.wait(timeout=20)
    sent = json.loads(line.split(": ", 1)[1])
    print(("PIN pad: " if pinpad else "") + json.dumps(sent, ensure_ascii=False))
    if sent.get("method") != "GenLoginData" or len(sent.get("TAC", "")) != 16 or sent.get("PCode") != "2500":
        sys.exit("the example page did not sign a login: " + json.dumps(sent, ensure_ascii=False))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build-name", required=True, help="the build whose pcscd the other tests use")
    args = parser.parse_args()
    home = tempfile.mkdtemp()
    os.chmod(home, 0o755)
    try:
        for options in ((), ("--pinpad",)):
            desk = Desk(home, *options)
            try:
                signed_login(desk, home, bool(options))
            finally:
                desk.close()
    finally:
        # pcscd as the other tests left it: with their build's PIN-pad reader.
        subprocess.run([os.path.join(ROOT, "scripts", "pcscd-up"), args.build_name], check=True,
                       stdout=subprocess.DEVNULL)
        shutil.rmtree(home)
    print("ok")


if __name__ == "__main__":
    main()
