#!/usr/bin/env bash
# Installs a build tree into a temporary DESTDIR under the prefix /usr, as a
# package does, and checks what the desktop will read: every file in place
# under the application identifier, the desktop entry and the AppStream
# metadata valid by Debian's own validators (offline), the icons at the sizes
# their folders name.
# Usage: check-installed-files.sh <build dir> <application identifier>
set -euo pipefail
build=$1
app_id=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
share="$stage/usr/share"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

desktop="$share/applications/$app_id.desktop"
metainfo="$share/metainfo/$app_id.metainfo.xml"
for file in "$stage/usr/bin/corvane" "$desktop" "$metainfo" "$share/man/man1/corvane.1.gz" \
            "$share/doc/corvane/copyright" "$share/doc/corvane/changelog.gz"; do
  [ -f "$file" ] || fail "not installed: ${file#"$stage"}"
done
[ -x "$stage/usr/bin/corvane" ] || fail "corvane is not executable"

if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
  # The keys that route links and match the window to its entry.
  for line in "Exec=corvane %u" "Icon=$app_id" "StartupWMClass=$app_id" \
              "MimeType=x-scheme-handler/corvane;"; do
    grep -qxF "$line" "$desktop" || fail "the desktop entry has no line '$line'"
  done
fi
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"
  grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $app_id.desktop"
fi

for size in 32 128 256; do
  icon="$share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  if [ ! -f "$icon" ]; then
    fail "no ${size}x${size} icon"
  elif [ "$(identify -format '%m %wx%h' "$icon")" != "PNG ${size}x${size}" ]; then
    fail "$icon is $(identify -format '%m %wx%h' "$icon")"
  fi
done

leftover=$(grep -rl '@[A-Z_]*@' "$share/applications" "$share/metainfo" || true)
[ -z "$leftover" ] || fail "unconfigured template values in $leftover"

[ "$failures" -eq 0 ] && echo "installed files are complete and valid"
exit $((failures > 0))
