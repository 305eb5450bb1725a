#!/usr/bin/env python3
"""The page API's codes come from one file, codes.json, and the words a person reads from one catalogue
per language (words/en.json, words/zh-Hant-TW.json: one key per code or message, placeholders in
braces): this makes from them the host's tables (C++), the extension's (JavaScript) and its
_locales, the page script's own answer and the README's table. The members come from
the module's member table (as `pageapi-members` prints it, `--members FILE`): this makes from it the
page library's table and TypeScript declarations (`--web FOLDER`) and the README's member reference. `--check README.md` fails when a README part or (with --web) a
generated file of the library is not the one the sources give; `--write README.md` makes them anew."""
import argparse
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BEGIN = "<!-- page codes: made by tools/pageapi/generate.py from tools/pageapi/codes.json -->"
END = "<!-- end of page codes -->"


LANGUAGES = ("en", "zh-Hant-TW")
PLACEHOLDER = re.compile(r"\{(\w+)\}")
# Which catalogue a language tag (a page's, a browser's) reads: Traditional Chinese for Taiwan's and
# any Traditional Chinese tag, English for every other. The same rule in every script made here.
LANGUAGE_RULE = ('function wordsLanguage(tag) {\n  return /^zh[-_](tw|hant)/i.test(String(tag || "")) ? "zh-Hant-TW" : "en";\n}\n')
SAY_COMMENT = '// The words of a key in a language, placeholders filled.\n'
SAY = ('function say(key, language, values = {}) {\n'
       '  const words = WORDS[language] || WORDS.en;\n'
       '  return String(words[key] ?? WORDS.en[key] ?? key).replace(/\\{(\\w+)\\}/g, (whole, name) => (name in values ? String(values[name]) : whole));\n'
       '}\n')


def load_words():
    """The catalogues; every key in each language, with the same placeholders."""
    words = {}
    for language in LANGUAGES:
        with open(os.path.join(HERE, "words", language + ".json"), encoding="utf-8") as source:
            words[language] = json.load(source)
    return words


def catalogue_faults(words, table):
    faults = []
    keys = set().union(*(set(w) for w in words.values()))
    needed = {"code." + e["code"] for e in table["codes"]} | {"kind." + k for k in table["kinds"]}
    for key in sorted(keys | needed):
        for language in LANGUAGES:
            if key not in words[language]:
                faults.append(f"{language}: no words for {key}")
        present = [language for language in LANGUAGES if key in words[language]]
        shapes = {language: sorted(PLACEHOLDER.findall(words[language][key])) for language in present}
        if len({tuple(shape) for shape in shapes.values()}) > 1:
            faults.append(f"{key}: the placeholders differ: {shapes}")
    return faults


def load():
    with open(os.path.join(HERE, "codes.json"), encoding="utf-8") as source:
        table = json.load(source)
    seen = set()
    for entry in table["codes"]:
        if entry["code"] in seen or entry["kind"] not in table["kinds"]:
            sys.exit("codes.json: a code twice, or a kind not listed: " + entry["code"])
        seen.add(entry["code"])
    table["words"] = load_words()
    faults = catalogue_faults(table["words"], table)
    if faults:
        sys.exit("the catalogues of words:\n" + "\n".join(faults))
    return table


def text(value):
    return json.dumps(value, ensure_ascii=False)


def header(table):
    lines = ["// Made by tools/pageapi/generate.py from tools/pageapi/codes.json and words/: change those, not this.",
             "#pragma once", "", "#include <PCSC/winscard.h>", "", "#include <cstdint>", "#include <string_view>", "",
             "namespace corvane::page_codes {", "",
             "struct Code {", "  std::string_view code;", "  std::string_view kind;", "};",
             "inline constexpr Code kCodes[] = {"]
    lines += [f"    {{{text(e['code'])}, {text(e['kind'])}}}," for e in table["codes"]]
    lines += ["};", "", "// Every key of the catalogues with its words in English and in Traditional Chinese (Taiwan).",
              "struct Words {", "  std::string_view key;", "  std::string_view en;", "  std::string_view zhHantTw;", "};",
              "inline constexpr Words kWords[] = {"]
    lines += [f"    {{{text(key)}, {text(en)}, {text(table['words']['zh-Hant-TW'][key])}}},"
              for key, en in table["words"]["en"].items()]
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
    codes = {e["code"]: {"kind": e["kind"]} for e in table["codes"]}
    return ("// Made by tools/pageapi/generate.py from tools/pageapi/codes.json and words/: change those, not this.\n"
            "\"use strict\";\n/* eslint-disable no-unused-vars */\nconst PAGE_CODES = " +
            json.dumps(codes, ensure_ascii=False) + ";\nconst WORDS = " +
            json.dumps(table["words"], ensure_ascii=False, indent=1) + ";\n" + LANGUAGE_RULE + SAY_COMMENT + SAY)


