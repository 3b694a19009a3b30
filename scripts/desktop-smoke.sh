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
  mkdir -p "$exec_dir"
  bin="${VOLMAR_BIN_DIR:-$PWD/build/release/bin}"
  cp "$bin/volmar" "$bin/volmar_dialog_check" "$exec_dir/"
  # The live preview's worker is found beside the executable (absent from builds without Vulkan).
  if [ -e "$bin/volmar-preview" ]; then cp "$bin/volmar-preview" "$exec_dir/"; fi
  # A session bus of its own: a second start finds the first through it, and no Volmar already
  # running on the machine's own session catches this one's starts.
  bash scripts/xvfb.sh "$work" dbus-run-session -- bash "$0" --in-display "$exec_dir"
  exit
fi

exec_dir=$2
log=$exec_dir/volmar.log
preview_crop=200x150+1130+580
# Whatever a failed check left running ends with the smoke.
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
window() { /usr/bin/python3 scripts/x11_window.py volmar "$@"; }
fail() {
  echo "desktop smoke: FAILED: $*"
  echo "--- volmar's output:"
  cat "$log" || true
  exit 1
}

# Waits until the command succeeds. Each step waits for what it needs (a trace line, a title, a
# window, a process gone), never for a time, so a loaded machine only makes the smoke slower; the
# limit only keeps a hang from lasting. A condition may set `seen` to show what it last found.
wait_for() { # what command...
  waiting_for=$1
  shift
  seen=""
  local give_up=$((SECONDS + 300))
  until "$@"; do
    [ "$SECONDS" -lt "$give_up" ] || fail "gave up after 300 s waiting for $waiting_for${seen:+ (last seen: $seen)}"
    sleep 0.1
  done
}

# Conditions.
lines() { grep -c -- "$1" "$log" || true; }     # pattern
logged() { [ "$(lines "$1")" -ge "${2:-1}" ]; } # pattern [count]
running() { kill -0 "$1" 2>/dev/null; }
gone() { ! running "$1"; }
alive_and() { # pid command...
  running "$1" || fail "the program ended while the smoke waited for $waiting_for"
  shift
  "$@"
}
title_is() { seen=$(window title || true) && [ "$seen" = "$1" ]; }
title_ends() { seen=$(window title || true) && [[ "$seen" == *"$1" ]]; }
preview_calls() { lines '^volmar: bridge preview_shader'; }
preview_worker_runs() { pgrep -P "$1" -x volmar-preview >/dev/null; } # pid
previews_asked() { [ "$(preview_calls)" -ge "$1" ]; } # count
dialog_shown() { seen=$(/usr/bin/python3 scripts/x11_window.py volmar-dialog-check dialog || true) && [ -n "$seen" ]; }
# Whether the plasma preview's part of the screen (the window at 1440x900), kept in the second
# file, differs from the first.
preview_differs() { # earlier now
  import -window root -crop "$preview_crop" "$exec_dir/$2"
  [ "$(compare -metric AE "$exec_dir/$1" "$exec_dir/$2" null: 2>&1 || true)" != 0 ]
}

