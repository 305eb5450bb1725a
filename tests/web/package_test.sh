#!/usr/bin/env bash
# The page library as a developer gets it: `npm pack` in web/ makes its package; the tarball holds
# the ES module, the classic build and their declarations, and both builds work in Node.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$root/web" && npm pack --silent --pack-destination "$work" >/dev/null)
tar -xzf "$work"/corvane-card-*.tgz -C "$work"
for file in corvane-card.mjs corvane-card.js corvane-card.d.mts corvane-card.global.d.ts members.js members.d.ts codes.js codes.d.ts package.json; do
  [ -f "$work/package/$file" ] || { echo "the package lacks $file" >&2; exit 1; }
done
node "$root/tests/web/library_test.mjs" "$work/package"
# Each export of the package resolves as a page's build resolves it, by the package's name.
mkdir -p "$work/node_modules/@corvane"
ln -s "$work/package" "$work/node_modules/@corvane/card"
(cd "$work" && node --input-type=module -e '
for (const name of ["@corvane/card", "@corvane/card/codes", "@corvane/card/mock"]) await import(name);
const { PAGE_CODES } = await import("@corvane/card/codes");
if (!PAGE_CODES["pin-wrong"]) throw new Error("no table of codes");')
