#!/usr/bin/env python3
"""The catalogues of words: every key in both languages with the same placeholders (and a fault
planted into a copy is found), every code of the page API has words, and the Traditional Chinese
words are CP950 text with full-width punctuation between Chinese characters; the customers' table of
the doctor's problems is the catalogue's. Which language a tag
reads is one rule written twice, for the scripts and for C++: both give the same for a table of tags
(the scripts' as generated, the C++ one through the doctor's --lang)."""
import copy
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "gen", "pageapi"))
import pageapi  # noqa: E402

HAN = "\u4e00-\u9fff"
# What a planted fault does to a copy of the catalogues, and the words of the fault it must give.
PLANTED = [
    ("a key missing in Chinese", lambda w: w["zh-Hant-TW"].pop("code.pin-wrong"), "zh-Hant-TW: no words for code.pin-wrong"),
    ("a key only in Chinese", lambda w: w["zh-Hant-TW"].update({"doctor.new": "新"}), "en: no words for doctor.new"),
    ("a placeholder renamed", lambda w: w["zh-Hant-TW"].update({"code.pin-wrong": "密碼錯誤；還可以再試 {count} 次"}),
     "code.pin-wrong: the placeholders differ"),
    ("a placeholder lost", lambda w: w["en"].update({"doctor.log.on": "on"}), "doctor.log.on: the placeholders differ"),
    ("a code without words", lambda w: [w[language].pop("code.no-card") for language in w], "en: no words for code.no-card"),
]


# A tag, and whether it reads Traditional Chinese.
TAGS = [("zh-TW", True), ("zh_TW.UTF-8", True), ("ZH-tw", True), ("zh-Hant", True), ("zh-Hant-HK", True),
        ("zh_TW", True), ("zh", True), ("zh-HK", True), ("zh_HK.UTF-8", True), ("zh-MO", True), ("zh-Hant-CN", True),
        ("zh.UTF-8", True), ("zh-CN", False), ("zh-SG", False), ("zh-Hans", False), ("zh-Hans-TW", False), ("zh-TWN", False),
        ("zh-hk-x", True), ("en-US", False), ("C", False), ("", False), ("zhtw", False), ("zho", False)]


# Words of mainland software that Taiwan's says otherwise (程序 for a process is 處理程序 here).
MAINLAND = ["軟件", "默認", "信息", "網絡", "用戶", "設置", "支持", "數據", "服務器", "屏幕", "窗口", "鏈接", "打印", "硬件",
            "視頻", "文件夾", "登錄", "菜單", "卸載", "(?<!處理)程序"]
# The doctor's lines are "subject：state" and "處理方式：advice": what fills them (its own words and the
# PC/SC explanations) holds no colon of its own, so that none chains two.
LINE_FRAMES = {"doctor.usage", "doctor.what-to-do"}


def usage_faults(words):
    faults = []
    for key, text in words.items():
        for term in MAINLAND:
            if re.search(term, text):
                faults.append(f"{key}: mainland usage {term!r}: {text}")
        if key.split(".")[0] in ("doctor", "pcsc") and key not in LINE_FRAMES and "：" in text:
            faults.append(f"{key}: a colon inside a doctor's line: {text}")
    return faults


def browser_term_faults(table):
    """Each browser's users read its own term: Chromium's extension, Firefox's add-on."""
    import extension_scripts  # noqa: E402 (beside pageapi)
    faults = []
    for family, term, other in (("chromium", "擴充功能", "附加元件"), ("firefox", "附加元件", "擴充功能")):
        script = extension_scripts.codes_script(table, family)
        words = json.loads(script[script.index("const WORDS = ") + len("const WORDS = "):script.index(";\n", script.index("const WORDS = "))])
        for key in ("code.no-extension", "code.version-mismatch", "code.extension-updated", "code.host-forbids-extension"):
            text = words["zh-Hant-TW"][key]
            if term not in text or other in text:
                faults.append(f"{family}: {key} reads {text}")
        if any("@" in key for key in words["en"]):
            faults.append(f"{family}: a browser's variant left in its words")
    return faults


