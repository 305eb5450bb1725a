#!/usr/bin/env python3
"""A bank page in Debian's Chromium, headless, with the extension loaded and the native host in a
throwaway profile: the page lists readers, connects, verifies the PIN and signs a login on the
simulated card in pcscd's virtual reader; a page on another domain gets no card object.
The pages come from a local https server with a test certificate that only this browser run accepts."""
import argparse
import base64
import functools
import hashlib
import http.server
import json
import os
import re
import ssl
import subprocess
import sys
import tempfile
import threading

BANK = "ebank.corvane.example"
OTHER = "evil.example"
HOST_NAME = "com.corvane.bank"


def certificate(folder):
    """A certificate for both names, and the hash of its public key for Chromium's list of exceptions."""
    key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "2", "-subj", "/CN=" + BANK, "-addext", f"subjectAltName=DNS:{BANK},DNS:{OTHER}"],
                   check=True, capture_output=True)
    public = subprocess.run(["openssl", "x509", "-in", cert, "-pubkey", "-noout"], check=True, capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=public, check=True,
                         capture_output=True).stdout
    return key, cert, base64.b64encode(hashlib.sha256(der).digest()).decode()


class Site(http.server.SimpleHTTPRequestHandler):
    """Serves the test pages and takes each page's report."""
    reports = []
    arrived = threading.Condition()

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with Site.arrived:
            Site.reports.append(json.loads(body))
            Site.arrived.notify_all()
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


def serve(site_folder, key, cert):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(Site, directory=site_folder))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browse(args, profile, spki, url, timeout):
    """Opens the page in a fresh headless Chromium and waits for the page's report."""
    command = [args.chromium, "--headless", "--no-first-run", "--disable-gpu", "--user-data-dir=" + profile,
               "--load-extension=" + args.extension, "--disable-extensions-except=" + args.extension,
               "--disable-features=DisableLoadExtensionCommandLineSwitch",
               f"--host-resolver-rules=MAP {BANK} 127.0.0.1, MAP {OTHER} 127.0.0.1",
               "--ignore-certificate-errors-spki-list=" + spki, url]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    before = len(Site.reports)
    browser = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    with Site.arrived:
        Site.arrived.wait_for(lambda: len(Site.reports) > before, timeout)
    browser.terminate()
    try:
        _, errors = browser.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        browser.kill()
        _, errors = browser.communicate()
    if len(Site.reports) == before:
        sys.exit(f"no report from {url} within {timeout} s; the browser said:\n{errors.decode(errors='replace')[-3000:]}")
    return {entry["step"]: entry["value"] for entry in Site.reports[before]["log"]}


def main():
    parser = argparse.ArgumentParser()
    for name in ("chromium", "extension", "host", "simcard", "pcscwait", "site", "reader", "extension-id"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        key, cert, spki = certificate(work)
        server = serve(args.site, key, cert)
        port = server.server_address[1]
        profile = os.path.join(work, "profile")
        os.makedirs(os.path.join(profile, "NativeMessagingHosts"))
        with open(os.path.join(profile, "NativeMessagingHosts", HOST_NAME + ".json"), "w") as manifest:
            json.dump({"name": HOST_NAME, "description": "Corvane Bank card host", "path": args.host, "type": "stdio",
                       "allowed_origins": [f"chrome-extension://{args.extension_id}/"]}, manifest)
        card_profile = os.path.join(work, "card.profile")
        with open(card_profile, "w") as card:
            card.write("issue_no = 96100042\naccount1 = 0040000123456789\npin = 1234\n")
        subprocess.run([args.pcscwait, "--absent", "--timeout", "10", args.reader], check=True)
        card = subprocess.Popen([args.simcard, "--port", "35963", card_profile], stdin=subprocess.PIPE,
                                stdout=subprocess.DEVNULL)
        try:
            subprocess.run([args.pcscwait, "--timeout", "10", args.reader], check=True)
            bank = browse(args, profile, spki, f"https://{BANK}:{port}/card.html", 90)
            print("bank page:", json.dumps(bank))
            if bank.get("done") is not True:
                sys.exit("the bank page failed: " + str(bank.get("failed")))
            if not re.fullmatch(r"[0-9A-F]{16}", bank.get("TAC", "")) or bank.get("PCode") != "2500":
                sys.exit("the login was not signed: " + json.dumps(bank))
            if bank.get("caReader1") != args.reader or bank.get("unknown member") != "unknown-name":
                sys.exit("unexpected answers: " + json.dumps(bank))
            other = browse(args, profile, spki, f"https://{OTHER}:{port}/card.html", 60)
            print("other page:", json.dumps(other))
            if "no card object" not in str(other.get("failed")):
                sys.exit("a page on another domain reached the card: " + json.dumps(other))
        finally:
            card.terminate()
            card.wait(timeout=10)
            server.shutdown()
    print("ok")


if __name__ == "__main__":
    main()
