#!/bin/sh
# Sixteen stereo ten-minute files on sixteen montage tracks, streamed by the montage streamer, against
# sox mixing the same files to nothing: CPU seconds of each and the ratio (above 1: ours is faster).
# Usage: bench/montage/montage-stream-vs-sox.sh [release build dir, default build/release]
set -eu
build=${1:-build/release}
bench="$build/bench/montage_bench"
[ -x "$bench" ] || { echo "no $bench: build the montage_bench target of a release build" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
files=""
inputs=""
for i in $(seq 1 16); do
  f="$dir/t$i.wav"
  sox -n -r 44100 -b 24 -c 2 "$f" synth 600 sine $((100 + 37 * i)) sine $((3000 + 91 * i)) vol 0.05
  files="$files${files:+:}$f"
  inputs="$inputs -v 1 $f"
done
# Both read the files once before timing, so that neither pays for the first read from disk.
cat "$dir"/*.wav > /dev/null
sox_cpu=$( { /usr/bin/time -f "%U %S" sox -m $inputs -t f32 /dev/null 2>&1 >/dev/null; } | tail -1 |
  awk '{ print $1 + $2 }')
ours_cpu=$(VARNELO_MONTAGE_STREAM_FILES="$files" "$bench" --benchmark_filter=BM_MontageStreamOfFiles \
  --benchmark_format=json 2>/dev/null |
  python3 -c 'import json, sys; print(json.load(sys.stdin)["benchmarks"][0]["cpu_s"])')
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "sox -m of 16 files: ${sox_cpu} s CPU"
echo "montage streamer, 16 tracks: ${ours_cpu} s CPU"
awk -v s="$sox_cpu" -v o="$ours_cpu" 'BEGIN { printf "ratio sox / ours: %.2fx\n", s / o }'
