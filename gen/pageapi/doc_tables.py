#!/usr/bin/env python3
"""Makes the page developers' tables in a document from the page API's tables and the module's member
table: the codes with their kinds and words, and the members with each method's inputs, outputs and
refusals, each between its marks. With --check it changes nothing and fails when a table is not what
the sources give.
Usage: doc_tables.py --members MEMBERS.json DOCUMENT [--check]"""
import argparse
import sys

from pageapi import load, load_members, refusal_codes, type_words, write

CODES_BEGIN = "<!-- page codes: made by gen/pageapi/doc_tables.py from api/codes.json -->"
CODES_END = "<!-- end of page codes -->"
MEMBERS_BEGIN = "<!-- members: made by gen/pageapi/doc_tables.py from the module's member table -->"
MEMBERS_END = "<!-- end of members -->"


def members_table(members, table):
    rows = [MEMBERS_BEGIN, "", "| member | kind | type | access | whose |", "|---|---|---|---|---|"]
    for m in members:
        if m["kind"] == "method":
            rows.append(f"| `{m['name']}` | method | resolves to `ret` | call | the page's values |")
        else:
            access = "read, write" if m["get"] and m["put"] else ("read" if m["get"] else "write")
            rows.append(f"| `{m['name']}` | property | {type_words(m, table)} | {access} | {m['scope']} |")
    rows += ["", "What each method reads (its inputs, for `run`'s second argument), what it leaves to read (its "
             "outputs, what `run` reads when it is not told) and the codes of its own refusals:", "",
             "| method | inputs | outputs | refusals |", "|---|---|---|---|"]
    listed = lambda names: ", ".join(f"`{n}`" for n in dict.fromkeys(names)) or "none"
    for m in members:
        if m["kind"] == "method":
            rows.append(f"| `{m['name']}` | {listed(m['inputs'])} | {listed(m['outputs'])} | {listed(refusal_codes(m, table))} |")
    return "\n".join(rows + ["", MEMBERS_END])


def codes_table(table):
    rows = [CODES_BEGIN, "", "| code | kind | words (placeholders in braces) | 繁體中文 | from |", "|---|---|---|---|---|"]
    en, zh = table["words"]["en"], table["words"]["zh-Hant-TW"]
    for e in table["codes"]:
        origin = []
        if e.get("detail"):
            origin.append("`uiSW12` " + ", ".join(str(d) for d in e["detail"]) + " after -1001")
        for method, details in e.get("detailIn", {}).items():
            origin.append("`uiSW12` " + ", ".join(str(d) for d in details) + f" after -1001 in `{method}`")
        if e.get("sw"):
            origin.append("status word " + ("any other" if e["sw"] == "other" else e["sw"]))
        if e.get("pcsc"):
            origin.append(", ".join("any other PC/SC failure" if p == "other" else "`" + p + "`" for p in e["pcsc"]))
        key = "code." + e["code"]
        rows.append(f"| `{e['code']}` | {e['kind']} | {en[key]} | {zh[key]} | {'; '.join(origin) or 'the extension or the host'} |")
    rows += ["", "| kind | what it means | 繁體中文 |", "|---|---|---|"]
    rows += [f"| {kind} | {en['kind.' + kind]} | {zh['kind.' + kind]} |" for kind in table["kinds"]]
    return "\n".join(rows + ["", CODES_END])


def replaced(path, text, begin, end, part):
    start, stop = text.find(begin), text.find(end)
    if start < 0 or stop < start:
        sys.exit(f"{path} has no part between {begin} and {end}")
    return text[:start] + part + text[stop + len(end):]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--members", required=True, help="the member table as pageapi-members prints it")
    parser.add_argument("document")
    parser.add_argument("--check", action="store_true", help="fail when a table is out of date; change nothing")
    args = parser.parse_args()
    table, members = load(), load_members(args.members)
    with open(args.document, encoding="utf-8") as source:
        old = source.read()
    new = replaced(args.document, old, CODES_BEGIN, CODES_END, codes_table(table))
    new = replaced(args.document, new, MEMBERS_BEGIN, MEMBERS_END, members_table(members, table))
    if not args.check:
        write(args.document, new)
    elif new != old:
        sys.exit(f"{args.document}: a generated table is out of date: run gen/pageapi/doc_tables.py "
                 f"--members <(build/gen/pageapi-members) {args.document}")


if __name__ == "__main__":
    main()
