"""What every generator of the page API reads: the table of codes (api/codes.json), the catalogues of
words (api/words/LANGUAGE.json, one key per code or message, placeholders in braces), the member table
(as `pageapi-members` prints it) and the JavaScript templates beside this file; and how they write."""
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
API = os.path.join(HERE, "..", "..", "api")
LANGUAGES = ("en", "zh-Hant-TW")
PLACEHOLDER = re.compile(r"\{(\w+)\}")


def made_by(script, sources):
    return f"// Made by gen/pageapi/{script} from {sources}: change those, not this."


def template(name):
    with open(os.path.join(HERE, "templates", name), encoding="utf-8") as source:
        return source.read()


def fill(text, **parts):
    """The template with each /*@NAME@*/ replaced; every mark must be filled, once or more."""
    for name, part in parts.items():
        mark = f"/*@{name}@*/"
        if mark not in text:
            sys.exit(f"a template has no {mark}")
        text = text.replace(mark, part)
    left = re.search(r"/\*@\w+@\*/", text)
    if left:
        sys.exit(f"a template's {left.group(0)} was not filled")
    return text


def text(value):
    return json.dumps(value, ensure_ascii=False)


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
    """The table of codes with its words; stops on a code twice, an unknown kind or a missing word."""
    with open(os.path.join(API, "codes.json"), encoding="utf-8") as source:
        table = json.load(source)
    seen = set()
    for entry in table["codes"]:
        if entry["code"] in seen or entry["kind"] not in table["kinds"]:
            sys.exit("codes.json: a code twice, or a kind not listed: " + entry["code"])
        seen.add(entry["code"])
    table["words"] = {}
    for language in LANGUAGES:
        with open(os.path.join(API, "words", language + ".json"), encoding="utf-8") as source:
            table["words"][language] = json.load(source)
    faults = catalogue_faults(table["words"], table)
    if faults:
        sys.exit("the catalogues of words:\n" + "\n".join(faults))
    return table


def sources():
    """Every file the generators read, for a build's dependencies."""
    names = [os.path.join(API, "codes.json")] + [os.path.join(API, "words", l + ".json") for l in LANGUAGES]
    names += [os.path.join(HERE, "pageapi.py")] + [os.path.join(HERE, "templates", n) for n in os.listdir(os.path.join(HERE, "templates"))]
    return [os.path.normpath(n) for n in names]


def type_words(member, table):
    """What a property's type allows, in words, with the table's limits."""
    words = {"long": "a whole number, 32 bits", "short": "a whole number, 16 bits",
             "string": "text of at most {textBytes} bytes in Big5"}
    return words[member["type"]].format(**table["limits"])


FAMILY_MARK = "@"


def family_words(table, family):
    """The catalogues as one browser family reads them: a key's variant for the family ("KEY@firefox":
    Firefox's own term, add-on for extension) in place of the key; no variant keys left."""
    words = {}
    for language, catalogue in table["words"].items():
        words[language] = {key: catalogue.get(f"{key}{FAMILY_MARK}{family}", text)
                           for key, text in catalogue.items() if FAMILY_MARK not in key}
    return words


def kinds(table):
    return {e["code"]: {"kind": e["kind"]} for e in table["codes"]}


def detail_codes(table):
    """Each module refusal (uiSW12 after -1001) and the code it gives."""
    return {d: e["code"] for e in table["codes"] for d in e.get("detail", [])}


def method_details(table):
    """The refusals that mean something else in one method: (method, detail, code)."""
    return [(method, d, e["code"]) for e in table["codes"] for method, details in e.get("detailIn", {}).items() for d in details]


def refusal_detail(table):
    """The first module refusal each code comes from."""
    return {e["code"]: e["detail"][0] for e in table["codes"] if e.get("detail")}


def load_members(path):
    with open(path, encoding="utf-8") as source:
        return json.load(source)


def refusal_codes(method, table):
    """The page API's codes a method's refusals come as, in the table's order."""
    by_detail = detail_codes(table)
    by_detail.update({d: code for name, d, code in method_details(table) if name == method["name"]})
    codes = {by_detail[d] for d in method["refusals"]}
    return [e["code"] for e in table["codes"] if e["code"] in codes]


def write(path, content):
    """Writes only a changed file, so the build does not redo what depends on it."""
    try:
        with open(path, encoding="utf-8") as old:
            if old.read() == content:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(content)


def current(path, content):
    try:
        with open(path, encoding="utf-8") as old:
            return old.read() == content
    except FileNotFoundError:
        return False
