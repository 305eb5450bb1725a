#!/usr/bin/env bash
# The package as a customer gets it: scripts/package makes it (lintian without an error or a warning),
# and tests/browser/package_e2e.py installs it, banks through it in Chromium and Firefox ESR as a
# person, upgrades and removes it, and leaves the machine as it was. The screenshots stay in the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?the build folder}
# The developer's desk serves localhost pages; a release package never does.
if "$root/scripts/package" -DSITE_DOMAIN_2=localhost >/dev/null 2>&1 ||
   ! grep -q "a release package never serves localhost pages" "$root/package-output/build.log"; then
  echo "a package was made for localhost pages, or refused for another reason" >&2
  exit 1
fi
deb=$("$root/scripts/package" | tail -1)
echo "package: $deb ($(du -k "$deb" | cut -f1) KiB)"
# The package builds only what ships: nothing of the test instruments, nor the libraries only they use.
if grep -E -q "testkit/|duktape|mcrypt" "$root/package-output/build.log"; then
  echo "the package build compiled test instruments: $root/package-output/build.log" >&2
  exit 1
fi
# The PIN-pad reader driver of the tests never reaches a person's machine.
if dpkg-deb -c "$deb" | grep -qi pinpad; then
  echo "the package holds the tests' PIN-pad reader driver" >&2
  exit 1
fi
exec python3 "$root/tests/browser/package_e2e.py" --simcard "$build/testkit/simcard" \
  --pcscwait "$build/testkit/pcscwait" --reader "Virtual PCD 00 00" --deb "$deb" --root "$root" --screenshots "$build"
