#!/usr/bin/env python3
"""The package as a bank customer gets it, on this machine.

Installed with dpkg by root whose environment names another registry store, a log and a state folder
(none of them may be written) under a umask of 000, then again under 077: the machine's store comes
out 0755/0644 both times. While it is installed, scripts/install refuses to touch it, and the doctor
says what a person sees (Chromium reaches the card; a missing file means "reinstall").

Then a person (user nobody, a fresh home, the desktop's environment only) starts Debian's Chromium
through /usr/bin/chromium, headed, its sandbox on: no window but the browser's (the X windows are
listed), the extension from the package's folder, and a bank page signs a login on the simulated card
in pcscd's virtual reader. While the page stays open, the package is upgraded (the page's next request
ends: it keeps working or is told its session ended) and removed (the host ends by itself: the next
request is told the host is not installed). The same person then starts Debian's firefox-esr, headed,
with a fresh profile: the add-on comes from the package's system folder and the page signs a login.
The only preference beyond the test site's is xpinstall.signatures.required false, and only when the
package's add-on is unsigned (a development build).

Screenshots of both browsers are kept beside the package. The machine is left as it was: the package
and whatever it pulled in are purged, a registry store that was there before is put back.
Ends 77 (skipped) when the package is installed already: the test would change a person's setup."""
import argparse
import json
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_rig import BANK, OTHER, SECOND, Rig, Site, check_signed_login, reports_after, stop_browser  # noqa: E402

PACKAGE = "corvane-card"
STORE = "/etc/corvane"
PERSON = "nobody"
SETTLES_WITHIN = 30  # seconds for a page's request after an upgrade or a removal


def installed():
    listing = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Status}\n"], capture_output=True, text=True).stdout
    return {line.split()[0] for line in listing.splitlines() if line.endswith("install ok installed")}


