#!/usr/bin/env bash
# Desktop smoke test: the real volmar window under Xvfb. It starts, its page runs and names the
# window after the workspace's start-up, the start-up bridge call creates "Graphes" beside the
# executable (the page opens in the quadrant view; see the screenshot), the page's local
# storage survives a restart, closing the window over unsaved work asks first (Return keeps the
# safe answer and the window open, "Close without saving" closes it), a second start brings
# the running window to the front instead of opening another, and closing ends the process with
# status 0.
# Leaves screenshots of the quadrant view and of an open slate, at the window's first size and
# at its minimum, in test-artifacts/.
# Needs xvfb-run, python3-xlib and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--in-display" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  exec_dir="$work/app"
  mkdir -p "$exec_dir" "$work/data" "$work/cache" "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"
  bin="${VOLMAR_BIN_DIR:-$PWD/build/release/bin}"
  cp "$bin/volmar" "$bin/volmar_dialog_check" "$exec_dir/"
  # The live preview's worker is found beside the executable (absent from builds without Vulkan).
  if [ -e "$bin/volmar-preview" ]; then cp "$bin/volmar-preview" "$exec_dir/"; fi
  # A random first display number keeps parallel runs on one machine from racing for the same one.
  # A session bus of its own: a second start finds the first through it, and no Volmar already
  # running on the machine's own session catches this one's starts.
  XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 \
    dbus-run-session -- xvfb-run -a -n $((RANDOM % 400 + 100)) -s "-screen 0 1600x1000x24" bash "$0" --in-display "$exec_dir"
  exit
fi

exec_dir=$2
window() { /usr/bin/python3 scripts/x11_window.py volmar "$@"; }
fail() {
  echo "desktop smoke: FAILED: $*"
  echo "--- volmar's output:"
  cat "$exec_dir/volmar.log" || true
  exit 1
}

wait_for_title() { # title
  local title=""
  for _ in $(seq 100); do
    title=$(window title || true)
    [ "$title" = "$1" ] && return
    sleep 0.1
  done
  fail "window title is '$title', not '$1'"
}

# Asks the window to close over unsaved work and answers the page's question with keys.
close_answering() { # keys (Escape or Return: no, the default; Tab Return: "Close without saving")
  local asked
  asked=$(grep -c '^volmar: close asked$' "$exec_dir/volmar.log" || true)
  window close || fail "could not find the window to close it"
  for _ in $(seq 100); do
    [ "$(grep -c '^volmar: close asked$' "$exec_dir/volmar.log")" -gt "$asked" ] &&
      grep -q 'CONSOLE .*Asked: "x" has unsaved changes.$' "$exec_dir/volmar.log" && break
    sleep 0.1
  done
  grep -q 'CONSOLE .*Asked: "x" has unsaved changes.$' "$exec_dir/volmar.log" ||
    fail "closing over unsaved work asked no question"
  sleep 0.5
  window keys "$@"
}

# The live preview in the window: a GPU task added from the task graph's search menu and opened
# shows the preview panel, whose request reaches the host, which starts its preview worker.
# Screenshot of the open task with its panel kept. Points are for the window at 1440x900.
check_preview() {
  [ -e "$exec_dir/volmar-preview" ] || return 0
  window click 922 346 3
  sleep 0.5
  window keys g p u space t a s k
  sleep 0.5
  window keys Return
  sleep 1
  window click 1012 406 1 2
  for _ in $(seq 100); do
    grep -q '^volmar: bridge preview_shader' "$exec_dir/volmar.log" && pgrep -P "$pid" -x volmar-preview >/dev/null && break
    sleep 0.1
  done
  grep -q '^volmar: bridge preview_shader' "$exec_dir/volmar.log" || fail "no preview was asked for"
  pgrep -P "$pid" -x volmar-preview >/dev/null || fail "no preview worker runs beside the window"
  sleep 1
  import -window root test-artifacts/desktop-preview.png
  ! grep -q 'CONSOLE [A-Z]* ERROR' "$exec_dir/volmar.log" || fail "the page reported an error"
}

