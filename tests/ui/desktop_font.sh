#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's layout tests under a desktop whose sans font is FAMILY: a private fontconfig file that
# keeps every installed font and puts FAMILY first for sans-serif, or with `only`, one that sees no
# font but FAMILY's files (a machine with nothing else, such as DejaVu Sans alone). Checks first that
# fontconfig really picks FAMILY, so that a missing font cannot pass for a fitting one.
# Usage: desktop_font.sh UI_TESTS FAMILY [only]      (needs fontconfig's fc-match and fc-list)
set -euo pipefail
tests=$1
family=$2
only=${3:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$only" = only ]; then
  files=$(fc-list -f '%{file}\n' ":family=$family")
  [ -n "$files" ] || { echo "FAIL: no font of the family \"$family\" is installed" >&2; exit 1; }
  mkdir "$work/fonts"
  while IFS= read -r file; do ln -s "$file" "$work/fonts/"; done <<<"$files"
  source="<dir>$work/fonts</dir>"
else
  source='<include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <test name="family"><string>sans-serif</string></test>
    <edit name="family" mode="prepend_first" binding="strong"><string>'"$family"'</string></edit>
  </match>'
fi
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  $source
  <cachedir>$work/cache</cachedir>
</fontconfig>
CONF
export FONTCONFIG_FILE=$work/fonts.conf

sans=$(fc-match -f '%{family[0]}' sans-serif)
if [ "$sans" != "$family" ]; then
  echo "FAIL: the desktop's sans is \"$sans\", not \"$family\" (scripts/install-deps.sh test installs it)" >&2
  exit 1
fi
echo "the desktop's sans-serif: $sans"
QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter='LayoutTest.*'
