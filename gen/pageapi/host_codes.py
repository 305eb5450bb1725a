#!/usr/bin/env python3
"""Makes the host's C++ table of the page API (page_codes.h): the codes and their kinds, every word of
the catalogues in both languages, the module refusals, PC/SC results and status words each code comes
from, and the limits. Usage: host_codes.py OUT"""
import sys

from pageapi import load, made_by, method_details, text, write


def header(table):
    lines = [made_by("host_codes.py", "api/codes.json and api/words/"),
             "#pragma once", "", "#include <PCSC/winscard.h>", "", "#include <cstddef>", "#include <cstdint>",
             "#include <string_view>", "", "namespace corvane::page_codes {", ""]
    limits = table["limits"]
    lines += ["// A frame's bytes, a page address's characters, a text value's bytes in Big5.",
              f"inline constexpr std::uint32_t kMaxMessageBytes = {limits['messageBytes']};",
              f"inline constexpr std::size_t kMaxPageAddress = {limits['pageAddress']};",
              f"inline constexpr std::size_t kMaxTextBytes = {limits['textBytes']};", "",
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
    lines += ["};", "", "// A refusal that means something else in one method.",
              "struct MethodDetail {", "  std::string_view method;", "  std::int32_t detail;", "  std::string_view code;", "};",
              "inline constexpr MethodDetail kMethodDetails[] = {"]
    lines += [f"    {{{text(m)}, {d}, {text(c)}}}," for m, d, c in method_details(table)]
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


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write(sys.argv[1], header(load()))
