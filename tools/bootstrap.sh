#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and then runs the application or the tests.
#   bash tools/bootstrap.sh run    install what is missing, build, start the application
#   bash tools/bootstrap.sh test   install what is missing, build, run every test
set -euo pipefail
mode=${1:-test}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}

packages=(build-essential cmake ninja-build pkg-config git python3
    qtbase5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev
    libqcustomplot-dev libhidapi-dev libudev-dev
    clang llvm lld libclang-rt-14-dev libbenchmark-dev fonts-wqy-microhei qttranslations5-l10n)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"

case "$mode" in
test)
    cd "$build" && ctest --output-on-failure --parallel "$(nproc)"
    ;;
run)
    if [ -x "$build/src/DSPTune" ]; then
        exec "$build/src/DSPTune"
    else
        echo "Built everything; the application itself is not there yet."
    fi
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
