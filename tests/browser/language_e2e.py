#!/usr/bin/env python3
"""The customer's language in Debian's Chromium: the extension's name as the browser lists it
(chrome://extensions-internals) and the words of a refusal from the host and from the extension on a
bank page, with their codes: Traditional Chinese in a browser set to zh-TW (or Hong Kong's or Macao's
Chinese) or on a page that asks for zh-Hant-TW, English otherwise. A screenshot of the page with the
Chinese words is kept in the build."""
import base64
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_rig import BANK, Rig, arguments  # noqa: E402

SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "site")
CHINESE = ("Traditional Chinese", "Corvane 銀行晶片金融卡", {"host": "尚未從本行網站連接晶片金融卡", "extension": "要求的資料超過 64 KiB"})
ENGLISH = ("English", "Corvane Bank card", {"host": "the card was not connected from the bank's site",
                                             "extension": "the request is larger than 64 KiB"})
# The browser's languages, the page's own, and what the person must read.
CASES = [
    (("--lang=zh-TW", "--accept-lang=zh-TW"), "", CHINESE),
    (("--lang=zh-HK", "--accept-lang=zh-HK"), "", CHINESE),
    (("--lang=zh-MO", "--accept-lang=zh-MO"), "", CHINESE),
    (("--lang=en-US", "--accept-lang=en-US"), "", ENGLISH),
    (("--lang=en-US", "--accept-lang=en-US"), "zh-Hant-TW", (CHINESE[0], ENGLISH[1], CHINESE[2])),
]
CODES = {"host": "connect-first", "extension": "too-large"}


def listed_name(devtools, extension_id):
    """The extension's name in the browser's own list of extensions."""
    target = devtools.call("Target.createTarget", url="chrome://extensions-internals")["targetId"]
    session = devtools.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
    for _ in range(50):
        text = devtools.call("Runtime.evaluate", session=session, expression="document.body.innerText")["result"].get("value", "")
        if "[" in text:
            break
        time.sleep(0.1)
    for entry in json.loads(text[text.index("["):]):
        if entry.get("id") == extension_id:
            # The page is plain text the browser read as windows-1252: its bytes are UTF-8.
            name = entry.get("name", "")
            return bytes(ord(c) if ord(c) < 256 else c.encode("cp1252")[0] for c in name).decode("utf-8")
    return None


def screenshot(devtools, path):
    """The bank page as the person sees it."""
    page = next(t for t in devtools.call("Target.getTargets")["targetInfos"] if t["type"] == "page" and BANK in t["url"])
    session = devtools.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]
    with open(path, "wb") as out:
        out.write(base64.b64decode(devtools.call("Page.captureScreenshot", session=session)["data"]))


def main():
    args = arguments(__doc__, extra=("screenshots",))
    failed = []
    with Rig(args, SITE) as rig:
        for flags, page_language, (language, name, words) in CASES:
            url = rig.url(BANK, "language.html" + (f"?lang={page_language}" if page_language else ""))
            picture = os.path.join(args.screenshots, "language-page.png")
            seen = {}

            def meanwhile():
                seen["name"] = listed_name(rig.devtools, args.extension_id)
                if language == CHINESE[0] and not page_language:
                    screenshot(rig.devtools, picture)
            log = rig.open(url, 60, devtools=True, meanwhile=meanwhile, flags=flags)[0][0]
            print(f"{' '.join(flags)} page {page_language or '-'}: name {seen.get('name')!r}; {json.dumps(log, ensure_ascii=False)}")
            if seen.get("name") != name:
                failed.append(f"{flags}: the extension is listed as {seen.get('name')!r}, not {name!r}")
            for step, expected in words.items():
                answer = log.get(step) or {}
                if answer.get("code") != CODES[step] or expected not in answer.get("message", ""):
                    failed.append(f"{flags} page {page_language}: {step} answered {answer}, not {CODES[step]} in {language}")
    if failed:
        sys.exit("\n".join(failed))
    print("screenshot:", os.path.join(args.screenshots, "language-page.png"))
    print("ok")


if __name__ == "__main__":
    main()
