#!/usr/bin/env python3
"""Makes the page library's generated files in web/ from the page API's tables and the module's member
table: members.js (the members and each method's inputs and outputs), members.d.ts (their types) and
codes.js (the codes, refusals, limits and words) with codes.d.ts. With --check it changes nothing and fails when a file
is not what the sources give.
Usage: web_tables.py --members MEMBERS.json --web FOLDER [--check]"""
import argparse
import json
import os
import re
import sys

from pageapi import (current, detail_codes, fill, kinds, load, load_members, made_by, method_details, refusal_codes, refusal_detail,
                     template, text, type_words, write)

TS_TYPES = {"long": "number", "short": "number", "string": "string"}
MEMBERS_MADE = made_by("web_tables.py", "the module's member table") + "\n"


def exported(script):
    return re.sub(r"^function ", "export function ", script, flags=re.M)


def members_script(members):
    table = {}
    for m in members:
        entry = {"kind": m["kind"], "get": m["get"], "put": m["put"], "type": m["type"], "scope": m["scope"]}
        if m["kind"] == "method":
            entry.update(inputs=m["inputs"], outputs=m["outputs"], verdict=m["verdict"])
        table[m["name"]] = entry
    rows = ",\n".join(f" {text(name)}: {json.dumps(entry)}" for name, entry in table.items())
    return MEMBERS_MADE + fill(template("members.js"), MEMBERS=rows)


def members_declarations(members, table):
    methods = [m for m in members if m["kind"] == "method"]
    properties = [m for m in members if m["kind"] == "property"]
    union = lambda names: "".join(f"\n  | {text(name)}" for name in names)
    names = lambda listed: " | ".join(text(n) for n in dict.fromkeys(listed)) or "never"
    operations = []
    for m in methods:
        refused = ", ".join(refusal_codes(m, table))
        operations += [f"  /** {'Refusals: ' + refused if refused else 'No refusal of its own.'} */",
                       f"  {m['name']}: {{ inputs: {names(m['inputs'])}; outputs: {names(m['outputs'])} }};"]
    return MEMBERS_MADE + "\n" + fill(
        template("members.d.ts"), METHODS=union(m["name"] for m in methods),
        PROPERTIES="\n".join(f"  /** {type_words(m, table)}; the {m['scope']}'s */\n  {m['name']}: {TS_TYPES[m['type']]};" for m in properties),
        NOT_READABLE=union(m["name"] for m in properties if not m["get"]),
        NOT_WRITABLE=union(m["name"] for m in properties if not m["put"]),
        WRITES="\n".join(f"  get {m['name']}(): ReadThroughGet;\n  set {m['name']}(value: {TS_TYPES[m['type']]});" for m in properties if m["put"]),
        OPERATIONS="\n".join(operations))


# The PC/SC results' numbers, as pcsc-lite defines them, for the codes that name them.
PCSCLITE = "/usr/include/PCSC/pcsclite.h"


def pcsc_codes(table):
    with open(PCSCLITE) as header:
        numbers = {name: int(value, 16) for name, value in re.findall(r"#define\s+(SCARD_[EWF]_\w+)\s+\(\(LONG\)0x([0-9A-Fa-f]+)\)", header.read())}
    signed = lambda n: n - (1 << 32) if n >= 1 << 31 else n
    return {str(signed(numbers[p])): e["code"] for e in table["codes"] for p in e.get("pcsc", []) if p != "other"}


def method_detail_codes(table):
    made = {}
    for method, detail, code in method_details(table):
        made.setdefault(method, {})[str(detail)] = code
    return made


def codes_module(table):
    indented = lambda value: json.dumps(value, ensure_ascii=False, indent=1)
    return made_by("web_tables.py", "api/codes.json and api/words/") + "\n" + fill(
        template("web_codes.mjs"), PAGE_CODES=indented(kinds(table)), DETAIL_CODES=text(detail_codes(table)),
        REFUSAL_DETAIL=text(refusal_detail(table)), METHOD_DETAIL_CODES=text(method_detail_codes(table)), PCSC_CODES=text(pcsc_codes(table)), LIMITS=text(table["limits"]), WORDS=indented(table["words"]),
        LANGUAGE=exported(template("language.js").rstrip("\n")), SAY=exported(template("say.js").rstrip("\n")))


def codes_declarations(table):
    union = lambda names: "".join(f"\n  | {text(name)}" for name in names)
    return made_by("web_tables.py", "api/codes.json") + "\n" + fill(
        template("web_codes.d.ts"), CODES=union(kinds(table)), KINDS=union(table["kinds"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--members", required=True, help="the member table as pageapi-members prints it")
    parser.add_argument("--web", required=True, help="the page library's folder")
    parser.add_argument("--check", action="store_true", help="fail when a file is out of date; change nothing")
    args = parser.parse_args()
    table, members = load(), load_members(args.members)
    made = {"members.js": members_script(members), "members.d.ts": members_declarations(members, table),
            "codes.js": codes_module(table), "codes.d.ts": codes_declarations(table)}
    for name, content in made.items():
        path = os.path.join(args.web, name)
        if not args.check:
            write(path, content)
        elif not current(path, content):
            sys.exit(f"{path} is out of date: run gen/pageapi/web_tables.py --members <(build/gen/pageapi-members) --web web")


if __name__ == "__main__":
    main()
