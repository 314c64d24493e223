#!/usr/bin/env bash
# Collects the translatable texts of src/ into the three catalogues, translates new messages
# of EN.ts and zh_TW.ts found in resources/translations/glossary.tsv and lists the ones still
# to be translated by hand. zh_CN.ts shows the source texts, so its new messages take their
# source text at once.
#   tools/update_translations.sh [path to lupdate]
# DSP_TS_DIR names another folder of catalogues to update (default resources/translations);
# DSP_NO_GLOSSARY=1 leaves the glossary unused.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
lupdate=${1:-$(command -v lupdate || echo /usr/lib/qt5/bin/lupdate)}
ts=${DSP_TS_DIR:-$here/resources/translations}
cd "$here"

# Each catalogue against the sources; run again at the end to write them back in lupdate's form.
run_lupdate() {
    for catalogue in en:EN zh_TW:zh_TW zh_CN:zh_CN; do
        "$lupdate" -silent -no-obsolete -locations none -source-language zh_CN \
            -target-language "${catalogue%%:*}" src -ts "$ts/${catalogue#*:}.ts"
    done
}

run_lupdate
tool=$here/tools/ts_tool.py
glossary=$here/resources/translations/glossary.tsv
if [ -z "${DSP_NO_GLOSSARY:-}" ]; then
    python3 "$tool" glossary "$glossary" 1 "$ts/EN.ts"
    python3 "$tool" glossary "$glossary" 2 "$ts/zh_TW.ts"
fi
python3 "$tool" fill-source "$ts/zh_CN.ts"
run_lupdate
python3 "$tool" report "$ts/EN.ts" "$ts/zh_TW.ts" || true
