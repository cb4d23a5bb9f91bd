#!/usr/bin/env bash
# Makes the packaged icon set from the artwork drawn in src/settings/icon.cpp,
# so that icons/32x32.png is pixel for pixel the default window icon.
# Needs g++ and ImageMagick; run it again after changing the artwork.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

g++ -std=c++20 -O2 -I../src render_icon.cpp ../src/settings/icon.cpp -o "$work/render_icon"
for size in 16 32 48 128 256; do
  "$work/render_icon" "$size" > "$work/$size.pam"
  convert "$work/$size.pam" -define png:color-type=6 "$work/$size.png"
done
cp "$work/32.png" 32x32.png
cp "$work/128.png" 128x128.png
cp "$work/256.png" 128x128@2x.png
convert "$work/16.png" "$work/32.png" "$work/48.png" "$work/256.png" icon.ico

# icon.icns: "icns", total length, then entries of type, length and PNG data
# (ic11 32 px, ic07 128 px, ic13 256 px, ic08 256 px). Lengths are big-endian.
be32() { printf '%08x' "$1" | sed 's/../\\x&/g' | xargs -0 printf '%b'; }
entries="$work/entries"
: > "$entries"
for pair in ic11:32 ic07:128 ic13:256 ic08:256; do
  type=${pair%%:*}
  png="$work/${pair##*:}.png"
  { printf '%s' "$type"; be32 $(( $(stat -c %s "$png") + 8 )); cat "$png"; } >> "$entries"
done
{ printf 'icns'; be32 $(( $(stat -c %s "$entries") + 8 )); cat "$entries"; } > icon.icns
echo "icons written"
