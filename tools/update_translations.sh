#!/usr/bin/env bash
# Collects the translatable texts of src/ into the three catalogues and lists the messages
# of EN.ts and zh_TW.ts still to be translated by hand. zh_CN.ts shows the source texts,
# so its new messages take their source text at once.
#   tools/update_translations.sh [path to lupdate]
# DSP_TS_DIR names another folder of catalogues to update (default resources/translations).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
lupdate=${1:-$(command -v lupdate || echo /usr/lib/qt5/bin/lupdate)}
ts=${DSP_TS_DIR:-$here/resources/translations}
cd "$here"

run_lupdate() {
    "$lupdate" -silent -no-obsolete -locations none -source-language zh_CN \
        -target-language "$1" src -ts "$ts/$2"
}

run_lupdate en EN.ts
run_lupdate zh_TW zh_TW.ts
run_lupdate zh_CN zh_CN.ts
python3 "$here/tools/ts_tool.py" fill-source "$ts/zh_CN.ts"
run_lupdate zh_CN zh_CN.ts
python3 "$here/tools/ts_tool.py" report "$ts/EN.ts" "$ts/zh_TW.ts" || true
