#!/usr/bin/env bash
# scripts/install into a folder of the test's own: the files at their places, the manifests naming
# the host and the extension, the host runnable from there; then --remove leaves nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$root/scripts/install" --destdir "$dest" >/dev/null
if [ "$(id -u)" -eq 0 ]; then
  lib=/usr/lib/corvane share=/usr/share/corvane chromium=/etc/chromium/native-messaging-hosts firefox=/usr/lib/mozilla/native-messaging-hosts
  bin=/usr/local/bin
else
  lib=$HOME/.local/lib/corvane share=$HOME/.local/share/corvane
  chromium=${XDG_CONFIG_HOME:-$HOME/.config}/chromium/NativeMessagingHosts firefox=$HOME/.mozilla/native-messaging-hosts
  bin=$HOME/.local/bin
fi
for file in "$lib/npcorvane.so" "$lib/libcorvane_gtk.so" "$lib/corvane-nmhost" "$lib/corvane-doctor" "$share/extension/manifest.json" \
            "$share/extension/background.js" "$chromium/com.corvane.bank.json" "$firefox/com.corvane.bank.json"; do
  [ -e "$dest$file" ] || fail "$file is missing"
done
chromium_id=$(sed -n 's/^EXTENSION_CHROMIUM_ID:[A-Z]*=//p' "$root/build/CMakeCache.txt")
python3 - "$dest$chromium/com.corvane.bank.json" "$dest$firefox/com.corvane.bank.json" "$lib" "$chromium_id" <<'PY'
import json, re, sys
chromium, firefox = (json.load(open(path)) for path in sys.argv[1:3])
assert re.fullmatch("[a-p]{32}", sys.argv[4]), sys.argv[4]
for manifest in (chromium, firefox):
    assert manifest["name"] == "com.corvane.bank" and manifest["type"] == "stdio", manifest
    assert manifest["path"] == sys.argv[3] + "/corvane-nmhost", manifest
assert chromium["allowed_origins"] == ["chrome-extension://" + sys.argv[4] + "/"], chromium
assert firefox["allowed_extensions"] == ["card@bank.corvane.example"], firefox
PY
# The installed host finds the installed module beside it and greets.
greeting=$("$dest$lib/corvane-nmhost" </dev/null | tail -c +5)
[[ "$greeting" == *'"type":"hello"'* ]] || fail "the installed host did not greet: $greeting"
# The support report is on the PATH's folder and names the installed module's version.
[ "$(readlink "$dest$bin/corvane-doctor")" = "$lib/corvane-doctor" ] || fail "no corvane-doctor in $bin"
report=$("$dest$lib/corvane-doctor" --json || true)  # it ends 1 for the problems of a test machine
python3 -c 'import json,sys; r=json.load(sys.stdin); m=[f for f in r["findings"] if f["subject"]=="module"][0]; assert not m["problem"], m' <<<"$report" \
  || fail "the installed doctor did not find the module beside it"
# A host started for another extension refuses.
if "$dest$lib/corvane-nmhost" chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/ </dev/null >/dev/null 2>&1; then
  fail "the host served another extension"
fi

"$root/scripts/install" --destdir "$dest" --remove >/dev/null
left=$(find "$dest" -type f -o -type l)
[ -z "$left" ] || fail "left after --remove: $left"
echo ok
