#!/usr/bin/env bash
# Checks the Debian package on this machine, which it changes (root or sudo):
# makes the package from the release build, runs lintian on it, installs it
# with apt, checks what a desktop session sees (corvane on the path, its
# desktop entry as the handler of "corvane" links, its icons in the hicolor
# theme and its icon cache), then purges it and checks that all of it is gone.
# Stops at once if a corvane package is installed already.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if dpkg-query -W -f='${Status}' corvane 2>/dev/null | grep -q 'installed'; then
  echo "corvane is installed already; remove it first (apt-get purge corvane)" >&2
  exit 1
fi

rm -f build/release/corvane_*.deb
cmake --workflow --preset package
debs=(build/release/corvane_*.deb)
deb=${debs[0]}
app_id=$(sed -n 's/^CORVANE_APP_ID:STRING=//p' build/release/CMakeCache.txt)
echo "== $deb ($app_id)"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

echo "== lintian"
lintian --fail-on error --display-info "$deb"

failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what" >&2; failures=$((failures + 1)); fi
}
# A session of a user with no settings of their own.
session=$(mktemp -d)
trap 'rm -rf "$session"' EXIT
in_session() { env HOME="$session" XDG_CONFIG_HOME="$session/config" XDG_DATA_HOME="$session/data" "$@"; }
handler() { in_session xdg-mime query default x-scheme-handler/corvane; }
cache_has_icon() { grep -qaF "$app_id" /usr/share/icons/hicolor/icon-theme.cache; }
icons=(/usr/share/icons/hicolor/{32x32,128x128,256x256}/apps/"$app_id".png)
files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print substr($6, 2)}')

echo "== install"
"${sudo_cmd[@]}" apt-get install -y "./$deb"
check "corvane is on the path at /usr/bin/corvane" test "$(command -v corvane)" = /usr/bin/corvane
check "the handler of corvane: links is $app_id.desktop" test "$(handler)" = "$app_id.desktop"
check "the icons are in the hicolor theme" ls "${icons[@]}"
check "the hicolor icon cache knows the icon" cache_has_icon
check "the package depends on the libraries it links" \
  sh -c "dpkg-query -W -f='\${Depends}' corvane | grep -q libwebkitgtk-6.0"

echo "== purge"
"${sudo_cmd[@]}" apt-get purge -y corvane
for file in $files; do
  check "$file is gone" test ! -e "$file"
done
check "nothing handles corvane: links" test -z "$(handler)"
check "the hicolor icon cache forgot the icon" sh -c "! grep -qaF '$app_id' /usr/share/icons/hicolor/icon-theme.cache"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "the package installs, integrates with the desktop and purges cleanly"