# A second start while the window is open hands over to it (one autosave, one window): it
# ends at once, the first brings its window to the front and keeps its unsaved work.
check_second_start() {
  local status=0
  VOLMAR_TRACE=1 timeout 60 "$exec_dir/volmar" >"$exec_dir/second.log" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "a second start ended with status $status: $(cat "$exec_dir/second.log")"
  grep -q '^volmar: already running; its window is brought to the front$' "$exec_dir/second.log" ||
    fail "a second start did not hand over to the first: $(cat "$exec_dir/second.log")"
  ! grep -q '^volmar: step view-created' "$exec_dir/second.log" || fail "a second start built a web view"
  for _ in $(seq 100); do grep -q '^volmar: window brought to the front$' "$exec_dir/volmar.log" && break; sleep 0.1; done
  grep -q '^volmar: window brought to the front$' "$exec_dir/volmar.log" ||
    fail "the running window was not brought to the front"
  wait_for_title "● x — Volmar"
}

# Starts volmar, waits until the page has named the window, checks it, closes it.
run_once() { # launch-number
  VOLMAR_TRACE=1 "$exec_dir/volmar" >"$exec_dir/volmar.log" 2>&1 &
  local pid=$! title=""
  # The second launch brings the first one's unsaved work back, which the title's dot shows
  # before any slate is opened.
  local start_title="Untitled — Volmar"
  [ "$1" = 1 ] || start_title="● Untitled — Volmar"
  for _ in $(seq 300); do
    title=$(window title || true)
    [ "$title" = "$start_title" ] && break
    kill -0 "$pid" 2>/dev/null || fail "volmar ended before its page named the window"
    sleep 0.1
  done
  [ "$title" = "$start_title" ] || fail "window title is '$title', not '$start_title'"
  grep -q '^volmar: title Volmar$' "$exec_dir/volmar.log" || fail "the window did not start as 'Volmar'"
  grep -q '^volmar: bridge list_projects' "$exec_dir/volmar.log" || fail "no list_projects call reached the host"
  # The workspace started in its order (its start-up is what names the window) without a page error.
  local startup
  startup=$(sed -n 's/.*CONSOLE LOG \(Quib .*\)$/\1/p' "$exec_dir/volmar.log")
  [ "$startup" = "$(printf 'Quib - Initializing (modular)...\nQuib Slates initialized\nQuib - Modular initialization complete')" ] ||
    fail "the workspace start-up logged: $startup"
  ! grep -q 'CONSOLE [A-Z]* ERROR' "$exec_dir/volmar.log" || fail "the page reported an error"
  [ -d "$exec_dir/Graphes" ] || fail "no Graphes directory beside the executable"
  [ "$(window min-size)" = "1024x700" ] || fail "minimum size is $(window min-size), not 1024x700"
  for _ in $(seq 50); do grep -q '^volmar: launch' "$exec_dir/volmar.log" && break; sleep 0.1; done
  grep -q "^volmar: launch $1\$" "$exec_dir/volmar.log" ||
    fail "local storage did not count launch $1: $(grep '^volmar: launch' "$exec_dir/volmar.log")"

  if [ "$1" = 1 ]; then
    mkdir -p test-artifacts
    import -window root test-artifacts/desktop-smoke.png
    window resize 1024 700
    sleep 1
    import -window root -crop 1024x700+0+0 test-artifacts/desktop-smoke-1024x700.png
    # Unsaved work: the first card opens its slate, whose name field is first in the tab order
    # (its text selected on the way in, so the slate is renamed "x").
    window click 560 120
    wait_for_title "UL — Volmar"
    sleep 0.5
    import -window root -crop 1024x700+0+0 test-artifacts/desktop-slate-1024x700.png
    window resize 1440 900
    sleep 1
    import -window root test-artifacts/desktop-slate.png
    window keys Tab x Tab
    wait_for_title "● x — Volmar"
    check_second_start
    close_answering Return
    for _ in $(seq 50); do grep -q '^volmar: close answered no$' "$exec_dir/volmar.log" && break; sleep 0.1; done
    grep -q '^volmar: close answered no$' "$exec_dir/volmar.log" || fail "no answer to the close question"
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "the window closed although the question was answered no"
    check_preview
  fi
  # The slate's unsaved work came back with the restart, so closing asks again: yes this time.
  close_answering Tab Return
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    fail "volmar still running 10 s after its window was closed and the question answered yes"
  fi
  wait "$pid" || fail "volmar exited with status $? after its window was closed"
}

