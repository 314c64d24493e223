#!/bin/sh
# Runs a test in a fresh temporary working directory and removes it afterwards.
dir=$(mktemp -d) || exit 1
cd "$dir" || exit 1
"$@"
rc=$?
cd / && rm -rf "$dir"
exit $rc
