#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour checks on) and runs
# each for SECONDS (default 5), printing inputs per second and the corpus size. The test command
# runs it briefly; run it longer by hand: bash scripts/fuzz.sh 600. Corpora grow in
# build/fuzz/corpus/<target> from the seeds in host/fuzz/seeds/<target>; an input that breaks a
# target is kept as build/fuzz/crash-* (reproduce: build/fuzz/bin/<target> <file>).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
targets=(fuzz_bridge_message fuzz_http_request fuzz_project_file)

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVOLMAR_FUZZ=ON -DVOLMAR_BUILD_TESTS=OFF >/dev/null
if ! built=$(cmake --build build/fuzz --target "${targets[@]}" 2>&1); then
  echo "$built"
  exit 1
fi

for target in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  log=build/fuzz/$target.log
  # An input that takes a minute hangs; one that takes seconds may only have met a loaded machine.
  if ! "build/fuzz/bin/$target" -max_total_time="$seconds" -max_len=65536 -timeout=60 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/ "$corpus" "host/fuzz/seeds/$target" \
    >"$log" 2>&1; then
    tail -40 "$log"
    echo "fuzz: $target FAILED (the input that broke it is in build/fuzz/)"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz: $target: $runs inputs in ${seconds} s ($((runs / seconds))/s), corpus $(ls "$corpus" | wc -l) files"
done