# Input, as a user's hand gives it; each waits until the page says (under VOLMAR_TRACE) that it
# has handled the input and drawn the frame after it.
handled() { lines "CONSOLE .*Handled $1\$"; }          # input
handled_at_least() { [ "$(handled "$1")" -ge "$2" ]; } # input count
click() { # x y [button [count]]
  local before
  before=$(handled mouseup)
  window click "$@" || fail "could not find the window to click in"
  wait_for "the page to handle the click at $1, $2" handled_at_least mouseup $((before + ${4:-1}))
}
press() { # key...
  local before
  before=$(handled keyup)
  window keys "$@" || fail "could not find the window to type in"
  wait_for "the page to handle the keys $*" handled_at_least keyup $((before + $#))
}
resize() { # width height
  [ "$(window size)" != "$1x$2" ] || return 0
  local before
  before=$(handled "resize $1x$2")
  window resize "$1" "$2" || fail "could not find the window to resize"
  wait_for "the page drawn at $1x$2" handled_at_least "resize $1x$2" $((before + 1))
}

# Asks the window to close over unsaved work and answers the page's question with keys.
close_answering() { # question keys... (Return: no, the default; Tab Return: "Close without saving")
  local question="CONSOLE .*Asked: $1\$" asked questions
  shift
  asked=$(lines '^volmar: close asked$')
  questions=$(lines "$question")
  window close || fail "could not find the window to close it"
  wait_for "the close to be asked of the page" logged '^volmar: close asked$' $((asked + 1))
  # The question is in the page, its safe answer focused, once it is logged.
  wait_for "the page's question before closing over unsaved work" logged "$question" $((questions + 1))
  window keys "$@"
}

# The live preview in the window: a GPU task added from the task graph's search menu and opened
# shows the preview panel, whose request reaches the host, which starts its preview worker.
# Screenshot of the open task with its panel kept. Points are for the window at 1440x900.
check_preview() {
  [ -e "$exec_dir/volmar-preview" ] || return 0
  click 922 346 3
  press g p u space t a s k
  press Return
  click 1012 406 1 2
  wait_for "a preview asked of the host" logged '^volmar: bridge preview_shader'
  wait_for "a preview worker beside the window" preview_worker_runs "$pid"
  import -window root test-artifacts/desktop-preview.png
  ! grep -q 'CONSOLE [A-Z]* ERROR' "$log" || fail "the page reported an error"
}

# A second start while the window is open hands over to it (one autosave, one window): it
# ends at once, the first brings its window to the front and keeps its unsaved work.
check_second_start() {
  local status=0
  VOLMAR_TRACE=1 timeout 300 "$exec_dir/volmar" >"$exec_dir/second.log" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "a second start ended with status $status: $(cat "$exec_dir/second.log")"
  grep -q '^volmar: already running; its window is brought to the front$' "$exec_dir/second.log" ||
    fail "a second start did not hand over to the first: $(cat "$exec_dir/second.log")"
  ! grep -q '^volmar: step view-created' "$exec_dir/second.log" || fail "a second start built a web view"
  wait_for "the running window brought to the front" logged '^volmar: window brought to the front$'
  wait_for "the title '● x — Volmar'" title_is "● x — Volmar"
}

# Starts volmar, waits until the page has named the window, checks it, closes it.
run_once() { # launch-number
  VOLMAR_TRACE=1 "$exec_dir/volmar" >"$log" 2>&1 &
  local pid=$!
  # The second launch brings the first one's unsaved work back, which the title's dot shows
  # before any slate is opened.
  local start_title="Untitled — Volmar"
  [ "$1" = 1 ] || start_title="● Untitled — Volmar"
  wait_for "the page to name the window '$start_title'" alive_and "$pid" title_is "$start_title"
  grep -q '^volmar: title Volmar$' "$log" || fail "the window did not start as 'Volmar'"
  # The page names the window before it logs the end of its start-up and before its first bridge
  # call has reached the host.
  wait_for "the workspace's start-up" logged 'CONSOLE LOG Quib - Modular initialization complete$'
  wait_for "a list_projects call to reach the host" logged '^volmar: bridge list_projects'
  # The workspace started in its order (its start-up is what names the window) without a page error.
  local startup
  startup=$(sed -n 's/.*CONSOLE LOG \(Quib .*\)$/\1/p' "$log")
  [ "$startup" = "$(printf 'Quib - Initializing (modular)...\nQuib Slates initialized\nQuib - Modular initialization complete')" ] ||
    fail "the workspace start-up logged: $startup"
  ! grep -q 'CONSOLE [A-Z]* ERROR' "$log" || fail "the page reported an error"
  wait_for "a Graphes directory beside the executable" test -d "$exec_dir/Graphes"
  [ "$(window min-size)" = "1024x700" ] || fail "minimum size is $(window min-size), not 1024x700"
  wait_for "local storage to count the launch" logged '^volmar: launch'
  grep -q "^volmar: launch $1\$" "$log" ||
    fail "local storage did not count launch $1: $(grep '^volmar: launch' "$log")"

  if [ "$1" = 1 ]; then
    mkdir -p test-artifacts
    import -window root test-artifacts/desktop-smoke.png
    resize 1024 700
    import -window root -crop 1024x700+0+0 test-artifacts/desktop-smoke-1024x700.png
    # Unsaved work: the first card opens its slate, whose name field is first in the tab order
    # (its text selected on the way in, so the slate is renamed "x").
    click 560 120
    wait_for "the title 'UL — Volmar'" title_is "UL — Volmar"
    import -window root -crop 1024x700+0+0 test-artifacts/desktop-slate-1024x700.png
    resize 1440 900
    import -window root test-artifacts/desktop-slate.png
    press Tab x Tab
    wait_for "the title '● x — Volmar'" title_is "● x — Volmar"
    check_second_start
    close_answering '"x" has unsaved changes.' Return
    wait_for "the answer to the close question" logged '^volmar: close answered '
    grep -q '^volmar: close answered no$' "$log" || fail "the close question was not answered no"
    # The window is used on below: closing it now would fail those steps too.
    running "$pid" || fail "the window closed although the question was answered no"
    check_preview
  fi
  # The slate's unsaved work came back with the restart, so closing asks again: yes this time.
  close_answering '"x" has unsaved changes.' Tab Return
  wait_for "volmar to end once its window was closed and the question answered yes" gone "$pid"
  wait "$pid" || fail "volmar exited with status $? after its window was closed"
}

# The page's confirm() as the window's own dialog: titled "Volmar", whose default answer is the
# safe one, so Return (like Escape) makes the page hear "no". Screenshot of the dialog (a long
# text in monospace that scrolls) kept.
check_dialog() {
  "$exec_dir/volmar_dialog_check" >"$exec_dir/dialog.log" 2>&1 &
  local pid=$!
  wait_for "the page's confirm to show as a dialog" alive_and "$pid" dialog_shown
  [ "$seen" = "Volmar" ] || fail "the page's confirm showed as '$seen', not as a dialog titled 'Volmar'"
  mkdir -p test-artifacts
  import -window root test-artifacts/desktop-confirm.png
  /usr/bin/python3 scripts/x11_window.py volmar-dialog-check enter || fail "could not answer the dialog"
  wait_for "the dialog check to end once answered" gone "$pid"
  wait "$pid" || fail "Return in the confirm did not answer 'no': $(cat "$exec_dir/dialog.log")"
}

# A new user's first minutes in the window: the Plasma example opened from the panel into an
# empty slate moves in the live preview, and a changed value changes the picture. Points are for
# the window at 1440x900. Screenshots of the playing example and of the changed one kept.
check_example() {
  [ -e "$exec_dir/volmar-preview" ] || return 0
  VOLMAR_TRACE=1 "$exec_dir/volmar" >"$log" 2>&1 &
  local pid=$!
  wait_for "the page to name the window" alive_and "$pid" title_ends "— Volmar"
  resize 1440 900
  click 327 134 # slate 2's indicator
  wait_for "a title ending in 'UR — Volmar'" title_ends "UR — Volmar"
  click 112 316 # EXAMPLES
  click 233 622 # Plasma
  wait_for "a title ending in 'Plasma — Volmar'" title_ends "Plasma — Volmar"
  # The task graph at 100 % with the task at (420, 380) of the world: open it.
  click 1200 300
  press Home
  click 942 582 1 2
  wait_for "the plasma example to ask for a moving preview" previews_asked 3
  import -window root -crop "$preview_crop" "$exec_dir/frame-a.png"
  wait_for "the plasma preview to move" preview_differs frame-a.png frame-b.png
  import -window root test-artifacts/desktop-plasma.png
  # Paused, then the Zoom constant (at (60, 330), its value box 120 to the right, 55 down) set to 3.
  click 1263 525
  press Home
  import -window root -crop "$preview_crop" "$exec_dir/paused.png"
  local seen_calls
  seen_calls=$(preview_calls)
  click 612 527
  press 3 Return
  wait_for "a preview of the changed value" previews_asked $((seen_calls + 1))
  wait_for "a changed value to change the plasma preview" preview_differs paused.png changed.png
  import -window root test-artifacts/desktop-plasma-changed.png
  ! grep -q 'CONSOLE [A-Z]* ERROR' "$log" || fail "the page reported an error"
  close_answering '.* unsaved changes.' Tab Return
  wait_for "volmar to end after closing without saving" gone "$pid"
  wait "$pid" || fail "volmar exited with status $? after the example check"
}

run_once 1
run_once 2
check_example
check_dialog
echo "desktop smoke: 2 passed, 0 failed"
