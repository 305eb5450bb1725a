#!/usr/bin/env python3
"""The doctor's manual pages as man shows them (groff, UTF-8 terminal): the Traditional Chinese one
has no space beside full-width punctuation nor between two Chinese characters (groff makes each line
break of the source a space), breaks its lines at the terminal's width without a warning, and names
its section as the catalogue does. A planted stray space is found.
Usage: manpage_test.py ZH_TW_PAGE EN_PAGE"""
import re
import subprocess
import sys

HAN = "\u4e00-\u9fff"
FULL_WIDTH = "，、；：。（）「」！？"
STRAY = re.compile(f"[{FULL_WIDTH}] | [{FULL_WIDTH}]|[{HAN}] [{HAN}]")


def render(page, width):
    """The page as a terminal shows it, and groff's warnings."""
    run = subprocess.run(["groff", "-k", "-Tutf8", "-man", "-ww", f"-rLL={width}n", page], capture_output=True)
    text = re.sub(r".\x08", "", run.stdout.decode("utf-8"))
    return text, run.stderr.decode("utf-8", "replace").strip()


def stray_spaces(text):
    return [line.strip() for line in text.splitlines() if STRAY.search(line.strip())]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    chinese, english = sys.argv[1:]
    failed = []
    for width in (78, 60):
        text, warnings = render(chinese, width)
        failed += [f"{width} columns: a stray space in: {line}" for line in stray_spaces(text)]
        if warnings:
            failed.append(f"{width} columns: groff warns: {warnings}")
        if any(len(line) > width + 7 for line in text.splitlines()):
            failed.append(f"{width} columns: a line wider than the page")
        if "使用者指令" not in text.splitlines()[0]:
            failed.append(f"the header is not the catalogue's word: {text.splitlines()[0]}")
    _, warnings = render(english, 78)
    if warnings:
        failed.append(f"the English page: groff warns: {warnings}")
    for planted in ("晶片金融卡模組、瀏覽器讀卡程式、 瀏覽器擴充功能", "能否使用晶片金融卡， 依其讀取", "讀卡程式（請重新啟動瀏覽器）； 智慧卡服務"):
        if not stray_spaces(planted):
            failed.append(f"a planted stray space not found: {planted}")
    if failed:
        sys.exit("\n".join(failed))
    print("ok")


if __name__ == "__main__":
    main()