# The page's confirm() as the window's own dialog: titled "Volmar", whose default answer is the
# safe one, so Return (like Escape) makes the page hear "no". Screenshot of the dialog (a long
# text in monospace that scrolls) kept.
check_dialog() {
  "$exec_dir/volmar_dialog_check" >"$exec_dir/dialog.log" 2>&1 &
  local pid=$! title=""
  for _ in $(seq 200); do
    title=$(/usr/bin/python3 scripts/x11_window.py volmar-dialog-check dialog || true)
    [ -n "$title" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ "$title" = "Volmar" ] || { kill "$pid" 2>/dev/null; fail "the page's confirm showed as '$title', not as a dialog titled 'Volmar'"; }
  sleep 0.5
  mkdir -p test-artifacts
  import -window root test-artifacts/desktop-confirm.png
  /usr/bin/python3 scripts/x11_window.py volmar-dialog-check enter || fail "could not answer the dialog"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  wait "$pid" || fail "Return in the confirm did not answer 'no': $(cat "$exec_dir/dialog.log")"
}

# Waits for a title ending in the text: a slate restored from an earlier launch keeps the dot.
title_ends() { # text
  local title=""
  for _ in $(seq 100); do
    title=$(window title || true)
    [[ "$title" == *"$1" ]] && return
    sleep 0.1
  done
  fail "window title is '$title', not one ending in '$1'"
}

# A new user's first minutes in the window: the Plasma example opened from the panel into an
# empty slate moves in the live preview, and a changed value changes the picture. Points are for
# the window at 1440x900. Screenshots of the playing example and of the changed one kept.
check_example() {
  [ -e "$exec_dir/volmar-preview" ] || return 0
  VOLMAR_TRACE=1 "$exec_dir/volmar" >"$exec_dir/volmar.log" 2>&1 &
  local pid=$! title=""
  for _ in $(seq 300); do
    title=$(window title || true)
    [[ "$title" == *"— Volmar" ]] && break
    sleep 0.1
  done
  [[ "$title" == *"— Volmar" ]] || fail "the window never named itself: '$title'"
  window resize 1440 900
  sleep 1
  window click 327 134 # slate 2's indicator
  title_ends "UR — Volmar"
  window click 112 316 # EXAMPLES
  sleep 0.5
  window click 233 622 # Plasma
  for _ in $(seq 100); do grep -q 'CONSOLE .*Example "Plasma" opened' "$exec_dir/volmar.log" && break; sleep 0.1; done
  title_ends "Plasma — Volmar"
  # The task graph at 100 % with the task at (420, 380) of the world: open it.
  window click 1200 300
  window keys Home
  sleep 0.5
  window click 942 582 1 2
  preview_calls() { grep -c '^volmar: bridge preview_shader' "$exec_dir/volmar.log" || true; }
  for _ in $(seq 200); do [ "$(preview_calls)" -ge 3 ] && break; sleep 0.1; done
  [ "$(preview_calls)" -ge 3 ] || fail "the plasma example asked for no moving preview"
  local crop=200x150+1130+580
  import -window root -crop $crop "$exec_dir/frame-a.png"
  local seen
  seen=$(preview_calls)
  for _ in $(seq 200); do [ "$(preview_calls)" -gt "$((seen + 2))" ] && break; sleep 0.1; done
  import -window root test-artifacts/desktop-plasma.png
  import -window root -crop $crop "$exec_dir/frame-b.png"
  [ "$(compare -metric AE "$exec_dir/frame-a.png" "$exec_dir/frame-b.png" null: 2>&1 || true)" != 0 ] ||
    fail "the plasma preview did not move"
  # Paused, then the Zoom constant (at (60, 330), its value box 120 to the right, 55 down) set to 3.
  window click 1263 525
  window keys Home
  sleep 1
  import -window root -crop $crop "$exec_dir/paused.png"
  seen=$(preview_calls)
  window click 612 527
  sleep 0.5
  window keys 3 Return
  for _ in $(seq 200); do [ "$(preview_calls)" -gt "$seen" ] && break; sleep 0.1; done
  sleep 1
  import -window root test-artifacts/desktop-plasma-changed.png
  import -window root -crop $crop "$exec_dir/changed.png"
  [ "$(compare -metric AE "$exec_dir/paused.png" "$exec_dir/changed.png" null: 2>&1 || true)" != 0 ] ||
    fail "a changed value did not change the plasma preview"
  ! grep -q 'CONSOLE [A-Z]* ERROR' "$exec_dir/volmar.log" || fail "the page reported an error"
  window close || fail "could not find the window to close it"
  sleep 1
  window keys Tab Return
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "volmar still running after closing without saving"; }
  wait "$pid" || fail "volmar exited with status $? after the example check"
}

run_once 1
run_once 2
check_example
check_dialog
echo "desktop smoke: 2 passed, 0 failed"
