#!/usr/bin/env bash
# The table of areas as scripts/check-includes reads it, on a small tree of its own: each case writes
# a table and a few files, and names the exit status and a piece of the message it must give.
set -uo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
failures=0

# case name, expected status, expected text ("" for none), table, then "path:include" files.
run_case() {
  local name="$1" status="$2" text="$3" table="$4" entry path target output actual
  shift 4
  rm -rf "$tree"/*
  mkdir -p "$tree/core" "$tree/platform/ambrel" "$tree/source/app"
  : >"$tree/platform/ambrel/widget-files.txt"
  printf '%b' "$table" >"$tree/source/areas.txt"
  for entry in "$@"; do
    path="${entry%%:*}"
    target="${entry#*:}"
    mkdir -p "$tree/$(dirname "$path")"
    if [ -n "$target" ]; then
      printf '#include "%s"\n' "$target" >>"$tree/$path"
    else
      : >>"$tree/$path"
    fi
  done
  output="$("$check" "$tree" 2>&1)"
  actual=$?
  # The script itself must not fail: a shell error also exits with 1.
  if [ "$actual" != "$status" ] || [[ "$output" != *"$text"* ]] || [[ "$output" == *"$check: line "* ]]; then
    echo "FAILED $name: status $actual (expected $status), output:"
    echo "$output"
    failures=$((failures + 1))
  fi
}

base='low\nhigh low # a comment\nui app\n'
run_case "downward includes pass" 0 "the layering holds" "$base" \
  source/low/Low.h: source/high/High.h:source/low/Low.h source/app/App.cpp:source/high/High.h
run_case "an upward include" 1 'source/low/Low.h:1: low may not include "source/high/High.h"' "$base" \
  source/low/Low.h:source/high/High.h source/high/High.h:
run_case "a folder the table does not name" 1 "source/new: a folder that source/areas.txt does not name" \
  "$base" source/low/Low.h: source/high/High.h: source/new/New.h:source/low/Low.h
run_case "a headless subfolder is an area of its own" 1 'low may not include "source/low/sub/Sub.h"' \
  'low/sub\nlow\n' source/low/Low.h:source/low/sub/Sub.h source/low/sub/Sub.h:
run_case "an area may include only areas above it in the table" 1 \
  "source/areas.txt:1: low may include only headless areas on the lines above it, not high" \
  'low high\nhigh\n' source/low/Low.h: source/high/High.h:
run_case "an area named twice" 1 "source/areas.txt:2: the area low is named twice" 'low\nlow\n' \
  source/low/Low.h:
run_case "an area without its folder" 1 "the area gone has no folder source/gone" 'low\ngone low\n' \
  source/low/Low.h:
run_case "a temporary exception lets an upward include pass" 0 "1 temporary exception(s)" \
  "${base}temporary low high\n" source/low/Low.h:source/high/High.h source/high/High.h:
run_case "an unused temporary exception" 1 "the temporary exception low -> high is no longer needed" \
  "${base}temporary low high\n" source/low/Low.h: source/high/High.h:
run_case "only app includes app" 1 'only app includes "source/app/App.h"' "${base}ui workspace\n" \
  source/workspace/Space.cpp:source/app/App.h source/app/App.h:

[ "$failures" -eq 0 ] || exit 1
echo "check-includes-test: every case holds"
