#!/usr/bin/env bash
# Desktop figures (a benchmark, not a test: it prints and never fails on a number):
#   cold start of volmar under Xvfb, from process start to the page's first bridge call (median of 5),
#   with the CPU time volmar and its WebKit processes spent until then (on a busy machine the
#   wall time waits for other work; the CPU time does not), beside the same figures of a bare
#   WebKitGTK window set up the same way whose page makes one bridge call
#   (scripts/bench-desktop-baseline.cc, built here; runs alternate between the two),
#   where the time goes: each start-up step of both (trace lines "<program>: step <name> at <ms>")
#   and each process's CPU time until the first bridge call,
#   size of the volmar executable with its embedded front end,
#   peak memory (VmHWM) of volmar and its WebKit processes after start-up, summed (median of 5),
#   and per process beside the bare window's;
#   that sum counts the shared WebKit libraries once per process, so the proportional share
#   (PSS, the footprint the three add to the machine) is printed beside it,
#   the window as a person feels it (scripts/desktop_feel.py: XTest input, the screen read back
#   until the change shows): Return in a value box to the box closed and to new preview pixels,
#   Ctrl+Z to the canvas; pan steps, pointer moves dragging a node and wheel steps over 1,000
#   nodes at zoom 1 and 0.25; and the same pan and moves over the bare window's canvas page, the
#   engine's floor.
# Usage: bash scripts/bench-desktop.sh  (after scripts/build.sh; VOLMAR_BIN_DIR overrides the binaries)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--in-display" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/app"
  bin="${VOLMAR_BIN_DIR:-$PWD/build/release/bin}"
  cp "$bin/volmar" "$work/app/"
  # The live preview's worker, for the value edits (absent from builds without Vulkan).
  if [ -e "$bin/volmar-preview" ]; then cp "$bin/volmar-preview" "$work/app/"; fi
  # shellcheck disable=SC2046
  c++ -std=c++20 -O2 -I host -o "$work/app/baseline" scripts/bench-desktop-baseline.cc \
    $(pkg-config --cflags --libs gtk+-3.0 webkit2gtk-4.1)
  bash scripts/xvfb.sh "$work" bash "$0" --in-display "$work/app"
  exit
fi

app=$2
log=$app/volmar.log
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
cpu_ms() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | awk -v hz="$(getconf CLK_TCK)" '{ print int(($12 + $13) * 1000 / hz) }' || echo 0; }
pss_kb() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }

# Starts a program, waits for its first bridge call and appends its figures to the named arrays.
cold_start() {
  local program=$1 starts_var=$2 cpu_var=$3
  local started pid cpu first_call
  started=$(date +%s%3N)
  VOLMAR_TRACE=1 "$app/$program" >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 300); do grep -q "^$program: bridge " "$log" && break; sleep 0.02; done
  cpu=0
  for process in "$pid" $(pgrep -P "$pid"); do
    cpu=$((cpu + $(cpu_ms "$process")))
    echo "$program $(cat "/proc/$process/comm" 2>/dev/null) $(cpu_ms "$process")" >>"$app/cpu"
  done
  first_call=$(awk -v p="$program: bridge " 'index($0, p) == 1 { print $NF; exit }' "$log")
  [ -n "$first_call" ] || { echo "$program: no bridge call within 6 s"; cat "$log"; kill "$pid"; exit 1; }
  eval "$starts_var+=($((first_call - started)))"
  eval "$cpu_var+=($cpu)"
  for _ in $(seq 100); do grep -q "^$program: step page-scripts-run " "$log" && break; sleep 0.02; done
  # Each start-up step as "<program> <step> <ms after the process started>", for the breakdown.
  awk -v p="$program: step " -v started="$started" -v who="$program" \
    'index($0, p) == 1 { print who, $3, $NF - started }' "$log" >>"$app/steps"
  echo "$program bridge $((first_call - started))" >>"$app/steps"
  last_pid=$pid
}

# Notes each process's peak in MiB in $app/peaks; prints the peak and PSS sums in KiB.
record_peaks() {
  local program=$1 pid=$2 peak=0 pss=0 process
  for process in "$pid" $(pgrep -P "$pid"); do
    peak=$((peak + $(peak_kb "$process")))
    pss=$((pss + $(pss_kb "$process")))
    echo "$program $(cat "/proc/$process/comm" 2>/dev/null) $(($(peak_kb "$process") / 1024))" >>"$app/peaks"
  done
  echo "$peak $pss"
}

starts=() cpu_times=() memories=() footprints=() base_starts=() base_cpu_times=()
for run in 1 2 3 4 5; do
  cold_start baseline base_starts base_cpu_times
  sleep 3 # let the page settle before reading peaks
  record_peaks baseline "$last_pid" >/dev/null
  /usr/bin/python3 scripts/x11_window.py baseline close
  wait "$last_pid"

  cold_start volmar starts cpu_times
  pid=$last_pid
  sleep 3
  read -r peak pss < <(record_peaks volmar "$pid")
  memories+=($((peak / 1024)))
  footprints+=($((pss / 1024)))

  /usr/bin/python3 scripts/x11_window.py volmar close
  wait "$pid"
