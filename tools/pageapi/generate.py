#!/usr/bin/env python3
"""The page API's codes come from one file, codes.json: this makes from it the host's table (C++), the
extension's (JavaScript), the page script's own answer and the README's table. The members come from
the module's member table (as `pageapi-members` prints it, `--members FILE`): this makes from it the
page library's table and TypeScript declarations (`--web FOLDER`) and the README's member reference. `--check README.md` fails when a README part or (with --web) a
generated file of the library is not the one the sources give; `--write README.md` makes them anew."""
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


MEMBERS_BEGIN = "<!-- members: made by tools/pageapi/generate.py from the module's member table -->"
MEMBERS_END = "<!-- end of members -->"
MADE = "// Made by tools/pageapi/generate.py from the module's member table: change the table, not this file.\n"
TS_TYPES = {"long": "number", "short": "number", "string": "string"}
LIMITS = {"long": "a whole number, 32 bits", "short": "a whole number, 16 bits",
          "string": "text of at most 2500 bytes in Big5"}


def load_members(path):
    with open(path, encoding="utf-8") as source:
        return json.load(source)


def members_script(members):
    table = {}
    for m in members:
        entry = {"kind": m["kind"], "get": m["get"], "put": m["put"], "type": m["type"], "scope": m["scope"]}
        if m["kind"] == "method":
            entry.update(inputs=m["inputs"], outputs=m["outputs"])
        table[m["name"]] = entry
    lines = ",\n".join(f" {text(name)}: {json.dumps(entry)}" for name, entry in table.items())
    return MADE + "export const MEMBERS = Object.freeze({\n" + lines + "\n});\n"


def refusal_codes(method, table):
    """The page API's codes a method's refusals (uiSW12 after -1001) come as, in the table's order."""
    by_detail = {d: e["code"] for e in table["codes"] for d in e.get("detail", [])}
    codes = {by_detail[d] for d in method["refusals"]}
    return [e["code"] for e in table["codes"] if e["code"] in codes]


def members_declarations(members, table):
    methods = [m for m in members if m["kind"] == "method"]
    properties = [m for m in members if m["kind"] == "property"]
    union = lambda names: "".join(f"\n  | {text(name)}" for name in names)
    lines = [MADE.rstrip("\n"), "",
             "/** The module's methods: each resolves to its ret, a whole number. */",
             "export type MethodName =" + union(m["name"] for m in methods) + ";", "",
             "/** Every property with its type. */", "export interface Properties {"]
    lines += [f"  /** {LIMITS[m['type']]}; the {m['scope']}'s */\n  {m['name']}: {TS_TYPES[m['type']]};" for m in properties]
    lines += ["}", "", "/** The properties a page can read. */",
              "export type Readable = Omit<Properties," + union(m["name"] for m in properties if not m["get"]) + ">;", "",
              "/** The properties a page can write. */",
              "export type Writable = Omit<Properties," + union(m["name"] for m in properties if not m["put"]) + ">;", "",
              "/** The same as an old page writes them: `card.FdChkCode = value` (read them through `get`). */",
              "export interface Writes {"]
    lines += [f"  set {m['name']}(value: {TS_TYPES[m['type']]});" for m in properties if m["put"]]
    lines += ["}", "", "/** Each method's inputs (what the page writes for it) and outputs (what it leaves to read). */",
              "export interface Operations {"]
    names = lambda listed: " | ".join(text(n) for n in dict.fromkeys(listed)) or "never"
    for m in methods:
        refused = ", ".join(refusal_codes(m, table))
        lines += [f"  /** {'Refusals: ' + refused if refused else 'No refusal of its own.'} */",
                  f"  {m['name']}: {{ inputs: {names(m['inputs'])}; outputs: {names(m['outputs'])} }};"]
    lines += ["}", ""]
    return "\n".join(lines)


def readme_members(members, table):
    rows = [MEMBERS_BEGIN, "", "| member | kind | type | access | whose |", "|---|---|---|---|---|"]
    for m in members:
        if m["kind"] == "method":
            rows.append(f"| `{m['name']}` | method | resolves to `ret` | call | the page's values |")
        else:
            access = "read, write" if m["get"] and m["put"] else ("read" if m["get"] else "write")
            rows.append(f"| `{m['name']}` | property | {LIMITS[m['type']]} | {access} | {m['scope']} |")
    rows += ["", "What each method reads (its inputs, for `run`'s second argument), what it leaves to read (its "
             "outputs, what `run` reads when it is not told) and the codes of its own refusals:", "",
             "| method | inputs | outputs | refusals |", "|---|---|---|---|"]
    listed = lambda names: ", ".join(f"`{n}`" for n in dict.fromkeys(names)) or "none"
    for m in members:
        if m["kind"] == "method":
            rows.append(f"| `{m['name']}` | {listed(m['inputs'])} | {listed(m['outputs'])} | "
                        f"{listed(refusal_codes(m, table))} |")
    return "\n".join(rows + ["", MEMBERS_END])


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
    parser.add_argument("--members", help="the member table as pageapi-members prints it")
    parser.add_argument("--web", help="the page library's folder: its generated files are made (or checked)")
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
    members = load_members(args.members) if args.members else None
    how = "run tools/pageapi/generate.py --members <(build/tools/pageapi-members) --web web --write README.md"
    if args.web:
        if members is None:
            sys.exit("--web needs --members")
        codes = {e["code"]: {"kind": e["kind"], "words": e["words"]} for e in table["codes"]}
        made = {"members.js": members_script(members), "members.d.ts": members_declarations(members, table),
                "codes.js": "// Made by tools/pageapi/generate.py from tools/pageapi/codes.json: change that file, not this one.\n"
                            "export const PAGE_CODES = Object.freeze(" + json.dumps(codes, ensure_ascii=False, indent=1) + ");\n",
}
        for name, content in made.items():
            path = os.path.join(args.web, name)
            if args.check:
                try:
                    with open(path, encoding="utf-8") as old:
                        current = old.read() == content
                except FileNotFoundError:
                    current = False
                if not current:
                    sys.exit(f"{path} is out of date: {how}")
            if args.write:
                write(path, content)
    for path in filter(None, (args.check, args.write)):
        with open(path, encoding="utf-8") as readme:
            old = readme.read()
        new = replaced(path, old, BEGIN, END, readme_table(table))
        if members is not None:
            new = replaced(path, new, MEMBERS_BEGIN, MEMBERS_END, readme_members(members, table))
        if args.check and new != old:
            sys.exit(f"{path}: a generated table is out of date: {how}")
        if args.write:
            write(path, new)


def replaced(path, text, begin, end, part):
    start, stop = text.find(begin), text.find(end)
    if start < 0 or stop < start:
        sys.exit(f"{path} has no part between {begin} and {end}")
    return text[:start] + part + text[stop + len(end):]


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
