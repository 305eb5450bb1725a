#!/usr/bin/env python3
"""A card on the developer's desk (scripts/devcard): the simulated card in pcscd's virtual reader (or,
with --pinpad, in the test PIN-pad reader), the developer's Chromium pointed at this build's host,
the library and its example pages (and the developer's own) served on https://localhost, what a page
posts to /bank/ shown here, and a person driven from this terminal: `pull`, `insert` (the card),
`keys 1234` and `cancel` (on the PIN pad), `quit`. The dialogs open on the developer's own desktop, to
click as a customer would."""
import argparse
import functools
import http.server
import json
import os
import socket
import ssl
import subprocess
import sys
import threading

HOST_NAME = "com.corvane.bank"
READER = "Virtual PCD 00 00"
PIN_PAD = "Corvane PIN Pad 00 00"
# Where the PIN-pad reader's card and keypad connect (scripts/pcscd-up makes the folder).
PIN_PAD_SOCKETS = f"/tmp/corvane-pinpad-{os.getuid()}"


def setting(build, name):
    with open(os.path.join(build, "CMakeCache.txt")) as cache:
        for line in cache:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    sys.exit(f"{name} is not in {build}/CMakeCache.txt")


def point_chromium_at(build):
    """The developer's Chromium (its per-user folder) starts this build's host for this build's extension."""
    folder = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.expanduser("~/.config")), "chromium", "NativeMessagingHosts")
    manifest = os.path.join(folder, HOST_NAME + ".json")
    host = os.path.join(build, "activex", "corvane-nmhost")
    if os.path.exists(manifest):
        with open(manifest) as existing:
            named = json.load(existing).get("path", "")
        if named != host:
            sys.exit(f"{manifest} names another card host ({named}); move it away first (scripts/install --remove)")
    os.makedirs(folder, exist_ok=True)
    with open(manifest, "w") as out:
        json.dump({"name": HOST_NAME, "description": "Corvane Bank card host (devcard)", "path": host, "type": "stdio",
                   "allowed_origins": [f"chrome-extension://{setting(build, 'EXTENSION_CHROMIUM_ID')}/"]}, out, indent=2)
    return manifest


def serve(pages, web, build, port):
    """The developer's pages on https://localhost:PORT, the page library and its examples under /web/;
    what a page posts to /bank/ (what it would hand the bank) is printed here."""
    folder = os.path.join(build, "devcard")
    key, cert = os.path.join(folder, "localhost.key"), os.path.join(folder, "localhost.pem")
    if not os.path.exists(cert):
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "365",
                        "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"], check=True, capture_output=True)

    class Pages(http.server.SimpleHTTPRequestHandler):
        def translate_path(self, path):
            # The base class keeps a path (and its "..") inside the folder it is given.
            if path.startswith("/web/"):
                self.directory, path = web, path[len("/web"):]
            else:
                self.directory = pages
            return super().translate_path(path)

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            if not self.path.startswith("/bank/"):
                self.send_error(404)
                return
            print(f"the page sent the bank ({self.path}): {body.decode(errors='replace')}", flush=True)
            self.send_response(204)
            self.end_headers()

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Pages, directory=pages))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Keypad:
    """The PIN-pad reader's keypad: says when the reader waits for a PIN, and takes what is typed."""

    def __init__(self):
        self.connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.connection.connect(os.path.join(PIN_PAD_SOCKETS, "keypad"))
        threading.Thread(target=self.listen, daemon=True).start()

    def listen(self):
        for line in self.connection.makefile("r"):
            if line.strip() == "waiting":
                print("the PIN pad asks for the PIN: type keys and the digits (keys 1234), or cancel", flush=True)

    def say(self, line):
        self.connection.sendall(line.encode() + b"\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True)
    parser.add_argument("--web", required=True)
    parser.add_argument("--profile", required=True, help="the card's profile (edit it: PIN, accounts, trade log)")
    parser.add_argument("--pages", help="a folder of the developer's pages, served on https://localhost (default: "
                                        "the library's examples)")
    parser.add_argument("--pinpad", action="store_true", help="the card in the PIN-pad reader: the PIN typed here")
    parser.add_argument("--port", type=int, default=8443)
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    pages = os.path.abspath(args.pages or os.path.join(args.web, "examples"))
    manifest = point_chromium_at(args.build)
    where = ["--socket", os.path.join(PIN_PAD_SOCKETS, "card"), "--pinpad"] if args.pinpad else ["--port", "35963"]
    card = subprocess.Popen([os.path.join(args.build, "testkit", "simcard"), *where, args.profile],
                            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    keypad = Keypad() if args.pinpad else None
    server = serve(pages, os.path.abspath(args.web), args.build, args.port)
    print(f"the card: {args.profile} in the reader \"{PIN_PAD if args.pinpad else READER}\"")
    print(f"the host for your Chromium: {manifest}")
    print(f"your Chromium: chrome://extensions, Developer mode, Load unpacked: {os.path.join(args.build, 'extension')}")
    print(f"your pages: https://localhost:{args.port}/ (from {pages}); the library and its examples at "
          f"https://localhost:{args.port}/web/ (a login: /web/examples/login.html); accept the certificate once")
    commands = "pull, insert, " + ("keys 1234, cancel, " if keypad else "") + "quit"
    print("type: " + commands, flush=True)
    try:
        for line in sys.stdin:
            command = line.strip()
            if command in ("pull", "insert"):
                card.stdin.write(command + "\n")
                card.stdin.flush()
                print("the card is " + ("out of the reader" if command == "pull" else "in the reader"), flush=True)
            elif keypad and (command == "cancel" or (command.startswith("keys ") and command[5:].isdigit())):
                keypad.say(command)
            elif command == "quit":
                break
            elif command:
                print(commands, flush=True)
    finally:
        card.terminate()
        card.wait()
        server.shutdown()


if __name__ == "__main__":
    main()
