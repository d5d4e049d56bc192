#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, in build-fuzz/) and runs one target,
# or all of them side by side, for SECONDS seconds each at the lowest CPU
# priority.  Usage: scripts/fuzz.sh TARGET|all SECONDS
#        scripts/fuzz.sh TARGET|all replay
# "replay" runs every input of the corpora once, at normal priority, with a
# one-second limit per input.
# Targets: table memo index import dataset rtf.  Clang and its runtime come from
# scripts/setup-fuzz.sh.
#
# Each target starts from its committed seeds (fuzz/seeds/TARGET) and
# regression inputs (fuzz/regression/TARGET) and keeps what it learns in
# build-fuzz/corpus/TARGET.  A crash, sanitizer report, input slower than a
# second or memory beyond 2 GiB stops the target and leaves the input in
# build-fuzz/findings/TARGET/; the log is build-fuzz/logs/TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(table memo index import dataset rtf)
if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET|all SECONDS|replay   (targets: ${targets[*]})" >&2
  exit 2
fi
if [ "$1" = all ]; then run=("${targets[@]}"); else run=("$1"); fi
seconds=$2
# An input running longer than a second is a finding.  The timer is wall
# time, so on a machine busy with other work FUZZ_TIMEOUT may be raised and
# the corpus then replayed with scripts/fuzz.sh TARGET replay, which holds
# every input to one second; inputs slower than a second are kept as
# findings/TARGET/slow-unit-* all the same, without stopping the run.
timeout=${FUZZ_TIMEOUT:-1}

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSELV_FUZZ=ON "${launcher[@]}" >/dev/null
nice -n 19 ninja -C build-fuzz $(printf 'fuzz_%s ' "${run[@]}") >/dev/null

mkdir -p build-fuzz/logs
max_len() {
  case $1 in
    index) echo 16384 ;;
    import) echo 4096 ;;
    *) echo 8192 ;;
  esac
}

if [ "$seconds" = replay ]; then
  status=0
  for t in "${run[@]}"; do
    mkdir -p build-fuzz/corpus/$t build-fuzz/findings/$t fuzz/regression/$t
    n=$(cat build-fuzz/corpus/$t/* fuzz/seeds/$t/* fuzz/regression/$t/* 2>/dev/null | wc -c || true)
    if build-fuzz/fuzz/fuzz_$t -runs=0 -timeout=1 -rss_limit_mb=2048 -max_len="$(max_len "$t")" \
        -artifact_prefix=build-fuzz/findings/$t/ build-fuzz/corpus/$t fuzz/seeds/$t \
        fuzz/regression/$t > build-fuzz/logs/$t-replay.log 2>&1; then
      echo "fuzz_$t: corpus ($n bytes) replayed, every input within 1 s"
    else
      echo "fuzz_$t: FINDING in replay, see build-fuzz/logs/$t-replay.log"
      status=1
    fi
  done
  exit $status
fi

pids=()
for t in "${run[@]}"; do
  mkdir -p build-fuzz/corpus/$t build-fuzz/findings/$t fuzz/regression/$t
  echo "fuzz_$t: ${seconds}s, log build-fuzz/logs/$t.log"
  nice -n 19 build-fuzz/fuzz/fuzz_$t -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
    -max_len="$(max_len "$t")" -print_final_stats=1 -report_slow_units=1 -artifact_prefix=build-fuzz/findings/$t/ \
    build-fuzz/corpus/$t fuzz/seeds/$t fuzz/regression/$t > build-fuzz/logs/$t.log 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz_${run[$i]}: no finding"
  else
    echo "fuzz_${run[$i]}: FINDING, see build-fuzz/logs/${run[$i]}.log and build-fuzz/findings/${run[$i]}/"
    status=1
  fi
done
exit $status