def dpkg(*arguments, umask=0o022, environment=None):
    """dpkg as root runs it, with the umask and the environment given; dependencies from apt."""
    def with_umask():
        os.umask(umask)
    environment = dict(environment or os.environ, DEBIAN_FRONTEND="noninteractive")
    ran = subprocess.run(["dpkg", *arguments], capture_output=True, text=True, env=environment, preexec_fn=with_umask)
    if ran.returncode != 0 and arguments[0] == "-i":
        subprocess.run(["apt-get", "install", "-f", "-y", "-qq"], check=True, capture_output=True, env=environment,
                       preexec_fn=with_umask)
    elif ran.returncode != 0:
        sys.exit(f"dpkg {' '.join(arguments)} failed: {ran.stderr}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for name in ("simcard", "pcscwait", "reader", "deb", "root", "screenshots"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    if PACKAGE in installed():
        print(f"{PACKAGE} is installed on this machine already: not touched")
        sys.exit(77)
    before = installed()
    work = tempfile.mkdtemp()
    os.chmod(work, 0o755)  # the person's homes are made in it
    saved_store = None
    if os.path.exists(STORE):
        saved_store = os.path.join(work, "saved-store")
        shutil.move(STORE, saved_store)
    try:
        run(args, work)
    finally:
        subprocess.run(["pkill", "-u", PERSON, "-f", "chromium|firefox-esr"], capture_output=True)
        subprocess.run(["dpkg", "--purge", PACKAGE], capture_output=True)
        pulled = sorted(installed() - before)
        if pulled:
            subprocess.run(["apt-get", "purge", "-y", "-qq", *pulled], capture_output=True,
                           env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        shutil.rmtree(STORE, ignore_errors=True)
        if saved_store is not None:
            shutil.move(saved_store, STORE)
        shutil.rmtree(work, ignore_errors=True)
        left = [path for path in ("/usr/share/corvane", "/usr/libexec/corvane",
                                  "/etc/chromium/native-messaging-hosts/com.corvane.bank.json",
                                  "/etc/opt/chrome/native-messaging-hosts/com.corvane.bank.json",
                                  "/usr/share/chromium/extensions/corvane-card")
                if os.path.lexists(path)]
        if left:
            sys.exit(f"left behind after the purge: {left}")


def run(args, work):
    install_as_root_would(args, work)
    scripts_install_refuses(args)
    doctor_tells(args, work)
    deb_upgrade = upgraded_package(args.deb, work)
    with Rig(argparse.Namespace(simcard=args.simcard, pcscwait=args.pcscwait, reader=args.reader),
             os.path.join(os.path.dirname(os.path.abspath(__file__)), "site"), packaged=True) as rig:
        chromium_as_a_person(args, rig, work, deb_upgrade)
        dpkg("-i", args.deb)
        firefox_as_a_person(args, rig, work)
    print("ok")


def mode(path):
    return oct(stat.S_IMODE(os.stat(path).st_mode))


def install_as_root_would(args, work):
    """dpkg -i by root whose environment came along through su or sudo -E, under two umasks."""
    elsewhere = os.path.join(work, "elsewhere")
    os.makedirs(elsewhere)
    environment = dict(os.environ, CORVANE_REGISTRY=os.path.join(elsewhere, "registry"), CORVANE_LOG="1",
                       XDG_STATE_HOME=os.path.join(elsewhere, "state"), XDG_CONFIG_HOME=os.path.join(elsewhere, "config"))
    for umask in (0o000, 0o077):
        started = time.monotonic()
        dpkg("-i", args.deb, umask=umask, environment=environment)
        if PACKAGE not in installed():
            sys.exit("the package did not install")
        print(f"installed under umask {umask:03o} in {time.monotonic() - started:.1f} s")
        written = [os.path.join(folder, name) for folder, _, names in os.walk(elsewhere) for name in names]
        if written or os.listdir(elsewhere):
            sys.exit(f"the maintainer scripts wrote where the invoking user's environment pointed: {written or os.listdir(elsewhere)}")
        modes = {path: mode(path) for path in (STORE, STORE + "/registry", STORE + "/registry/classes")}
        if modes != {STORE: "0o755", STORE + "/registry": "0o755", STORE + "/registry/classes": "0o644"}:
            sys.exit(f"the machine store under umask {umask:03o}: {modes}")
        if umask == 0o000:
            dpkg("--purge", PACKAGE)
            if os.path.exists(STORE):
                sys.exit(f"{STORE} stayed after the purge")


def scripts_install_refuses(args):
    """The developers' installer leaves the package's files to dpkg."""
    for arguments in ([], ["--remove"]):
        ran = subprocess.run(["bash", os.path.join(args.root, "scripts", "install"), *arguments], capture_output=True, text=True)
        if ran.returncode == 0 or "corvane-card package is installed" not in ran.stderr:
            sys.exit(f"scripts/install {' '.join(arguments)} went on over the installed package: {ran.stdout}{ran.stderr}")
    if not os.path.exists("/etc/chromium/native-messaging-hosts/com.corvane.bank.json"):
        sys.exit("scripts/install --remove took the package's files")


def person_home(work, name):
    home = os.path.join(work, name)
    os.makedirs(home)
    shutil.chown(home, PERSON, "nogroup")
    return home


def as_person(home, *command, display=True):
    """A command as the person runs it from the desktop: their user, their home, the display."""
    environment = [f"HOME={home}", "PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8", "CORVANE_CARD_GRACE_SECONDS=2"]
    if display:
        environment.append("DISPLAY=" + os.environ.get("DISPLAY", ":99"))
    return ["runuser", "-u", PERSON, "--", "env", "-i", *environment, *command]


def doctor(home):
    ran = subprocess.run(as_person(home, "corvane-doctor", "--json"), capture_output=True, text=True)
    report = json.loads(ran.stdout)
    return {(finding["area"], finding["subject"]): finding for finding in report["findings"]}


def doctor_tells(args, work):
    home = person_home(work, "doctor-home")
    findings = doctor(home)
    chromium = findings[("browsers", "Chromium")]
    print("doctor, installed:", chromium["state"])
    if chromium["problem"] or "/usr/share/chromium/extensions/corvane-card" not in chromium["state"]:
        sys.exit("the doctor did not find Chromium served: " + json.dumps(chromium))
    if findings[("versions", "package files")]["problem"]:
        sys.exit("the doctor found the fresh package broken: " + json.dumps(findings[("versions", "package files")]))
    gone = "/usr/share/corvane/extension/codes.js"
    os.remove(gone)
    broken = doctor(home)[("versions", "package files")]
    print("doctor, a file gone:", broken["state"], "/", broken["advice"])
    if not broken["problem"] or gone not in broken["state"] or "--reinstall" not in broken["advice"]:
        sys.exit("the doctor did not say to reinstall: " + json.dumps(broken))
    dpkg("-i", args.deb)


def upgraded_package(deb, work):
    """The same package as a later version, as the next release would replace it."""
    tree = os.path.join(work, "upgrade")
    subprocess.run(["dpkg-deb", "-R", deb, tree], check=True)
    control = os.path.join(tree, "DEBIAN", "control")
    with open(control) as file:
        text = file.read()
    with open(control, "w") as file:
        file.write(re.sub(r"^Version: (.*)$", r"Version: \1.1", text, flags=re.M))
    out = os.path.join(work, "upgrade.deb")
    subprocess.run(["dpkg-deb", "-b", "--root-owner-group", tree, out], check=True, capture_output=True)
    return out


def windows():
    """The top-level windows a person sees: mapped, and larger than the toolkits' 10x10 helpers."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
    shown = []
    for window in re.findall(r"^\s+(0x[0-9a-f]+) (.*?): \(", tree, flags=re.M):
        info = subprocess.run(["xwininfo", "-id", window[0]], capture_output=True, text=True).stdout
        size = re.search(r"Width: (\d+)\s+Height: (\d+)", info)
        if "IsViewable" in info and size and int(size.group(1)) > 50 and int(size.group(2)) > 50:
            shown.append(window[1])
    return shown


def screenshot(args, name):
    path = os.path.join(args.screenshots, name)
    subprocess.run(["import", "-window", "root", path], check=True)
    print("screenshot:", path)


def wait_for_person_hosts_to_end(seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if subprocess.run(["pgrep", "-u", PERSON, "-f", "corvane-nmhost"], capture_output=True).returncode != 0:
            return
        time.sleep(0.2)
    sys.exit("the card host outlived its browser")


def end(browser):
    stop_browser(browser)
    wait_for_person_hosts_to_end()


def chromium_as_a_person(args, rig, work, deb_upgrade):
    home = person_home(work, "chromium-home")
    # The test site's names and certificate only: the extension and the host come from the package.
    # Chromium takes the certificate exception only with a profile folder named, here the one it
    # would use anyway (fresh, in the fresh home).
    site = [f"--host-resolver-rules=MAP {BANK} 127.0.0.1, MAP {OTHER} 127.0.0.1, MAP {SECOND} 127.0.0.1",
            "--ignore-certificate-errors-spki-list=" + rig.spki, "--user-data-dir=" + os.path.join(home, ".config", "chromium")]
    before = len(Site.reports)
    url = rig.url(BANK, "card.html") + "?wait&again&rounds"
    started = time.monotonic()
    browser = subprocess.Popen(as_person(home, "/usr/bin/chromium", *site, url), stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    try:
        logs = reports_after(before, 1, 150)
        if logs is None:
            sys.exit("no report from the bank page in Chromium")
        print(f"Chromium start to signed login: {time.monotonic() - started:.1f} s")
        bank = logs[0]
        shown = windows()
        print("windows:", shown)
        screenshot(args, "package-chromium.png")
        if len(shown) != 1:
            sys.exit(f"a window besides the browser's: {shown}")
        check_signed_login(bank, {"failed": "no card object"})

        dpkg("-i", deb_upgrade)
        after = rig.let_page_proceed(SETTLES_WITHIN)
        print("after the upgrade:", json.dumps(after))
        if after is None or (after.get("code") not in ("session-lost", "extension-updated") and "ListReaders" not in after):
            sys.exit("the page's request after the upgrade did not end well: " + json.dumps(after))

        # Removed while the browser runs: no one stops the host; it ends by itself.
        dpkg("-r", PACKAGE)
        missing = rig.let_page_proceed(SETTLES_WITHIN)
        print("after dpkg -r:", json.dumps(missing))
        if (missing or {}).get("code") != "host-missing" or not missing.get("failed"):
            sys.exit("a removed host was not named: " + json.dumps(missing))
    finally:
        end(browser)


def signed(xpi):
    with zipfile.ZipFile(xpi) as addon:
        return "META-INF/mozilla.rsa" in addon.namelist()


def firefox_as_a_person(args, rig, work):
    home = person_home(work, "firefox-home")
    profile = os.path.join(home, "profile")
    os.makedirs(profile)
    # The test site's CA and names; nothing about the add-on, which comes from the package's folder.
    subprocess.run(["certutil", "-N", "-d", "sql:" + profile, "--empty-password"], check=True, capture_output=True)
    subprocess.run(["certutil", "-A", "-n", "corvane-test-ca", "-t", "C,,", "-i", rig.ca, "-d", "sql:" + profile],
                   check=True, capture_output=True)
    prefs = {"network.dns.localDomains": f"{BANK},{OTHER},{SECOND}"}
    xpi = [os.path.join(folder, name) for folder, _, names in os.walk("/usr/share/mozilla/extensions")
           for name in names if name.endswith(".xpi")]
    if len(xpi) != 1:
        sys.exit(f"the package's add-on in Firefox's system folder: {xpi}")
    if not signed(xpi[0]):
        # A development build's add-on is unsigned: Firefox ESR takes it only with this preference.
        prefs["xpinstall.signatures.required"] = False
    with open(os.path.join(profile, "user.js"), "w") as user:
        for name, value in prefs.items():
            user.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
    subprocess.run(["chown", "-R", f"{PERSON}:nogroup", home], check=True)
    before = len(Site.reports)
    started = time.monotonic()
    browser = subprocess.Popen(as_person(home, "/usr/bin/firefox-esr", "--profile", profile, rig.url(BANK, "card.html") + "?wait"),
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        logs = reports_after(before, 1, 150)
        if logs is None:
            sys.exit("no report from the bank page in Firefox ESR")
        print(f"Firefox start to signed login: {time.monotonic() - started:.1f} s")
        shown = windows()
        print("windows:", shown)
        screenshot(args, "package-firefox.png")
        check_signed_login(logs[0], {"failed": "no card object"})
    finally:
        end(browser)


if __name__ == "__main__":
    main()
