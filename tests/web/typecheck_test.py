#!/usr/bin/env python3
"""The page library's declarations under `tsc --strict`: the ported example pages pass, and each
mistake a developer porting an old page makes is caught before the page runs (one planted at a time
into a copy of the example). The mock's declarations take every option of its script the documents
give, with each value they name, and its card's pull and insert, and refuse a value they do not name."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
WEB = os.path.join(HERE, "..", "..", "web")
TSC = os.path.join(HERE, "..", "..", ".cache", "npm-tools", "node_modules", ".bin", "tsc")

# What is planted in examples/login.ts, and the TypeScript error that must name it ("does not exist"
# is TS2339, or TS2551 when tsc finds a name like it).
MISSING = ("TS2339", "TS2551")
MISTAKES = [
    ("a misspelt member", "card.FdChkCode = checkCode;", "card.FdChkCod = checkCode;", MISSING),
    ("a misspelt method", "await card.GenLoginData()", "await card.GenLogInData()", MISSING),
    ("a value of the wrong type", "card.bPq = 16;", 'card.bPq = "16";', "TS2322"),
    ("a write-only property read", "await card.get.PCode", "await card.get.ConfirmName", MISSING),
    ("a read-only property written", "card.FdChkCode = checkCode;", "card.versionID = checkCode;", MISSING),
    ("a result compared without await", "if ((await card.CheckCardInsert()) == 0)", "if (card.CheckCardInsert() == 0)", "TS2367"),
    ("an unknown method run", 'card.run("GenLoginData"', 'card.run("GenLoginDat"', "TS2345"),
    ("an output that cannot be read", '["TAC", "OptionData1"]', '["TAC", "ConfirmData"]', "TS2322"),
    ("an input of the wrong type", "{ FdChkCode: checkCode }", "{ FdChkCode: 30000001 }", "TS2322"),
    ("an input the method does not read", "{ FdChkCode: checkCode }", '{ FdChkCode: checkCode, money: "100" }', "TS2353"),
    ("an output of another method", '["TAC", "OptionData1"]', '["TAC", "tradeLog1"]', "TS2322"),
    ("a property read bare, not through get", "READERS.slice(0, await card.get.iNoR)", "READERS.slice(0, card.iNoR)", "TS2345"),
    ("a code that is not the table's", 'error.kind === "person"', 'error.code === "pin-wrnog"', "TS2367"),
    ("a kind that is not the table's", 'error.kind === "person"', 'error.kind === "persons"', "TS2367"),
    ("an input the login does not read", "{ FdChkCode: checkCode }", '{ FdChkCode: checkCode, OptionData1: "data" }', "TS2353"),
]


DOCS = os.path.join(HERE, "..", "..", "docs", "page-developers.md")
# A value of each field of the script's card, by the field's type; a field the documents add is given
# a text, which tsc refuses when the declarations do not have it.
CARD_FIELDS = {"accounts": '["0040000123456789"]', "importAccounts": '["812000000000000000000077"]', "tradeLog": '["00"]',
               "readers": '["Corvane Reader 00"]', "tries": "3"}
TEXT = '"x"'
OTHER_VALUES = {"pin": ['"1234"'], "tries": ["3"], "pulledDuring": ['"GenLoginData"', "null"], "lang": ['"zh-TW"', '"en"']}


def documented_options():
    """The mock's script as the documents' table gives it: each option and the values it names."""
    with open(DOCS, encoding="utf-8") as docs:
        text = docs.read()
    table = text[text.index("| option | default | what it is |"):]
    table = table[:table.index("\n\n")]
    options = {}
    for row in table.splitlines()[2:]:
        name, _, what = [cell.strip() for cell in row.strip("|").split("|")][:3]
        for option in re.findall(r"`(\w+)`", name):
            if option == "card":
                fields = re.search(r"`\{([^}]*)\}`", what).group(1)
                values = [f"{field}: {CARD_FIELDS.get(field, TEXT)}" for field in (f.strip() for f in fields.split(","))]
                options[option] = ["{ " + ", ".join(values) + " }"]
            elif option in OTHER_VALUES:
                options[option] = OTHER_VALUES[option]
            else:
                options[option] = re.findall(r'"[^"]*"', re.sub(r"\([^()]*\)", "", what))
    return options


def mock_uses(options):
    """A page's test using each documented option and value, the card's pull and insert, the service lost
    and back, its events and scramblePin."""
    lines = ['import { installMockCard, scramblePin } from "../mock.mjs";', 'import type { MockCard } from "../mock.mjs";', ""]
    for option, values in options.items():
        for value in values:
            lines.append(f"installMockCard({{ {option}: {value} }});")
    lines += ["const card: MockCard = installMockCard();", "card.pull();", 'card.pull("Corvane Reader 00");', "card.insert();",
              'card.insert("Corvane Reader 00");', "card.loseService();", "card.restoreService();",
              'const told = (event: CustomEvent<{ reader: string }>): void => { void event.detail.reader; };',
              'card.addEventListener("service-lost", told);', 'card.removeEventListener("service-lost", told);',
              'const scrambled: string = scramblePin("1234", 123456);', "void scrambled;", ""]
    return "\n".join(lines)


def typecheck(folder):
    ran = subprocess.run([TSC, "-p", "."], cwd=folder, capture_output=True, text=True)
    return ran.returncode, ran.stdout + ran.stderr


def main():
    if not os.access(TSC, os.X_OK):
        sys.exit(f"no TypeScript at {TSC}: run scripts/setup")
    with tempfile.TemporaryDirectory() as work:
        folder = os.path.join(work, "web")
        shutil.copytree(WEB, folder, ignore=shutil.ignore_patterns("node_modules", "*.tgz"))
        options = documented_options()
        if not {"card", "pin", "tries", "person", "windows", "pulledDuring", "host", "lang"} <= set(options) or len(options["person"]) < 6:
            sys.exit(f"the documents' table of the mock's script was not read whole: {options}")
        uses = mock_uses(options)
        with open(os.path.join(folder, "examples", "mock_options.ts"), "w") as page_test:
            page_test.write(uses)
        status, said = typecheck(folder)
        if status != 0:
            sys.exit("the examples and the mock's documented options do not pass tsc --strict:\n" + said)
        print(f"the mock's documented options: {sum(len(v) for v in options.values())} uses pass")
        # A value the documents do not name is refused.
        with open(os.path.join(folder, "examples", "mock_options.ts"), "w") as page_test:
            page_test.write(uses.replace('{ person: "cancels" }', '{ person: "cancel" }', 1))
        status, said = typecheck(folder)
        if status == 0 or not any(error in said for error in ("TS2322", "TS2820")):
            sys.exit("a person the documents do not name passed tsc:\n" + said)
        os.remove(os.path.join(folder, "examples", "mock_options.ts"))
        example = os.path.join(folder, "examples", "login.ts")
        with open(example) as source:
            original = source.read()
        # Each mistake in a copy of its own beside the example, all checked by one run of tsc, which
        # names the file of each error.
        for number, (what, right, wrong, _) in enumerate(MISTAKES):
            if right not in original:
                sys.exit(f"{what}: the example no longer holds {right!r}")
            with open(os.path.join(folder, "examples", f"mistake{number}.ts"), "w") as planted:
                planted.write(original.replace(right, wrong, 1))
        _, said = typecheck(folder)
        missed = []
        for number, (what, _, _, errors) in enumerate(MISTAKES):
            lines = [line for line in said.splitlines() if line.startswith(f"examples/mistake{number}.ts(")]
            caught = any(error in line for line in lines for error in ([errors] if isinstance(errors, str) else errors))
            print(f"{what}: {'caught' if caught else 'MISSED'} ({lines[0] if lines else 'no error'})")
            if not caught:
                missed.append(what)
        if missed:
            sys.exit("not caught: " + ", ".join(missed))
    print("ok")


if __name__ == "__main__":
    main()
