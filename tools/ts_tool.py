#!/usr/bin/env python3
"""Small helpers for the translation catalogues (Qt Linguist .ts files).

    ts_tool.py fill-source FILE   mark every unfinished message of FILE as
                                  translated by its own source text
    ts_tool.py glossary GLOSSARY COLUMN FILE
                                  translate the unfinished messages of FILE
                                  whose source the glossary holds, from its
                                  COLUMN (1 English, 2 Traditional Chinese)
    ts_tool.py report FILE...     list every message that is unfinished,
                                  untranslated or obsolete; exit 1 if any
"""
import os
import sys
import xml.etree.ElementTree as ET

HEADER = '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n'


def messages(root):
    for context in root.iter("context"):
        name = context.findtext("name", "")
        for message in context.iter("message"):
            yield name, message


def is_finished(message):
    translation = message.find("translation")
    if translation is None or translation.get("type") in ("unfinished", "obsolete", "vanished"):
        return False
    forms = translation.findall("numerusform")
    if forms:
        return all((form.text or "") != "" for form in forms)
    return (translation.text or "") != ""


def fill(path, translate):
    """Sets the translation of each unfinished message for which translate() gives one."""
    tree = ET.parse(path)
    changed = 0
    for _, message in messages(tree.getroot()):
        translation = message.find("translation")
        if translation is None or translation.get("type") != "unfinished":
            continue
        if message.get("numerus") == "yes":
            continue
        text = translate(message.findtext("source", ""))
        if text is None:
            continue
        translation.text = text
        del translation.attrib["type"]
        changed += 1
    with open(path, "w", encoding="utf-8") as out:
        out.write(HEADER)
        out.write(ET.tostring(tree.getroot(), encoding="unicode"))
        out.write("\n")
    return changed


def fill_source(path):
    changed = fill(path, lambda source: source)
    print(f"{path}: {changed} message(s) take their source text")


def read_glossary(path, column):
    entries = {}
    with open(path, encoding="utf-8") as glossary:
        for line in glossary:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = [field.replace("\\n", "\n") for field in line.split("\t")]
            entries[fields[0]] = fields[column]
    return entries


def fill_glossary(glossary, column, path):
    entries = read_glossary(glossary, column)
    changed = fill(path, entries.get)
    print(f"{path}: {changed} message(s) taken from the glossary")


def report(paths):
    bad = 0
    for path in paths:
        for context, message in messages(ET.parse(path).getroot()):
            if is_finished(message):
                continue
            bad += 1
            translation = message.find("translation")
            state = (translation.get("type") if translation is not None else None) or "untranslated"
            source = message.findtext("source", "").replace("\n", "\\n")
            print(f"{os.path.basename(path)}: [{context}] \"{source}\": {state}")
    return 1 if bad else 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "fill-source":
        for path in argv[2:]:
            fill_source(path)
        return 0
    if len(argv) == 5 and argv[1] == "glossary":
        fill_glossary(argv[2], int(argv[3]), argv[4])
        return 0
    if len(argv) >= 3 and argv[1] == "report":
        return report(argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