def language_rule_faults(doctor):
    faults = []
    script = pageapi.template("language.js") + "".join(f"console.log(wordsLanguage({pageapi.text(tag)}));\n" for tag, _ in TAGS)
    scripts = subprocess.run(["node", "-e", script], check=True, capture_output=True, text=True).stdout.split()
    for (tag, chinese), said in zip(TAGS, scripts):
        usage = subprocess.run([doctor, "--lang", tag, "--help"], capture_output=True, text=True).stdout
        for who, language in (("the scripts' rule", said), ("C++", "zh-Hant-TW" if usage.startswith("用法") else "en")):
            if (language == "zh-Hant-TW") != chinese:
                faults.append(f"{who}: {tag!r} reads {language}")
    return faults


def customer_table_faults(words, docs):
    """The customers' table of the doctor's problems says what the doctor prints: each problem is a
    subject and a state of the catalogue ("subject：state"), each way out an advice of it, with … where
    the doctor fills something in (a file, a process, a PC/SC result)."""
    def sample(text):
        return re.sub(r"\{\w+\}", "X", text)

    def pattern(cell):
        return re.compile(re.escape(cell.replace("`", "")).replace("…", ".*"))

    doctor = {key: sample(text) for key, text in words.items() if key.startswith("doctor.")}
    subjects = {text for key, text in doctor.items() if key.startswith("doctor.subject.")} | {"Chromium", "Google Chrome", "Firefox"}
    with open(docs, encoding="utf-8") as source:
        text = source.read()
    table = text[text.index("| 報告中的問題 | 處理方式 |"):]
    rows = [row for row in table[:table.index("\n\n")].splitlines()[2:]]
    faults = [] if len(rows) >= 5 else [f"{docs}: the doctor's table has {len(rows)} rows"]
    for row in rows:
        problem, advice = (cell.strip() for cell in row.strip("|").split("|"))
        problem = re.sub(r"（[^）]*亦同）$", "", problem)
        subject, _, state = problem.partition("：")
        if subject not in subjects or not any(pattern(state).fullmatch(said) for said in doctor.values()):
            faults.append(f"{docs}: the doctor prints no such problem: {problem}")
        if not any(pattern(advice).fullmatch(said) for said in doctor.values()):
            faults.append(f"{docs}: the doctor gives no such advice: {advice}")
    return faults


def main():
    doctor = sys.argv[1]
    table = pageapi.load()
    words = table["words"]
    customers = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "customers.zh-TW.md")
    failed = list(pageapi.catalogue_faults(words, table)) + language_rule_faults(doctor) + usage_faults(words["zh-Hant-TW"]) + browser_term_faults(table)
    failed += customer_table_faults(words["zh-Hant-TW"], customers)
    for planted, expected in (({"doctor.x": "程序 {pid}"}, "mainland usage"), ({"doctor.x": "沒有：{why}"}, "a colon inside"),
                              ({"code.x": "處理程序 {pid}"}, None)):
        faults = usage_faults(planted)
        if (expected is None and faults) or (expected is not None and not any(expected in f for f in faults)):
            failed.append(f"the usage check on {planted}: {faults}")
    for what, plant, expected in PLANTED:
        planted = copy.deepcopy(words)
        plant(planted)
        faults = pageapi.catalogue_faults(planted, table)
        if not any(fault.startswith(expected) for fault in faults):
            failed.append(f"{what}: not found ({faults})")
    for key, text in words["zh-Hant-TW"].items():
        try:
            text.encode("cp950")
        except UnicodeEncodeError as error:
            failed.append(f"{key}: not CP950 text ({error})")
        if re.search(f"[{HAN}][;,:()!?]|[;,:()!?][{HAN}]", text):
            failed.append(f"{key}: half-width punctuation beside Chinese: {text}")
    if failed:
        sys.exit("\n".join(failed))
    print(f"ok: {len(words['en'])} keys in both languages")


if __name__ == "__main__":
    main()
