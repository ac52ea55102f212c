#!/usr/bin/env bash
# hollowmere-cli.exe updates itself under Wine through the dev realm running on this machine
# (reached as https://localhost:PORT, its CA a trusted root of the prefix): 0.5.4 installed as the
# installer lays it out in the prefix's %LOCALAPPDATA%\Programs\Hollowmere (the starter
# hollowmere-cli.exe, versions\0.5.4, the marker current), a signed .zip of this build published
# as 0.6.0, `self_update` run through the starter while 0.5.4 runs. The marker names 0.6.0, which
# the starter runs from then on; 0.5.4 stays byte for byte. Then the refusals: a package signed
# with another key, a package changed after signing, the running version offered again (it is
# never replaced), and an older version; after each the install is byte-identical. Silent when it
# passes.
# Usage: cli_self_update_test.sh REALM_TOOL BIN_DIR STARTER WINE_DIR CMAKE
set -uo pipefail
[ $# -eq 5 ] || {
  echo "usage: cli_self_update_test.sh REALM_TOOL BIN_DIR STARTER WINE_DIR CMAKE" >&2
  exit 2
}
realm_tool=$1
bin=$2
starter=$3
export HOLLOWMERE_WINE_DIR=$4
cmake=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/wine-env"

work=$wine_dir/cli-self-update
rm -rf "$work"
mkdir -p "$work/realm" "$work/keys"
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
}
trap cleanup EXIT

failed() {
  echo "cli_self_update_test: $*" >&2
  [ -f "$work/serve.log" ] && sed 's/^/  realm: /' "$work/serve.log" >&2
  exit 1
}

# The realm serves the certificate of the CA the prefix trusts (wine-prefix trust made it).
cp -r "$wine_dir/realm/tls" "$work/realm/tls" || failed "no trusted realm CA in $wine_dir/realm/tls"
for key in ours theirs; do
  minisign -G -W -p "$work/keys/$key.pub" -s "$work/keys/$key.key" >/dev/null 2>&1 ||
    failed "minisign could not make a key"
done

# The bundle: this build's version folder under one top folder, zipped as CPack zips it.
bundle=$work/hollowmere-0.6.0-windows-x86_64
mkdir -p "$bundle"
cp "$bin/hollowmere-cli.exe" "$bin/libgcrypt-20.dll" "$bin/libgpg-error-0.dll" "$bundle/"
(cd "$work" && "$cmake" -E tar cf bundle.zip --format=zip "$(basename "$bundle")") ||
  failed "could not zip the bundle"

publish() {  # VERSION KEY
  "$realm_tool" publish-launcher --root "$work/realm" --bundle "$work/bundle.zip" \
    --key "$work/keys/$2.key" --version "$1" --platform windows-x86_64 ||
    failed "publish-launcher $1 failed"
}
publish 0.6.0 ours

mkfifo "$work/serve.out"
"$realm_tool" serve --root "$work/realm" >"$work/serve.out" 2>"$work/serve.log" &
server=$!
exec 3<"$work/serve.out"
read -r -t 30 -u 3 origin_line || failed "the realm did not start"
read -r -t 5 -u 3 _ && read -r -t 5 -u 3 _
port=${origin_line##*:}
export HOLLOWMERE_ORIGIN=https://localhost:$port
HOLLOWMERE_TEST_UPDATER_KEY=$(base64 -w0 "$work/keys/ours.pub")
export HOLLOWMERE_TEST_UPDATER_KEY

# The per-user install folder of the prefix's user, as the installer fills it.
local_app_data=$(wine cmd /c 'echo %LOCALAPPDATA%' </dev/null | tr -d '\r')
root=$(winepath -u "$local_app_data\\Programs\\Hollowmere" 2>/dev/null)
[ -n "$root" ] || failed "no %LOCALAPPDATA% in the prefix"
rm -rf "$root"
mkdir -p "$root/versions/0.5.4"
cp "$bundle"/* "$root/versions/0.5.4/"
cp "$starter" "$root/hollowmere-cli.exe"
printf '0.5.4\r\n' >"$root/current"

# Every file of the install with its digest, to tell whether anything changed.
install_digest() {
  (cd "$root" && find . -type f -print0 | sort -z | xargs -0 sha256sum)
}

# Runs the installed hollowmere-cli.exe (the starter, and through it the version `current` names)
# with ARGS; its output in $out, $err, its exit status in $status.
run_cli() {
  out=$(wine "$root/hollowmere-cli.exe" "$@" </dev/null 2>"$work/stderr")
  status=$?
  err=$(tr -d '\r' <"$work/stderr")
  out=$(printf '%s' "$out" | tr -d '\r')
}

kept=$(cd "$root/versions/0.5.4" && sha256sum -- *)
run_cli self_update
[ "$status" -eq 0 ] && [ "$out" = null ] || failed "self_update 0.5.4 -> 0.6.0 exited $status: $out $err"
[ "$(cat "$root/current")" = 0.6.0 ] || failed "current names $(cat "$root/current"), not 0.6.0"
for file in "$bundle"/*; do
  cmp -s "$file" "$root/versions/0.6.0/$(basename "$file")" ||
    failed "versions/0.6.0/$(basename "$file") is not the published one"
done
[ "$(cd "$root/versions/0.5.4" && sha256sum -- *)" = "$kept" ] || failed "0.5.4 changed"
left=$(cd "$root" && ls -A | tr '\n' ' ')
[ "$left" = "current hollowmere-cli.exe versions " ] || failed "the install holds more: $left"
run_cli --version
[ "$status" -eq 0 ] && [[ $out == "hollowmere-cli "* ]] || failed "0.6.0 does not run: $out $err"

# Refused: the installed version, now 0.6.0, stays as it is.
before=$(install_digest)
refuse() {  # WHAT EXPECTED_STATUS
  run_cli self_update
  [ "$status" -eq "$2" ] || failed "$1: self_update exited $status: $out $err"
  if [ "$2" -ne 0 ] && [[ $err != *"Не удалось обновить лаунчер: "* ]]; then
    failed "$1: the refusal does not say so: $err"
  fi
  [ "$(install_digest)" = "$before" ] || failed "$1: the install changed"
}
publish 0.7.0 theirs
refuse "signed with another key" 1
publish 0.7.0 ours
served=$work/realm/download/hollowmere-0.7.0-windows-x86_64.zip
byte=$(od -An -tu1 -j100 -N1 "$served" | tr -d ' ')
printf "\\$(printf %03o $((byte ^ 1)))" | dd of="$served" bs=1 seek=100 conv=notrunc status=none
refuse "changed after signing" 1
publish 0.6.0 ours  # what the starter runs now: versions\0.6.0
refuse "the running version" 1
[[ $err == *"версия 0.6.0 уже запущена."* ]] || failed "the running version: $err"
publish 0.0.1 ours  # older than any build of this tree
refuse "an older version" 0
