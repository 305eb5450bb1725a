#!/usr/bin/env python3
"""The documents' pictures of the dialogs are current: the windows rendered again as scripts/screenshots
renders them (the dialog tests' screens, on the display in DISPLAY) give the same set of pictures, each
of the same size and the same pixels but for a few (ImageMagick's compare, with a small fuzz for
anti-aliasing). Two different pictures are told apart, so a stale one is found.
Usage: screenshots_test.py DIALOG_TESTS SCREENSHOTS_FOLDER"""
import os
import subprocess
import sys
import tempfile

# Pixels that may differ (a tenth of a percent) and by how much a pixel may differ at all.
MOST_DIFFERENT = 0.001
FUZZ = "8%"


def size(picture):
    return subprocess.run(["identify", "-format", "%w %h", picture], check=True, capture_output=True, text=True).stdout


def differing(a, b):
    """The share of pixels that differ beyond the fuzz, or None for pictures of different sizes."""
    if size(a) != size(b):
        return None
    ran = subprocess.run(["compare", "-metric", "AE", "-fuzz", FUZZ, a, b, "null:"], capture_output=True, text=True)
    width, height = map(int, size(a).split())
    return float(ran.stderr.split()[0]) / (width * height)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tests, kept = sys.argv[1:]
    failed = []
    with tempfile.TemporaryDirectory() as fresh:
        ran = subprocess.run([tests, "--gtest_filter=Screens.*"], env={**os.environ, "CORVANE_SCREENSHOTS": fresh},
                             capture_output=True, text=True)
        if ran.returncode != 0:
            sys.exit("the screens did not render:\n" + ran.stdout[-3000:])
        made = sorted(n for n in os.listdir(fresh) if n.endswith(".png"))
        documented = sorted(n for n in os.listdir(kept) if n.endswith(".png"))
        if made != documented:
            failed.append(f"the documents hold {documented}, the windows give {made}")
        for name in sorted(set(made) & set(documented)):
            share = differing(os.path.join(fresh, name), os.path.join(kept, name))
            print(f"{name}: {'another size' if share is None else f'{share:.4%} of the pixels differ'}")
            if share is None or share > MOST_DIFFERENT:
                failed.append(f"{name} is not what the window shows now")
        # The comparison tells two windows apart.
        if "countdown.png" in made and "keypad.png" in made:
            share = differing(os.path.join(fresh, "countdown.png"), os.path.join(fresh, "keypad.png"))
            if share is not None and share <= MOST_DIFFERENT:
                failed.append("the comparison did not tell the countdown from the keypad's prompt")
    if failed:
        sys.exit("\n".join(failed) + "\nrun scripts/screenshots and look at the pictures")
    print("ok")


if __name__ == "__main__":
    main()
