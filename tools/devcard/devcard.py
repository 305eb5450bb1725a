#!/usr/bin/env python3
"""A card on the developer's desk (scripts/devcard): the simulated card in pcscd's virtual reader, the
developer's Chromium pointed at this build's host, the developer's pages served on https://localhost,
and a person driven from this terminal: `pull`, `insert` (the card), `quit`. The dialogs open on the
developer's own desktop, to click as a customer would."""
import argparse
import functools
import http.server
import json
import os
import shutil
import ssl
import subprocess
import sys
import threading

HOST_NAME = "com.corvane.bank"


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
    """The developer's pages on https://localhost:PORT, and the page library under /web/."""
    folder = os.path.join(build, "devcard")
    key, cert = os.path.join(folder, "localhost.key"), os.path.join(folder, "localhost.pem")
    if not os.path.exists(cert):
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "365",
                        "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"], check=True, capture_output=True)

    class Pages(http.server.SimpleHTTPRequestHandler):
        def translate_path(self, path):
            if path.startswith("/web/"):
                return os.path.join(web, path[len("/web/"):].split("?")[0])
            return super().translate_path(path)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Pages, directory=pages))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True)
    parser.add_argument("--web", required=True)
    parser.add_argument("--profile", required=True, help="the card's profile (edit it: PIN, accounts, trade log)")
    parser.add_argument("--pages", help="a folder of the developer's pages, served on https://localhost")
    parser.add_argument("--port", type=int, default=8443)
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    manifest = point_chromium_at(args.build)
    card = subprocess.Popen([os.path.join(args.build, "tools", "simcard"), "--port", "35963", args.profile],
                            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    server = serve(args.pages, args.web, args.build, args.port) if args.pages else None
    print(f"the card: {args.profile} in the reader \"Virtual PCD 00 00\"")
    print(f"the host for your Chromium: {manifest}")
    print(f"your Chromium: chrome://extensions, Developer mode, Load unpacked: {os.path.join(args.build, 'extension')}")
    if server:
        print(f"your pages: https://localhost:{args.port}/ (from {args.pages}; the library at /web/corvane-card.mjs);"
              " accept the certificate once")
    print("type: pull, insert, quit")
    try:
        for line in sys.stdin:
            command = line.strip()
            if command in ("pull", "insert"):
                card.stdin.write(command + "\n")
                card.stdin.flush()
                print("the card is " + ("out of the reader" if command == "pull" else "in the reader"))
            elif command == "quit":
                break
            elif command:
                print("pull, insert or quit")
    finally:
        card.terminate()
        card.wait()
        if server:
            server.shutdown()


if __name__ == "__main__":
    main()