def locales(table):
    """The extension's name and description as the browsers show them, per language."""
    folders = {"en": "en", "zh-Hant-TW": "zh_TW"}
    return {f"_locales/{folders[language]}/messages.json": json.dumps({
        "extName": {"message": words["extension.name"]},
        "extDescription": {"message": words["extension.description"]}}, ensure_ascii=False, indent=2) + "\n"
        for language, words in table["words"].items()}


PAGE_MARK = "/* @extension-updated@ */ null"


def page_script(table, source):
    """The page's card object with the answer it gives itself when the extension's script falls silent."""
    with open(source, encoding="utf-8") as page:
        code = page.read()
    if code.count(PAGE_MARK) != 1:
        sys.exit(f"{source} must hold {PAGE_MARK} once")
    known = next(e for e in table["codes"] if e["code"] == "extension-updated")
    words = {language: table["words"][language]["code.extension-updated"] for language in LANGUAGES}
    answer = (f"((tag) => {{\n    {LANGUAGE_RULE.replace(chr(10), chr(10) + '    ').rstrip()}\n"
              f"    return {{ ok: false, error: \"extension-updated\", kind: {text(known['kind'])}, "
              f"message: {text(words)}[wordsLanguage(tag)] }};\n  }})")
    return code.replace(PAGE_MARK, answer)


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
    rows = [BEGIN, "", "| code | kind | words (placeholders in braces) | 繁體中文 | from |", "|---|---|---|---|---|"]
    en, zh = table["words"]["en"], table["words"]["zh-Hant-TW"]
    for e in table["codes"]:
        origin = []
        if e.get("detail"):
            origin.append("`uiSW12` " + ", ".join(str(d) for d in e["detail"]) + " after -1001")
        if e.get("sw"):
            origin.append("status word " + ("any other" if e["sw"] == "other" else e["sw"]))
        if e.get("pcsc"):
            origin.append(", ".join("any other PC/SC failure" if p == "other" else "`" + p + "`" for p in e["pcsc"]))
        key = "code." + e["code"]
        rows.append(f"| `{e['code']}` | {e['kind']} | {en[key]} | {zh[key]} | {'; '.join(origin) or 'the extension or the host'} |")
    rows += ["", "| kind | what it means | 繁體中文 |", "|---|---|---|"]
    rows += [f"| {kind} | {en['kind.' + kind]} | {zh['kind.' + kind]} |" for kind in table["kinds"]]
    return "\n".join(rows + ["", END])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--header")
    parser.add_argument("--script", action="append", default=[])
    parser.add_argument("--locales", action="append", default=[], help="an extension's folder: its _locales are made")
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
    for folder in args.locales:
        for name, content in locales(table).items():
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            write(os.path.join(folder, name), content)
    for source, out in args.page:
        write(out, page_script(table, source))
    members = load_members(args.members) if args.members else None
    how = "run tools/pageapi/generate.py --members <(build/tools/pageapi-members) --web web --write README.md"
    if args.web:
        if members is None:
            sys.exit("--web needs --members")
        codes = {e["code"]: {"kind": e["kind"]} for e in table["codes"]}
        made = {"members.js": members_script(members), "members.d.ts": members_declarations(members, table),
                "codes.js": "// Made by tools/pageapi/generate.py from tools/pageapi/codes.json and words/: change those, not this.\n"
                            "export const PAGE_CODES = Object.freeze(" + json.dumps(codes, ensure_ascii=False, indent=1) + ");\n"
                            "export const WORDS = Object.freeze(" + json.dumps(table["words"], ensure_ascii=False, indent=1) + ");\n"
                            "export " + LANGUAGE_RULE + SAY_COMMENT + "export " + SAY,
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
