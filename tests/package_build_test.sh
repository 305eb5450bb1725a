#!/usr/bin/env bash
# The package made as a release is: scripts/package (Debian's tools, lintian without an error or a
# warning) refuses a build for localhost pages, builds only what ships, and holds no test instrument.
# Its path goes to BUILD/package.deb.path for the test that installs it (tests/package_test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?the build folder}
rm -f "$build/package.deb.path"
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
echo "$deb" >"$build/package.deb.path"
