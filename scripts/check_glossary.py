#!/usr/bin/env python3
"""Checks the sample glossary sources before the build imports them.

Usage: check_glossary.py DATA_DIR

DATA_DIR holds glossary.jsonl (one JSON object per line with KEY, TTITLE and
TDETAIL) and SelvHelp.txt. The table the build makes from them is in code
page 874 and is searched in file order, so the file order must already be
the order a Thai reader expects: ASCII titles first, then Thai titles in
dictionary order (ICU's Thai collation puts leading vowels after the
consonant that follows them, as a dictionary does).
"""

import json
import os
import re
import sys

MIN_TERMS = 200
MAX_TITLE = 50
KEYS = ("KEY", "TTITLE", "TDETAIL")
LIST_MARKER = re.compile(r"\\pntext|\\bullet|(?:^|\\par|\\pard\S*|\s)\s*1\.(?:\\tab|\s)")


class CheckError(Exception):
    pass


def thai_collator():
    try:
        import icu
    except ImportError:
        # The distribution's python3-icu is built for the system interpreter;
        # an interpreter earlier on PATH may not see it.
        for path in ("/usr/lib/python3/dist-packages",):
            if os.path.isdir(os.path.join(path, "icu")) and path not in sys.path:
                sys.path.append(path)
        try:
            import icu
        except ImportError:
            raise CheckError("the Python ICU module is missing (Debian package python3-icu)")
    return icu.Collator.createInstance(icu.Locale("th_TH"))


def braces_balanced(text):
    """True when the RTF groups close exactly, ignoring escaped braces."""
    depth = 0
    i = 0
    while i < len(text):
        ch = text[i]
        if ch == "\\":
            i += 2
            continue
        if ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
            if depth < 0:
                return False
        i += 1
    return depth == 0


def check_cp874(where, text):
    try:
        text.encode("cp874")
    except UnicodeEncodeError as e:
        bad = text[e.start]
        raise CheckError("%s: character U+%04X %r is not in code page 874" % (where, ord(bad), bad))
    # Code page 874 also holds typographic quotes, dashes, ellipsis, bullet
    # and no-break space (bytes 0x80-0xA0); the texts keep to plain ASCII
    # punctuation so that every reader and font shows them alike.
    for ch in text:
        if ord(ch) >= 0x80 and 0x80 <= ch.encode("cp874")[0] <= 0xA0:
            raise CheckError("%s: character U+%04X %r: use plain ASCII punctuation" % (where, ord(ch), ch))


def check_rtf(where, text):
    if not braces_balanced(text):
        raise CheckError("%s: unbalanced braces in RTF" % where)
    for what, pattern in (("bold (\\b)", r"\\b(?![a-z])"), ("colour (\\cf)", r"\\cf\d")):
        if not re.search(pattern, text):
            raise CheckError("%s: RTF without %s" % (where, what))
    if not LIST_MARKER.search(text):
        raise CheckError("%s: RTF without a list (\\pntext, \\bullet or numbered items)" % where)


def is_ascii(title):
    return all(ord(ch) < 128 for ch in title)


def check_glossary(path, collator):
    titles = set()
    rtf_count = 0
    previous = None  # (is_thai, sort key, title, line)
    count = 0
    with open(path, encoding="utf-8") as fh:
        for number, line in enumerate(fh, 1):
            where = "%s line %d" % (os.path.basename(path), number)
            if not line.strip():
                raise CheckError("%s: empty line" % where)
            try:
                obj = json.loads(line)
            except json.JSONDecodeError as e:
                raise CheckError("%s: not valid JSON (%s)" % (where, e))
            if not isinstance(obj, dict) or sorted(obj) != sorted(KEYS):
                raise CheckError("%s: expected exactly the keys %s" % (where, ", ".join(KEYS)))
            count += 1
            key, title, detail = obj["KEY"], obj["TTITLE"], obj["TDETAIL"]
            if not isinstance(key, int) or isinstance(key, bool) or key != count:
                raise CheckError("%s: KEY is %r, expected %d" % (where, key, count))
            if not isinstance(title, str) or not title.strip():
                raise CheckError("%s: TTITLE is empty" % where)
            if title != title.strip():
                raise CheckError("%s: TTITLE %r has leading or trailing blanks" % (where, title))
            if len(title) > MAX_TITLE:
                raise CheckError("%s: TTITLE %r has %d characters, at most %d allowed"
                                 % (where, title, len(title), MAX_TITLE))
            if title in titles:
                raise CheckError("%s: TTITLE %r appears twice" % (where, title))
            titles.add(title)
            if not isinstance(detail, str) or not detail.strip():
                raise CheckError("%s: TDETAIL of %r is empty" % (where, title))
            check_cp874(where + " TTITLE", title)
            check_cp874(where + " TDETAIL", detail)
            if detail.startswith("{\\rtf1"):
                check_rtf(where + " TDETAIL", detail)
                rtf_count += 1

            current = (not is_ascii(title), collator.getSortKey(title), title, number)
            if previous is not None and current[:2] <= previous[:2]:
                raise CheckError("%s: %r is out of order after %r (line %d); expected ASCII titles "
                                 "first, then Thai titles in ICU Thai collation order"
                                 % (where, title, previous[2], previous[3]))
            previous = current
    if count < MIN_TERMS:
        raise CheckError("%s: %d terms, at least %d expected" % (os.path.basename(path), count, MIN_TERMS))
    if rtf_count * 4 < count:
        raise CheckError("%s: %d of %d explanations are RTF, at least a quarter expected"
                         % (os.path.basename(path), rtf_count, count))
    return count, rtf_count


def check_help(path):
    with open(path, encoding="utf-8") as fh:
        text = fh.read()
    name = os.path.basename(path)
    if not text.strip():
        raise CheckError("%s: empty" % name)
    check_cp874(name, text)
    if text.startswith("{\\rtf") and not braces_balanced(text):
        raise CheckError("%s: unbalanced braces in RTF" % name)


def main(argv):
    if len(argv) != 2:
        print("usage: check_glossary.py DATA_DIR", file=sys.stderr)
        return 2
    data = argv[1]
    try:
        collator = thai_collator()
        count, rtf_count = check_glossary(os.path.join(data, "glossary.jsonl"), collator)
        check_help(os.path.join(data, "SelvHelp.txt"))
    except (CheckError, OSError, UnicodeDecodeError) as e:
        print("check_glossary: %s" % e, file=sys.stderr)
        return 1
    print("glossary.jsonl: %d terms, %d in RTF; SelvHelp.txt: ok" % (count, rtf_count))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