done

echo "cold start to first bridge call: median $(printf '%s\n' "${starts[@]}" | median) ms (runs: ${starts[*]} ms; goal < 600 ms)"
echo "CPU time of volmar + WebKit processes until then: median $(printf '%s\n' "${cpu_times[@]}" | median) ms (runs: ${cpu_times[*]} ms)"
base_start=$(printf '%s\n' "${base_starts[@]}" | median)
base_cpu=$(printf '%s\n' "${base_cpu_times[@]}" | median)
echo "bare WebKitGTK window, the same way: median $base_start ms (runs: ${base_starts[*]} ms), CPU median $base_cpu ms (runs: ${base_cpu_times[*]} ms)"
echo "volmar / bare window: $(awk -v a="$(printf '%s\n' "${starts[@]}" | median)" -v b="$base_start" 'BEGIN { printf "%.2f", a / b }') wall," \
  "$(awk -v a="$(printf '%s\n' "${cpu_times[@]}" | median)" -v b="$base_cpu" 'BEGIN { printf "%.2f", a / b }') CPU (goal <= 1.2)"
# Steps run in this order in both; the page's own are read once it has loaded.
echo "where the time goes, median ms after the process started (volmar / bare window):"
for step in display-open commands-ready view-created window-shown load-started load-committed \
  page-response-end page-interactive page-scripts-run bridge load-finished; do
  of() { awk -v who="$1" -v s="$step" '$1 == who && $2 == s { print $3 }' "$app/steps" | median; }
  printf '  %-18s %6s / %s\n' "$step" "$(of volmar)" "$(of baseline)"
done
# The page's own performance marks (volmar's start-up phases), in the order they came.
echo "  volmar's page marks:"
awk '$1 == "volmar" && $2 ~ /^mark-/ { print $2 }' "$app/steps" | sort -u | while read -r step; do
  printf '%s %s\n' "$(awk -v s="$step" '$1 == "volmar" && $2 == s { print $3 }' "$app/steps" | median)" "$step"
done | sort -n | while read -r at step; do printf '  %-30s %6s\n' "${step#mark-}" "$at"; done
per_process() { # <file> <program> <unit>: the median of each process's figures
  cut -d' ' -f2 "$1" | sort -u | while read -r name; do
    figures=$(awk -v w="$2" -v n="$name" '$1 == w && $2 == n { print $3 }' "$1")
    if [ -n "$figures" ]; then printf '%s %s %s, ' "$name" "$(echo "$figures" | median)" "$3"; fi
  done | sed 's/, $//'
}
echo "  CPU until then per process, median: volmar: $(per_process "$app/cpu" volmar ms); bare window: $(per_process "$app/cpu" baseline ms)"
echo "volmar executable: $(($(stat -c %s "$app/volmar") / 1024)) KiB (goal < 10 MB)"
echo "peak memory, volmar + WebKit processes: median $(printf '%s\n' "${memories[@]}" | median) MiB (runs: ${memories[*]} MiB; goal < 350 MB)"
echo "  of which, median peak per process: $(per_process "$app/peaks" volmar MiB); bare window: $(per_process "$app/peaks" baseline MiB)"
echo "proportional footprint (PSS) of the same: median $(printf '%s\n' "${footprints[@]}" | median) MiB"
# The window as a person feels it, through XTest with the screen read back (scripts/desktop_feel.py):
# value edits in an example, then pan, drag and wheel frames over a thousand nodes, each run in a
# fresh profile, then the same pan and moves in the bare window's canvas page, the engine's floor.
feel() { # <log> <command>: starts volmar, runs the command against it, closes it unsaved
  XDG_DATA_HOME="$app/profile-$2" VOLMAR_TRACE=1 "$app/volmar" >"$1" 2>&1 &
  local pid=$!
  for _ in $(seq 300); do grep -q "^volmar: bridge " "$1" && break; sleep 0.1; done
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  /usr/bin/python3 scripts/desktop_feel.py "$pid" "$1" "$2" "${@:3}" || echo "($2 could not be measured)"
  /usr/bin/python3 scripts/x11_window.py volmar close
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  # Unsaved work: "Close without saving".
  if kill -0 "$pid" 2>/dev/null; then /usr/bin/python3 scripts/x11_window.py volmar keys Tab Return; fi
  wait "$pid" || true
}
if [ -e "$app/volmar-preview" ]; then
  feel "$app/feel.log" value-edits 7
else
  echo "value edits: not measured (no volmar-preview beside volmar)"
fi
/usr/bin/python3 scripts/desktop_feel.py 0 "$app" grid-project
feel "$app/frames.log" canvas-frames
"$app/baseline" --canvas >"$log" 2>&1 &
pid=$!
/usr/bin/python3 scripts/desktop_feel.py "$pid" "$log" engine-floor
/usr/bin/python3 scripts/x11_window.py baseline close
wait "$pid"
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
