#!/usr/bin/env python3
"""The bank's old pages beside their ports (web/examples): the old login and transfer scripts run as
a browser that hosted the control ran them (pagehost, one page after the other), their ports
(compiled by tsc) in Debian's Chromium through the extension and the host (the login page going on
to the transfer), each on a fresh simulated card, the person confirming the transfer (and pulling and
inserting the card when a countdown asks). Both must sign the same: code, ICC, TAC and sealed data.
The pages use the packed library's ES module; its classic build then signs a login in Chromium."""
import glob
import json
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_rig import BANK, Rig, arguments  # noqa: E402
from money_e2e import person  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
WEB = os.path.join(ROOT, "web")
TSC = os.path.join(ROOT, ".cache", "npm-tools", "node_modules", ".bin", "tsc")
CLASSIC = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Classic</title>
<script src="/package/corvane-card.js"></script></head><body>
<script>
CorvaneCard.openCard().then(async (card) => {
  await card.ConnectReader();
  await card.ListReaders();
  card.baReaderName = await card.get.caReader1;
  await card.ConnectCard();
  await card.run("VerifyPIN", { tokenKey: 123456, bPq: 16, baBuf: "DCFI" });
  const { outputs } = await card.run("GenLoginData", { FdChkCode: "30000001" });
  return { page: "classic", method: "GenLoginData", ...outputs };
}).catch((error) => ({ page: "classic", error: error.code, message: error.message }))
  .then((signed) => fetch("/bank/signed", { method: "POST", body: JSON.stringify(signed) }));
</script></body></html>
"""
SIGNED = ("PCode", "ICC", "TAC", "OptionData1")


def with_person(rig, args, report, run):
    """Runs `run` while a person watches the screen: OK on the confirmation, the card out and in for
    a countdown."""
    if os.path.exists(report):
        os.remove(report)
    stop, did = threading.Event(), []
    eyes = threading.Thread(target=person, args=(rig, args, report, stop, did), daemon=True)
    eyes.start()
    try:
        return run(), did
    finally:
        stop.set()
        eyes.join()


def old_pages(args, rig, report):
    """The old scripts as the browser that hosted the control ran them, the login's page and then the
    transfer's; their alerts name what they signed."""
    def run():
        pages = []
        for name in ("login", "transfer"):
            pages += ["--page", f"https://{BANK}/{name}", os.path.join(WEB, "examples", "old", name + ".js")]
        ran = subprocess.run([args.pagehost, "--time-limit", "90", *pages], capture_output=True, text=True, timeout=200)
        signed = [dict(zip(("method",) + SIGNED, line.split()[1:])) for line in ran.stdout.splitlines()
                  if line.startswith("signed ")]
        if ran.returncode != 0 or len(signed) != 2:
            sys.exit(f"the old pages did not both sign ({ran.returncode}):\n{ran.stdout}{ran.stderr}")
        return signed
    return with_person(rig, args, report, run)


def site_with_examples(site):
    """The packed package (its ES module for the example pages, its classic build for a page of its
    own), the example pages and their scripts made by tsc."""
    source = os.path.join(site, "source")
    shutil.copytree(WEB, source, ignore=shutil.ignore_patterns("node_modules", "*.tgz"))
    packed = subprocess.run(["npm", "pack", "--silent", "--pack-destination", site], cwd=source, check=True,
                            capture_output=True, text=True).stdout.strip().splitlines()[-1]
    with tarfile.open(os.path.join(site, packed)) as tarball:
        tarball.extractall(site, filter="data")  # as package/
    web = os.path.join(site, "web")
    shutil.copytree(os.path.join(site, "package"), web)
    os.makedirs(os.path.join(web, "examples"))
    for page in glob.glob(os.path.join(WEB, "examples", "*.html")):
        shutil.copy(page, os.path.join(web, "examples"))
    subprocess.run([TSC, "-p", os.path.join(source, "tsconfig.examples.json"), "--outDir", web], check=True)
    with open(os.path.join(site, "classic.html"), "w") as page:
        page.write(CLASSIC)


def main():
    args = arguments(__doc__, extra=("screen-module", "pagehost", "regsvr", "module"))
    if not os.access(TSC, os.X_OK):
        sys.exit(f"no TypeScript at {TSC}: run scripts/setup")
    work = tempfile.mkdtemp()
    report = os.path.join(work, "screen")
    os.environ.update(GTK_MODULES=args.screen_module, CORVANE_SCREEN_REPORT=report, CORVANE_SCREEN_PICTURES=work,
                      CORVANE_REGISTRY=os.path.join(work, "registry"))
    subprocess.run([args.regsvr, args.module], check=True, capture_output=True)
    site = os.path.join(work, "site")
    site_with_examples(site)
    with Rig(args, site) as rig:
        old, old_did = old_pages(args, rig, report)
    with Rig(args, site) as rig:
        ported, ported_did = with_person(rig, args, report, lambda: rig.open(
            rig.url(BANK, "web/examples/login.html?next=transfer.html"), 150, reports=2))
    with Rig(args, site) as rig:
        classic = rig.open(rig.url(BANK, "classic.html"), 60)
    print(f"old: {old} (the person {old_did})")
    print(f"ported: {ported} (the person {ported_did})")
    print("classic:", classic)
    failed = [signed["method"] for signed, port in zip(old, ported)
              if "error" in port or any(signed.get(key) != port.get(key) for key in ("method",) + SIGNED)]
    if len(ported) != 2 or "clicked" not in old_did or "clicked" not in ported_did:
        failed.append("the transfer's confirmation")
    if "error" in classic or any(classic.get(key) != ported[0].get(key) for key in SIGNED):
        failed.append("the classic build's login")
    if failed:
        sys.exit("not signed alike: " + ", ".join(failed))
    shutil.rmtree(work)  # kept, with its pictures, when the test failed
    print("ok")


if __name__ == "__main__":
    main()
