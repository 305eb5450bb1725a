#!/usr/bin/env python3
"""Makes what the browser extension needs from the page API's tables, into each extension folder given:
codes.js (the codes, limits and words, with the language rule and `say`), _locales (the extension's name
and description per language) and page.js (the page's card object, from extension/page.js, with the
answer it gives itself when the extension's script falls silent). Each folder is named with its browser
family (chromium=FOLDER, firefox=FOLDER): its users read their browser's own terms.
Usage: extension_scripts.py PAGE_SOURCE FAMILY=FOLDER [FAMILY=FOLDER ...]"""
import json
import sys

from pageapi import LANGUAGES, family_words, fill, kinds, load, made_by, refusal_detail, template, text, write

PAGE_MARK = "/* @extension-updated@ */ null"


def codes_script(table, family):
    return made_by("extension_scripts.py", "api/codes.json and api/words/") + "\n" + fill(
        template("extension_codes.js"), PAGE_CODES=text(kinds(table)), REFUSAL_DETAIL=text(refusal_detail(table)),
        LIMITS=text(table["limits"]), WORDS=json.dumps(family_words(table, family), ensure_ascii=False, indent=1),
        LANGUAGE=template("language.js").rstrip("\n"), SAY=template("say.js").rstrip("\n"))


# The _locales folders of each language: Traditional Chinese also for a browser in Hong Kong's or
# Macao's Chinese, which falls back to a folder of its own region before the default (English).
LOCALE_FOLDERS = {"en": ["en"], "zh-Hant-TW": ["zh_TW", "zh_HK", "zh_MO"]}


def locales(table):
    """The extension's name and description as the browsers show them, per language."""
    return {f"_locales/{folder}/messages.json": json.dumps({
        "extName": {"message": words["extension.name"]},
        "extDescription": {"message": words["extension.description"]}}, ensure_ascii=False, indent=2) + "\n"
        for language, words in table["words"].items() for folder in LOCALE_FOLDERS[language]}


def page_script(table, source, family):
    with open(source, encoding="utf-8") as page:
        code = page.read()
    if code.count(PAGE_MARK) != 1:
        sys.exit(f"{source} must hold {PAGE_MARK} once")
    known = next(e for e in table["codes"] if e["code"] == "extension-updated")
    words = {language: family_words(table, family)[language]["code.extension-updated"] for language in LANGUAGES}
    language = template("language.js").rstrip("\n").replace("\n", "\n    ")
    answer = fill(template("page_updated.js"), LANGUAGE=language, KIND=text(known["kind"]), WORDS=text(words)).rstrip("\n")
    return code.replace(PAGE_MARK, answer)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    table = load()
    for argument in sys.argv[2:]:
        family, folder = argument.split("=", 1)
        write(f"{folder}/codes.js", codes_script(table, family))
        write(f"{folder}/page.js", page_script(table, sys.argv[1], family))
        for name, content in locales(table).items():
            write(f"{folder}/{name}", content)
