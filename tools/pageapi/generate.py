#!/usr/bin/env python3
"""The page API's codes come from one file, codes.json: this makes from it the host's table (C++), the
extension's (JavaScript), the page script's own answer and the README's table. `--check README.md` fails when the README's table is
not the one codes.json gives."""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BEGIN = "<!-- page codes: made by tools/pageapi/generate.py from tools/pageapi/codes.json -->"
END = "<!-- end of page codes -->"


def load():
    with open(os.path.join(HERE, "codes.json"), encoding="utf-8") as source:
        table = json.load(source)
    seen = set()
    for entry in table["codes"]:
        if entry["code"] in seen or entry["kind"] not in table["kinds"]:
            sys.exit("codes.json: a code twice, or a kind not listed: " + entry["code"])
        seen.add(entry["code"])
    return table


def text(value):
    return json.dumps(value, ensure_ascii=False)


def header(table):
    lines = ["// Made by tools/pageapi/generate.py from tools/pageapi/codes.json: change that file, not this one.",
             "#pragma once", "", "#include <PCSC/winscard.h>", "", "#include <cstdint>", "#include <string_view>", "",
             "namespace corvane::page_codes {", "",
             "struct Code {", "  std::string_view code;", "  std::string_view kind;", "  std::string_view words;", "};",
             "inline constexpr Code kCodes[] = {"]
    lines += [f"    {{{text(e['code'])}, {text(e['kind'])}, {text(e['words'])}}}," for e in table["codes"]]
    lines += ["};", "", "// A module refusal's detail (uiSW12 after -1001) and the code it gives.",
              "struct Detail {", "  std::int32_t detail;", "  std::string_view code;", "};",
              "inline constexpr Detail kDetails[] = {"]
    lines += [f"    {{{d}, {text(e['code'])}}}," for e in table["codes"] for d in e.get("detail", [])]
    lines += ["};", "", "struct Pcsc {", "  LONG result;", "  std::string_view code;", "};",
              "inline constexpr Pcsc kPcscResults[] = {"]
    lines += [f"    {{static_cast<LONG>({p}), {text(e['code'])}}}," for e in table["codes"] for p in e.get("pcsc", [])
              if p != "other"]
    lines += ["};", "", "// The card's status words: SW1 SW2 under a mask.", "struct StatusWord {", "  std::int32_t sw;",
              "  std::int32_t mask;", "  std::string_view code;", "};", "inline constexpr StatusWord kStatusWords[] = {"]
    for e in table["codes"]:
        sw = e.get("sw")
        if sw and sw != "other":
            mask = "".join("0" if c == "x" else "F" for c in sw)
            lines.append(f"    {{0x{sw.replace('x', '0')}, 0x{mask}, {text(e['code'])}}},")
    other = lambda key: next(e["code"] for e in table["codes"] if e.get(key) == "other" or "other" in e.get(key, []))
    lines += ["};", f"inline constexpr std::string_view kOtherStatusWord = {text(other('sw'))};",
              f"inline constexpr std::string_view kOtherPcscResult = {text(other('pcsc'))};", "",
              "}  // namespace corvane::page_codes", ""]
    return "\n".join(lines)


def script(table):
    codes = {e["code"]: {"kind": e["kind"], "words": e["words"]} for e in table["codes"]}
    return ("// Made by tools/pageapi/generate.py from tools/pageapi/codes.json: change that file, not this one.\n"
            "\"use strict\";\n// eslint-disable-next-line no-unused-vars\nconst PAGE_CODES = " +
            json.dumps(codes, ensure_ascii=False, indent=1) + ";\n")


PAGE_MARK = "/* @extension-updated@ */ null"


def page_script(table, source):
    """The page's card object with the answer it gives itself when the extension's script falls silent."""
    with open(source, encoding="utf-8") as page:
        code = page.read()
    if code.count(PAGE_MARK) != 1:
        sys.exit(f"{source} must hold {PAGE_MARK} once")
    known = next(e for e in table["codes"] if e["code"] == "extension-updated")
    answer = {"ok": False, "error": "extension-updated", "kind": known["kind"], "message": known["words"]}
    return code.replace(PAGE_MARK, text(answer))


def readme_table(table):
    rows = [BEGIN, "", "| code | kind | words (placeholders in braces) | from |", "|---|---|---|---|"]
    for e in table["codes"]:
        origin = []
        if e.get("detail"):
            origin.append("`uiSW12` " + ", ".join(str(d) for d in e["detail"]) + " after -1001")
        if e.get("sw"):
            origin.append("status word " + ("any other" if e["sw"] == "other" else e["sw"]))
        if e.get("pcsc"):
            origin.append(", ".join("any other PC/SC failure" if p == "other" else "`" + p + "`" for p in e["pcsc"]))
        rows.append(f"| `{e['code']}` | {e['kind']} | {e['words']} | {'; '.join(origin) or 'the extension or the host'} |")
    rows += ["", "| kind | what it means |", "|---|---|"]
    rows += [f"| {kind} | {words} |" for kind, words in table["kinds"].items()]
    return "\n".join(rows + ["", END])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--header")
    parser.add_argument("--script", action="append", default=[])
    parser.add_argument("--page", nargs=2, action="append", default=[], metavar=("SOURCE", "OUT"),
                        help="the page's script, with the words it needs itself")
    parser.add_argument("--check", help="a README whose table must be current")
    parser.add_argument("--write", help="a README whose table is made anew")
    args = parser.parse_args()
    table = load()
    if args.header:
        write(args.header, header(table))
    for path in args.script:
        write(path, script(table))
    for source, out in args.page:
        write(out, page_script(table, source))
    for path in filter(None, (args.check, args.write)):
        with open(path, encoding="utf-8") as readme:
            old = readme.read()
        start, end = old.find(BEGIN), old.find(END)
        if start < 0 or end < start:
            sys.exit(f"{path} has no table of page codes")
        new = old[:start] + readme_table(table) + old[end + len(END):]
        if args.check and new != old:
            sys.exit(f"{path}: the table of page codes is out of date: run tools/pageapi/generate.py --write {path}")
        if args.write:
            write(path, new)


def write(path, content):
    """Writes only a changed file, so the build does not redo what depends on it."""
    try:
        with open(path, encoding="utf-8") as old:
            if old.read() == content:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as out:
        out.write(content)


if __name__ == "__main__":
    main()
