#!/usr/bin/env bash
# scripts/check-layers against a copy of src/ with one extra file per case: each include below
# either keeps to the arrows the layers' CMake links allow or must be refused.
# Usage: check_layers_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$(realpath "${1:?usage: check_layers_test.sh SOURCE_DIR}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$source_dir/src" "$scratch/src"

# FILE | INCLUDE LINE | ok or refused
cases=(
  'client/probe.cpp|#include "site/http.hpp"|ok'
  'client/probe.cpp|#include "download.hpp"|ok'
  'core/probe.cpp|#include "realm_constants.hpp"|ok'
  'base/probe.cpp|#include "base/build_identity.hpp"|ok'
  'window/probe.cpp|#include "commands/commands.hpp"|ok'
  'wow/probe.cpp|#include "site/http.hpp"|refused'
  'update/probe.cpp|#include "transfer/fetcher.hpp"|refused'
  'cli/probe.cpp|#include "client/download.hpp"|refused'
  'core/probe.cpp|#include "client/download.hpp"|refused'
  'wow/probe.cpp|#include <site/http.hpp>|refused'
  'wow/probe.cpp|#include "http.hpp"|refused'
  'client/probe.cpp|#include "realm_constants.hpp"|refused'
  'client/probe.hpp|#include "../site/http.hpp"|refused'
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$entry"
  printf '%s\n' "$line" >"$scratch/src/$file"
  if output=$("$source_dir/scripts/check-layers" "$scratch" 2>&1); then got=ok; else got=refused; fi
  rm "$scratch/src/$file"
  if [ "$got" != "$expected" ]; then
    echo "FAILED: $line in src/$file: expected $expected, got $got${output:+: $output}" >&2
    failures=$((failures + 1))
  fi
done

# The links themselves must run one way: a layer that links one above it is refused.
sed -i 's/PUBLIC_LINKS hollowmere_platform/PUBLIC_LINKS hollowmere_client hollowmere_platform/' \
  "$scratch/src/core/CMakeLists.txt"
if "$source_dir/scripts/check-layers" "$scratch" >/dev/null 2>&1; then
  echo "FAILED: core linking client (a loop through the layers) was not refused" >&2
  failures=$((failures + 1))
fi
exit $((failures > 0))
