#!/usr/bin/env bash
# The package as a customer gets it: tests/browser/package_e2e.py installs the package that
# tests/package_build_test.sh made, banks through it in Chromium and Firefox ESR as a person, upgrades
# and removes it, and leaves the machine as it was. The screenshots stay in the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?the build folder}
deb=$(cat "$build/package.deb.path")
exec python3 "$root/tests/browser/package_e2e.py" --simcard "$build/testkit/simcard" \
  --pcscwait "$build/testkit/pcscwait" --reader "Virtual PCD 00 00" --deb "$deb" --root "$root" --screenshots "$build"
