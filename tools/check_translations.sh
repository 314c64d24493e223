#!/usr/bin/env bash
# Fails when EN.ts or zh_TW.ts lacks a text of the current sources or holds one unfinished:
# updates copies of the catalogues from src/ and lists every message left unfinished.
#   tools/check_translations.sh [path to lupdate]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$here"/resources/translations/*.ts "$work/"
DSP_TS_DIR=$work DSP_NO_GLOSSARY=1 bash "$here/tools/update_translations.sh" "$@" > /dev/null
if ! python3 "$here/tools/ts_tool.py" report "$work/EN.ts" "$work/zh_TW.ts"; then
    echo "Catalogues out of date: run tools/update_translations.sh, translate the entries above." >&2
    exit 1
fi
echo "Catalogues complete."
