# shellcheck shell=bash disable=SC2154
# Shared by the install and package checks: reporting a check, and what an install must put
# in place. Sourced; the including script sets `work` (a scratch folder) and `app_id`.

failures=0
check() {   # check DESCRIPTION COMMAND...: runs COMMAND, reports, counts a failure
  local what=$1
  shift
  if "$@" >"$work/out" 2>&1; then
    echo "ok    $what"
  else
    echo "FAIL  $what"
    sed 's/^/      /' "$work/out"
    failures=$((failures + 1))
  fi
}

package_name=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["packageName"])' \
  "$(dirname "${BASH_SOURCE[0]}")/../../config/build-settings.json")

# What an install must put in place, under the prefix.
expected=(
  bin/lumiveta
  "share/applications/$app_id.desktop"
  "share/metainfo/$app_id.metainfo.xml"
  "share/icons/hicolor/16x16/apps/$app_id.png"
  "share/icons/hicolor/24x24/apps/$app_id.png"
  "share/icons/hicolor/32x32/apps/$app_id.png"
  "share/icons/hicolor/48x48/apps/$app_id.png"
  "share/icons/hicolor/64x64/apps/$app_id.png"
  "share/icons/hicolor/128x128/apps/$app_id.png"
  "share/icons/hicolor/256x256/apps/$app_id.png"
  "share/icons/hicolor/scalable/apps/$app_id.svg"
  "share/icons/hicolor/symbolic/apps/$app_id-symbolic.svg"
  "share/icons/hicolor/symbolic/apps/$app_id-tray-symbolic.svg"
  share/man/man1/lumiveta.1.gz
  share/man/tr/man1/lumiveta.1.gz
  "share/doc/$package_name/copyright"
  "share/doc/$package_name/changelog.gz"
)
has_files() {   # has_files PREFIX: every expected file is there
  local missing=0
  for file in "${expected[@]}"; do
    [ -f "$1/$file" ] || { echo "missing: $1/$file"; missing=1; }
  done
  return $missing
}

# desktop-file-validate exits 0 on hints too (two main categories, say): a clean entry
# has nothing at all to report.
valid_entry() {
  local report
  report=$(desktop-file-validate "$1" 2>&1) || { echo "$report"; return 1; }
  [ -z "$report" ] || { echo "$report"; return 1; }
}

# What Debian's hardening leaves in a program, read from the ELF file as lintian and
# hardening-check read it: a position-independent executable, relocations read-only after
# start and all bound at start, the stack protector, and fortified libc calls.
hardened() {   # hardened PROGRAM: every mark is there
  local dynamic symbols missing=0
  dynamic=$(readelf --dynamic --wide "$1")
  symbols=$(readelf --dyn-syms --wide "$1")
  readelf --file-header "$1" | grep -q 'Type: *DYN' && grep -q 'Flags: .*PIE' <<<"$dynamic" ||
    { echo "not a position-independent executable"; missing=1; }
  readelf --program-headers --wide "$1" | grep -q GNU_RELRO || { echo "no RELRO"; missing=1; }
  grep -Eq 'BIND_NOW|Flags: .*NOW' <<<"$dynamic" || { echo "not bound at start (-z now)"; missing=1; }
  grep -q ' __stack_chk_fail' <<<"$symbols" || { echo "no stack protector"; missing=1; }
  grep -Eq ' __[a-z_]+_chk(@| )' <<<"$symbols" || { echo "no fortified function"; missing=1; }
  return $missing
}

not_grep() {   # not_grep GREP-ARGUMENTS...: shows the lines found, succeeds when there are none
  ! grep "$@"
}
