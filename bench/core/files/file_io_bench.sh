#!/bin/sh
# Reads and writes a large file through TFile (read-ahead, write-behind), with plain read/write
# calls in the same process and with dd: same block size, same disk, the same file name, in one
# run; prints the medians and the ratios. Usage: file_io_bench.sh [build folder] (RelWithDebInfo
# with -DVARNELO_BENCH=ON; default build/tfile-rel). VARNELO_BENCH_MIB (1024),
# VARNELO_BENCH_BLOCK_KIB (4096) and VARNELO_BENCH_ROUNDS (5) change the run.
# A virtual disk writes some places faster than others and other work shares it: every write starts
# with a new file under the same name, and the order of the sides turns from round to round.
# Nothing is dropped that needs privileges: each file is pushed out of the page cache on its own
# (dd iflag=nocache, posix_fadvise in the benchmark). Files live in a temporary folder under /tmp.
set -eu
here=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$here/build/tfile-rel}
bench=$build/bench/core_bench
mib=${VARNELO_BENCH_MIB:-1024}
block_kib=${VARNELO_BENCH_BLOCK_KIB:-4096}
rounds=${VARNELO_BENCH_ROUNDS:-5}
count=$((mib * 1024 / block_kib))

dir=$(mktemp -d /tmp/varnelo-file-io.XXXXXX)
trap 'rm -rf "$dir"' EXIT INT TERM
file=$dir/io.bin
results=$dir/results.txt
: > "$results"
echo "$mib MiB, blocks of $block_kib KiB, $rounds rounds, in $dir"

# dd prints "... bytes ... copied, S s, R MB/s": bytes per second from the seconds.
dd_rate() {
  sed -n 's/.* copied, \([0-9.]*\) s,.*/\1/p' | tail -n 1 | awk -v b=$((mib * 1048576)) '{ printf "%.0f", b / $1 }'
}
ours() { # benchmark name
  VARNELO_BENCH_FILE=$file VARNELO_BENCH_MIB=$mib VARNELO_BENCH_BLOCK_KIB=$block_kib \
    "$bench" --benchmark_filter="^$1/" --benchmark_format=json 2> /dev/null |
    python3 -c 'import json,sys; print("%.0f" % json.load(sys.stdin)["benchmarks"][0]["bytes_per_second"])'
}
run() { # side
  case $1 in
  tfile_write) echo "$1 $(ours BM_TFileWriteBehind)" ;;
  plain_write) echo "$1 $(ours BM_PlainWrite)" ;;
  dd_write)
    rm -f "$file"
    echo "$1 $(dd if=/dev/zero of="$file" bs=${block_kib}K count=$count conv=fsync 2>&1 | dd_rate)"
    dd if="$file" iflag=nocache count=0 2> /dev/null
    ;;
  tfile_read) echo "$1 $(ours BM_TFileReadAhead)" ;;
  plain_read) echo "$1 $(ours BM_PlainRead)" ;;
  dd_read)
    dd if="$file" iflag=nocache count=0 2> /dev/null
    echo "$1 $(dd if="$file" of=/dev/null bs=${block_kib}K 2>&1 | dd_rate)"
    ;;
  esac
}

round=1
while [ "$round" -le "$rounds" ]; do
  case $((round % 3)) in
  1) order="tfile_write dd_write plain_write tfile_read dd_read plain_read" ;;
  2) order="dd_write plain_write tfile_write dd_read plain_read tfile_read" ;;
  0) order="plain_write tfile_write dd_write plain_read tfile_read dd_read" ;;
  esac
  for side in $order; do
    run "$side" >> "$results"
  done
  echo "round $round done"
  round=$((round + 1))
done

python3 - "$results" << 'PY'
import statistics, sys
rates = {}
for line in open(sys.argv[1]):
    side, value = line.split()
    rates.setdefault(side, []).append(float(value) / 1048576.0)
for side in sorted(rates):
    print("%-12s median %6.0f MiB/s   runs: %s" % (side, statistics.median(rates[side]),
                                                  " ".join("%.0f" % v for v in rates[side])))
med = {k: statistics.median(v) for k, v in rates.items()}
for kind in ("write", "read"):
    print("%-5s TFile/dd %.2f   TFile/plain %.2f" % (kind, med["tfile_" + kind] / med["dd_" + kind],
                                                    med["tfile_" + kind] / med["plain_" + kind]))
PY
