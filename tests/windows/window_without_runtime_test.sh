#!/usr/bin/env bash
# hollowmere.exe under Wine, which has no WebView2 runtime: `--version` answers without one; in
# automation mode (failures on stderr instead of a message box) the window says in Russian that
# the runtime is missing and where Microsoft offers it, a loader missing beside the program or a
# wrong argument are the launcher's error line, and each run ends with a failure at once, having
# written nothing into the user's application data (no settings, no web view profile). Silent when
# it passes.
# Usage: window_without_runtime_test.sh BIN_DIR WINE_DIR VERSION
set -uo pipefail
[ $# -eq 3 ] || {
  echo "usage: window_without_runtime_test.sh BIN_DIR WINE_DIR VERSION" >&2
  exit 2
}
bin=$1
export HOLLOWMERE_WINE_DIR=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/wine-env"

work=$wine_dir/window-without-runtime
rm -rf "$work"
mkdir -p "$work/no-loader"
cp "$bin/hollowmere.exe" "$bin/libgcrypt-20.dll" "$bin/libgpg-error-0.dll" "$work/no-loader/"

failed() {
  echo "window_without_runtime_test: $*" >&2
  exit 1
}

# The user's application data, roaming (the settings) and local (the web view's profile); ctest
# runs this test alone, so no other suite writes there meanwhile.
unix_folder() { winepath -u "$(wine cmd /c "echo %$1%" </dev/null | tr -d '\r')" 2>/dev/null; }
app_data=$(unix_folder APPDATA)
local_app_data=$(unix_folder LOCALAPPDATA)
[ -d "$app_data" ] && [ -d "$local_app_data" ] || failed "no %APPDATA% or %LOCALAPPDATA% in the prefix"
user_files() { find "$app_data" "$local_app_data" | sort; }
no_runtime="Для окна лаунчера нужна среда выполнения Microsoft Edge WebView2, а она не установлена. \
Её можно скачать у Microsoft: https://developer.microsoft.com/microsoft-edge/webview2/"
launcher_error="error while running the Hollowmere launcher: "

# program|arguments|exit status|stdout|stderr, the stderr a prefix when it ends in "*".
cases=(
  "$bin/hollowmere.exe|--version|0|hollowmere $version|"
  "$bin/hollowmere.exe|--automation|1||$no_runtime"
  "$bin/hollowmere.exe|--automation --fullscreen|1||${launcher_error}unknown argument --fullscreen"
  "$work/no-loader/hollowmere.exe|--automation|1||${launcher_error}не удалось загрузить *"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r program arguments want_status want_out want_err <<<"$entry"
  before=$(user_files)
  # shellcheck disable=SC2086 # the arguments are words
  out=$(timeout 60 wine "$program" $arguments </dev/null 2>"$work/stderr")
  status=$?
  out=$(printf '%s' "$out" | tr -d '\r')
  err=$(tr -d '\r' <"$work/stderr")
  what="${program##*/window-without-runtime/} $arguments"
  [ "$status" -eq "$want_status" ] || failed "$what exited $status, not $want_status: $out $err"
  [ "$out" = "$want_out" ] || failed "$what said on stdout: $out"
  if [[ $want_err == *'*' ]]; then
    [[ $err == "${want_err%\*}"* ]] || failed "$what said on stderr: $err"
  else
    [ "$err" = "$want_err" ] || failed "$what said on stderr: $err"
  fi
  after=$(user_files)
  [ "$before" = "$after" ] ||
    failed "$what wrote into the user's application data: $(diff <(echo "$before") <(echo "$after"))"
done
