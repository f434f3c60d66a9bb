#!/usr/bin/env bash
# Installs the build into throw-away prefixes (one with a space in it) and checks the tree:
# the binary, the menu entry (valid, starting that binary by its absolute path) and the
# scalable icon.
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for prefix in "$tmp/usr" "$tmp/with space/opt"; do
  cmake --install "$build" --prefix "$prefix" >/dev/null
  bin="$prefix/bin/kelvra"
  entry="$prefix/share/applications/kelvra.desktop"
  icon="$prefix/share/icons/hicolor/scalable/apps/kelvra.svg"
  [ -x "$bin" ] || fail "no binary at $bin"
  [ -f "$icon" ] || fail "no icon at $icon"
  grep -q '<svg' "$icon" || fail "icon is not SVG"
  # Hints count too: two main categories, for one, put the entry in menus twice.
  hints="$(desktop-file-validate "$entry")" || fail "desktop-file-validate rejects $entry"
  [ -z "$hints" ] || fail "desktop-file-validate: $hints"
  case "$bin" in
    *" "*) want="Exec=\"$bin\"" ;;
    *) want="Exec=$bin" ;;
  esac
  got="$(grep '^Exec=' "$entry")"
  [ "$got" = "$want" ] || fail "entry has '$got', expected '$want'"
  grep -qx 'Icon=kelvra' "$entry" || fail "entry names no icon kelvra"
  grep -qx 'Categories=System;FileTools;' "$entry" || fail "entry categories"
done
echo "install tree: 2 prefixes checked"
