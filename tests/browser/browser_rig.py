"""What a browser test needs around Debian's Chromium: a local https server with a test certificate
that only this browser run accepts, the bank's names mapped to it, a throwaway profile whose
NativeMessagingHosts folder names the card host, the extension loaded, and the simulated card in
pcscd's virtual reader."""
import base64
import functools
import hashlib
import http.server
import json
import os
import re
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

BANK = "ebank.corvane.example"
OTHER = "evil.example"
SECOND = "www.corvane.example"  # on the bank's other site
HOST_NAME = "com.corvane.bank"
CARD = "issue_no = 96100042\naccount1 = 0040000123456789\npin = 1234\n"


def certificate(folder):
    """A test CA and a certificate it issued for both names: the CA for a browser profile's trust
    store (Firefox), the hash of the certificate's public key for Chromium's list of exceptions."""
    run = functools.partial(subprocess.run, check=True, capture_output=True)
    ca_key, ca, key, request, cert, extensions = (os.path.join(folder, name) for name in (
        "ca.key", "ca.pem", "key.pem", "request.pem", "cert.pem", "extensions.cnf"))
    run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca, "-days", "2",
         "-subj", "/CN=Corvane test CA"])
    run(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", request, "-subj", "/CN=" + BANK])
    with open(extensions, "w") as ext:
        ext.write(f"subjectAltName=DNS:{BANK},DNS:{OTHER},DNS:{SECOND}\nbasicConstraints=CA:FALSE\n")
    run(["openssl", "x509", "-req", "-in", request, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-out", cert,
         "-days", "2", "-extfile", extensions])
    return key, cert, spki(cert), ca


def spki(cert):
    """The hash of a certificate's public key, as Chromium's list of certificates to take names it."""
    run = functools.partial(subprocess.run, check=True, capture_output=True)
    public = run(["openssl", "x509", "-in", cert, "-pubkey", "-noout"]).stdout
    der = run(["openssl", "pkey", "-pubin", "-outform", "der"], input=public).stdout
    return base64.b64encode(hashlib.sha256(der).digest()).decode()


def reports_after(before, count, timeout):
    """Waits for `count` page reports after the first `before`; their logs as dictionaries (None when
    they did not all come in time). A page that posts what it signed, as a bank's page does, without
    a log of steps, gives its post as it is."""
    with Site.arrived:
        Site.arrived.wait_for(lambda: len(Site.reports) >= before + count, timeout)
        if len(Site.reports) < before + count:
            return None
        return [{entry["step"]: entry["value"] for entry in report["log"]} if "log" in report else report
                for report in Site.reports[before:before + count]]


def check_signed_login(bank, other):
    """The bank page signed a login on the card; the page on another domain got no card object."""
    print("bank page:", json.dumps(bank, indent=1))
    if bank.get("done") is not True:
        sys.exit("the bank page failed: " + str(bank.get("failed")))
    if not re.fullmatch(r"[0-9A-F]{16}", bank.get("TAC", "")) or bank.get("PCode") != "2500":
        sys.exit("the login was not signed: " + json.dumps(bank))
    print("other page:", json.dumps(other))
    if "no card object" not in str(other.get("failed")):
        sys.exit("a page on another domain reached the card: " + json.dumps(other))


WATCHED = ["passive", "builtins", "passive+library", "builtins+library"]


def private_pages(rig):
    """The address of the first watched page (site/private.html), each of which goes on to the next: a
    passive listener, then replaced built-ins, each with the card object and through the page library."""
    address = None
    for watched in reversed(WATCHED):
        spy, _, via = watched.partition("+")
        query = "private.html?spy=" + spy + ("&via=" + via if via else "")
        if address is not None:
            query += "&then=" + urllib.parse.quote(address, safe="")
        address = rig.url(BANK, query)
    return address


def check_private(reports):
    """Every watched page signed a login while its first script watched: it saw no request or answer
    (the PIN scrambled under two keys, the keys, the login's outputs), and the forged answers,
    extension and channel changed nothing. Each page let go of the card and connected again, and its
    VerifyPIN with nothing written was refused as empty (1013)."""
    for report in reports:
        print("watched page:", json.dumps(report))
        spy = report.get("spy")
        if not re.fullmatch(r"[0-9A-F]{16}", str(report.get("TAC"))) or report.get("PCode") != "2500":
            sys.exit(f"the page watched ({spy}) did not sign its login: {json.dumps(report)}")
        answers = report.get("answers", {})
        if answers.get("VerifyPIN") != 0 or answers.get("ChangePIN") != 0:
            sys.exit(f"the page watched ({spy}) was not answered as the card answers: {json.dumps(report)}")
        if answers.get("VerifyPINWithNothingWritten") != -1001 or answers.get("uiSW12") != 1013:
            sys.exit(f"a VerifyPIN with nothing written after the card was let go of was not refused as empty ({spy}): "
                     + json.dumps(report))
        # What the watcher must hear of the page's own probes (so that it could have heard the card's).
        reach = {"window"} if spy.startswith("passive") else {
            "window", "stringify", "parse", "postMessage", "assign", "then", "port", "fromEntries", "some", "set",
            "constructor"}
        if not reach <= set(report.get("probes heard", [])):
            sys.exit(f"the watcher ({spy}) did not hear the page's probes {sorted(reach)}: {json.dumps(report)}")
        if report.get("leaked") != [] or report.get("forged port heard") != 0:
            sys.exit(f"a page script ({spy}) saw the card's traffic: {json.dumps(report)}")
    if sorted(r.get("spy") for r in reports) != sorted(WATCHED):
        sys.exit("not every watched page reported: " + json.dumps(reports))


# How the bank's page opens its second page, and how many reports come back (the first page reports
# what its first script got wherever it holds the window).
POPUPS = [("opener", 2), ("nulled", 2), ("noopener", 1)]


def popup_pages(rig):
    """(mode, address, reports) of each way the bank page (site/popup-opener.html) opens its second."""
    return [(mode, rig.url(BANK, "popup-opener.html?mode=" + mode), reports) for mode, reports in POPUPS]


def check_popups(mode, reports):
    """A bank page opened by another of the bank's pages is not served: what the opener's first script
    asks through a channel it offers in the window it holds is refused, and so is what the card object
    asks where it could take its name back; a page opened with noopener is refused the same way."""
    print(f"opened ({mode}):", json.dumps(reports))
    by_role = {report.get("role"): report for report in reports}
    popup, opener = by_role.get("popup", {}), by_role.get("opener")
    status = popup.get("status") or {}
    if mode == "opener":
        # The opener's object under the card object's name, which no one can replace, is what the page sees.
        if status.get("forged") is not True:
            sys.exit("the opener did not reach the window it opened, so the test shows nothing: " + json.dumps(reports))
    elif status.get("ready") is not False or status.get("code") != "opened-by-page":
        sys.exit(f"a page opened by another bank page ({mode}) was served: " + json.dumps(reports))
    if opener is None:
        return
    refused = {"error": "opened-by-page", "ready": None, "code": None}
    for answer in opener.get("answers", []):
        if answer != dict(refused, seq=answer.get("seq")) and answer != {"seq": 1, "error": None, "ready": False,
                                                                        "code": "opened-by-page"}:
            sys.exit(f"the opener's script was served in the window it opened ({mode}): " + json.dumps(reports))
    # Where the card object offered its channel first, the extension's script took that one only.
    if mode == "opener" and len(opener.get("answers", [])) != 3:
        sys.exit("the opener's script was not answered: " + json.dumps(reports))


TAC_KEY = b"simulated-tac-key"
ACCOUNT = "0040000123456789"


def card_tac(data):
    """The simulated card's TAC over its data (FNV-1a over its key, a zero byte and the data)."""
    value = 0xcbf29ce484222325
    for byte in TAC_KEY + b"\0" + data.encode():
        value = ((value ^ byte) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return f"{value:016X}"


def check_tabs(args, ready, results, events):
    """Two tabs worked at once: each result is the card's over its own tab's data, and the listening
    tab heard the card go and come back."""
    print("ready:", ready)
    if results is None or events is None:
        sys.exit("the tabs did not finish: " + str(results))
    for report in ready:
        if report.get("first script") is not True or report.get("status", {}).get("ready") is not True:
            sys.exit("the card object was not there for the first script, or not ready: " + str(report))
    checked = 0
    for report in results:
        if report.get("done") is not True and "results" not in report:
            sys.exit("a tab failed: " + str(report))
        for result in report["results"]:
            if result["ret"] != 0 or result["sw"] != 36864:
                sys.exit("a tab's operation failed or read another's outcome: " + str(result))
            clear = subprocess.run([args.unseal, result["sealed"]], check=True, capture_output=True, text=True).stdout
            if result["way"] in ("members", "run"):
                expected = card_tac("2500" + result["code"] + ACCOUNT)
                if result["tac"] != expected or not clear.startswith(expected + result["data"]):
                    sys.exit(f"an inquiry was not over its own tab's data: {result} sealed {clear!r}, TAC {expected}")
            elif not clear.startswith("961" + ACCOUNT + result["acceptNo"] + str(int(result["amount"]) // 100)):
                sys.exit(f"a transfer summary was not its own tab's: {result} sealed {clear!r}")
            checked += 1
    print(f"{checked} operations of two tabs at once, each over its own tab's data")
    heard = events[0].get("events")
    if heard != ["card-removed " + args.reader, "card-inserted " + args.reader]:
        sys.exit("the card events did not reach the page in order: " + str(events))


def find_host(path):
    """The pids of the card host running from this path."""
    pids = []
    for entry in os.listdir("/proc"):
        try:
            if entry.isdigit() and os.readlink(f"/proc/{entry}/exe") == os.path.realpath(path):
                pids.append(int(entry))
        except OSError:
            pass
    return pids


def stop_browser(browser, seconds=20):
    """Ends a browser as its window's close would, and kills it when it does not end in time."""
    browser.terminate()
    try:
        browser.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        browser.kill()
        browser.wait()


def wait_for_host_end(path, seconds=10):
    """The card host ends with its browser: waits for it, so that the next test finds the card free."""
    deadline = time.monotonic() + seconds
    while find_host(path) and time.monotonic() < deadline:
        time.sleep(0.1)


WEB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web")


class Site(http.server.SimpleHTTPRequestHandler):
    """Serves the pages, the page library's sources under /library/, and takes each page's report (a POST
    to /result); /proceed (or /proceed?step=N) answers 200 once the test lets a waiting page go on (to
    step N), 404 before; /proceed lets one request through for each time the test lets a page go on."""
    reports = []
    arrived = threading.Condition()
    proceed = 0

    def do_GET(self):
        if self.path.startswith("/proceed"):
            query = urllib.parse.parse_qs(urllib.parse.urlparse(self.path).query, keep_blank_values=True)
            step = int(query.get("step", ["1"])[0])
            if "wait" in query:
                # Held until the test lets the page go on (a hidden tab's timers are slowed down).
                with Site.arrived:
                    Site.arrived.wait_for(lambda: Site.proceed >= step, 30)
            going = Site.proceed >= step
            if going and "step" not in query:
                Site.proceed = 0  # one page's one round: a page that asks again waits for the next
            self.send_response(200 if going else 404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()

    def translate_path(self, path):
        if path.startswith("/library/") and ".." not in path:
            return os.path.join(WEB, urllib.parse.urlparse(path).path[len("/library/"):])
        return super().translate_path(path)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with Site.arrived:
            Site.reports.append(json.loads(body))
            Site.arrived.notify_all()
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


class DevTools:
    """Chromium's DevTools protocol over the pipe --remote-debugging-pipe gives (descriptors 3 and 4):
    what the test does to the browser itself, as loading the extension again (an update)."""

    def __init__(self):
        self.commands, self.to_browser = os.pipe()
        self.from_browser, self.answers = os.pipe()
        self.pending = b""
        self.next_id = 1

    def child_side(self):
        os.dup2(self.commands, 3)
        os.dup2(self.answers, 4)

    def started(self):
        os.close(self.commands)
        os.close(self.answers)

    def call(self, method, session=None, **params):
        """A command to the browser, or with `session` to a page it attached to (Target.attachToTarget)."""
        ident = self.next_id
        self.next_id += 1
        command = {"id": ident, "method": method, "params": params, **({"sessionId": session} if session else {})}
        os.write(self.to_browser, json.dumps(command).encode() + b"\0")
        while True:
            while b"\0" not in self.pending:
                chunk = os.read(self.from_browser, 65536)
                if not chunk:
                    sys.exit(f"the browser closed its DevTools pipe during {method}")
                self.pending += chunk
            message, self.pending = self.pending.split(b"\0", 1)
            answer = json.loads(message)
            if answer.get("id") == ident:
                if "error" in answer:
                    sys.exit(f"{method}: {answer['error']}")
                return answer.get("result", {})

    def close(self):
        os.close(self.to_browser)
        os.close(self.from_browser)


class Rig:
    """With `packaged`, Chromium gets the extension and the host as the installed package gives them
    (its external extension and its system-wide host manifest): no extension flag at all. Without a
    `chromium` argument the rig serves another browser (the site, the certificate, the card)."""

    def __init__(self, args, site_folder, packaged=False):
        self.args = args
        self.packaged = packaged
        if getattr(args, "chromium", None):
            self.args.chromium = shutil.which(args.chromium) or sys.exit(
                f"{args.chromium} is not installed (apt install chromium)")
        self.site_folder = site_folder

    def __enter__(self):
        self.work = tempfile.TemporaryDirectory()
        key, cert, self.spki, self.ca = certificate(self.work.name)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                      functools.partial(Site, directory=self.site_folder))
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.port = self.server.server_address[1]
        self.profile = os.path.join(self.work.name, "profile")
        os.makedirs(os.path.join(self.profile, "NativeMessagingHosts"))
        if not self.packaged and getattr(self.args, "extension_id", None):
            with open(os.path.join(self.profile, "NativeMessagingHosts", HOST_NAME + ".json"), "w") as manifest:
                json.dump({"name": HOST_NAME, "description": "Corvane Bank card host", "path": self.args.host,
                           "type": "stdio", "allowed_origins": [f"chrome-extension://{self.args.extension_id}/"]},
                          manifest)
        card_profile = os.path.join(self.work.name, "card.profile")
        with open(card_profile, "w") as card:
            card.write(CARD)
        subprocess.run([self.args.pcscwait, "--absent", "--timeout", "10", self.args.reader], check=True)
        self.card = subprocess.Popen([self.args.simcard, "--port", "35963", card_profile], stdin=subprocess.PIPE,
                                     stdout=subprocess.DEVNULL)
        subprocess.run([self.args.pcscwait, "--timeout", "10", self.args.reader], check=True)
        return self

    def __exit__(self, *failure):
        self.card.terminate()
        self.card.wait(timeout=10)
        # The next test finds the reader empty, not a card pcscd has yet to see go.
        subprocess.run([self.args.pcscwait, "--absent", "--timeout", "10", self.args.reader])
        self.server.shutdown()
        self.work.cleanup()

    @staticmethod
    def let_page_proceed(timeout):
        """Lets a page that waits at /proceed go on, and gives its next report."""
        with Site.arrived:
            before = len(Site.reports)
            Site.proceed = True
        logs = reports_after(before, 1, timeout)
        Site.proceed = False
        return logs[0] if logs else None

    @staticmethod
    def let_pages_go_on(step):
        """Pages that wait at /proceed?step=N go on up to this step."""
        with Site.arrived:
            Site.proceed = step
            Site.arrived.notify_all()

    def two_tabs_work(self):
        """Two tab pages (site/tabs.html) are ready: both loop at once, then the card is pulled and
        inserted for the listening one. Gives their results and its events."""
        before = len(Site.reports)
        self.let_pages_go_on(1)
        results = reports_after(before, 2, 120)
        self.pull_and_insert()
        self.let_pages_go_on(2)
        events = reports_after(before + 2, 1, 30)
        self.let_pages_go_on(0)
        return results, events

    def pull_and_insert(self):
        """The person takes the card out of the reader and puts it back."""
        for command, flag in ((b"pull\n", "--absent"), (b"insert\n", None)):
            self.card.stdin.write(command)
            self.card.stdin.flush()
            subprocess.run([self.args.pcscwait, *([flag] if flag else []), "--timeout", "10", self.args.reader], check=True)

    def forget_host(self):
        os.remove(os.path.join(self.profile, "NativeMessagingHosts", HOST_NAME + ".json"))

    def use_host(self, path):
        """Names another program as the card host in the profile's manifest."""
        manifest_path = os.path.join(self.profile, "NativeMessagingHosts", HOST_NAME + ".json")
        with open(manifest_path) as manifest:
            manifest_json = json.load(manifest)
        manifest_json["path"] = path
        with open(manifest_path, "w") as manifest:
            json.dump(manifest_json, manifest)

    def url(self, host, page):
        return f"https://{host}:{self.port}/{page}"

    def open(self, url, timeout, headless=True, reports=1, meanwhile=None, extension=True, popups=False, devtools=False,
             flags=()):
        """Opens the page in a fresh Chromium and waits for its report (or as many reports as its pages
        make, when it goes on to others); `meanwhile` then runs while the browser still lives. A window
        on the desktop stays until the person closes it. Gives the first page's report, or a list of
        them when more than one was asked for."""
        # extension="devtools": loaded through DevTools once the browser runs, after the page's first
        # load (as an extension installed while a page is open), and removable again.
        loading = [] if self.packaged or extension in (False, "devtools") else [
            "--load-extension=" + self.args.extension, "--disable-extensions-except=" + self.args.extension,
            "--disable-features=DisableLoadExtensionCommandLineSwitch"]
        # A page that opens another tab itself (headless Chromium opens one address only) needs popups.
        command = [self.args.chromium, "--no-first-run", "--disable-gpu", "--user-data-dir=" + self.profile,
                   *loading, *(["--disable-popup-blocking"] if popups else []), f"--host-resolver-rules=MAP {BANK} 127.0.0.1, MAP {OTHER} 127.0.0.1, MAP {SECOND} 127.0.0.1",
                   "--ignore-certificate-errors-spki-list=" + self.spki, *flags, url]
        if headless:
            command.insert(1, "--headless")
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        # `meanwhile` may act on the browser through self.devtools.
        self.devtools = DevTools() if devtools else None
        if devtools:
            command[1:1] = ["--remote-debugging-pipe", "--enable-unsafe-extension-debugging"]
        before = len(Site.reports)
        # The host inherits the browser's environment: a short grace after the last bank page.
        environment = dict(os.environ, CORVANE_CARD_GRACE_SECONDS="2")
        browser = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=environment,
                                   **({"pass_fds": (3, 4), "preexec_fn": self.devtools.child_side} if devtools else {}))
        if devtools:
            self.devtools.started()
            if extension == "devtools":
                self.devtools.call("Extensions.loadUnpacked", path=self.args.extension)
        logs = reports_after(before, reports, timeout)
        outcome = meanwhile() if meanwhile is not None and logs is not None else None
        if headless:
            browser.terminate()
        try:
            _, errors = browser.communicate(timeout=None if not headless else 10)
        except subprocess.TimeoutExpired:
            browser.kill()
            _, errors = browser.communicate()
        if devtools:
            self.devtools.close()
        if not self.packaged:
            wait_for_host_end(self.args.host)
        if logs is None:
            sys.exit(f"no report from {url} within {timeout} s; the browser said:\n"
                     f"{errors.decode(errors='replace')[-3000:]}")
        if meanwhile is not None:
            return logs, outcome
        return logs[0] if reports == 1 else logs


def arguments(description, extra=()):
    import argparse
    parser = argparse.ArgumentParser(description=description)
    for name in ("chromium", "extension", "host", "simcard", "pcscwait", "reader", "extension-id") + tuple(extra):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--show", action="store_true", help="a browser window on the desktop instead of headless")
    parser.add_argument("--host-checks-only", action="store_true",
                        help="what the host does only (a sanitized host): not what the extension alone decides")
    return parser.parse_args()
