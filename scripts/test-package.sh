#!/usr/bin/env bash
# The Debian package: builds it, checks it with lintian (errors fail, warnings are printed),
# desktop-file-validate and appstreamcli, then unpacks it (dpkg-deb -x, nothing installed) and
# starts the unpacked volmar-serve as a user who cannot write its folder, as an installed copy
# runs: a project saved through the bridge must land in that user's data folder (XDG_DATA_HOME,
# else ~/.local/share) and be listed and loaded back, with nothing written beside the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/package-deb.sh
version=$(bash scripts/version.sh)
package=$PWD/build/dist/volmar_${version}_$(dpkg --print-architecture).deb

fail() {
  echo "test-package: FAILED: $*"
  [ -f "${log:-}" ] && { echo "--- volmar-serve's output:"; cat "$log"; }
  exit 1
}

work=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

echo "test-package: lintian"
lintian_status=0
lintian --fail-on error --display-info "$package" >"$work/lintian" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors"
dpkg-deb -x "$package" "$work/root"
entry=$work/root/usr/share/applications/com.nerath.Volmar.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate"
# The menu entry must own the window: StartupWMClass is the X11 instance name the desktop smoke
# finds the window by, and the icon one the package installs.
grep -qx 'StartupWMClass=volmar' "$entry" || fail "the desktop entry's StartupWMClass is not volmar"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$work/root/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "no icon named $icon"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/com.nerath.Volmar.metainfo.xml" ||
  fail "appstreamcli validate"

# An installed copy's folder belongs to root. Run as root, the test runs the program as nobody;
# run as a user, it takes the write permission off the unpacked folder.
programs=$work/root/usr/lib/volmar
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  owner=nobody:nogroup
else
  as_user=()
  owner=""
  chmod a-w "$programs"
fi

# Calls a bridge command of the running server; prints the answer's JSON.
bridge() { # command args-json
  node -e '
    const [address, command, args] = process.argv.slice(1);
    const url = new URL(address);
    fetch(new URL(`/bridge/${command}`, url), {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Volmar-Token": url.hash.slice(7) },
      body: args,
    }).then(async (answer) => console.log(await answer.text()));
  ' "$address" "$1" "$2"
}

# Each case: the environment the user runs with, and where the projects must go.
check_data_folder() { # name env-assignment expected-projects-folder
  local home=$work/home-$1
  mkdir -p "$home"
  [ -n "$owner" ] && chown "$owner" "$home"
  log=$work/serve-$1.log
  : >"$work/address-$1"
  env -i PATH=/usr/bin:/bin HOME="$home" VOLMAR_TRACE=1 $2 \
    "${as_user[@]}" "$programs/volmar-serve" >"$work/address-$1" 2>"$log" &
  server=$!
  # The address is read once its line is whole; the limit only keeps a hang from lasting.
  local give_up=$((SECONDS + 300))
  until [ "$(wc -l <"$work/address-$1")" -ge 1 ]; do
    kill -0 "$server" 2>/dev/null || fail "$1: volmar-serve ended before printing its address"
    [ "$SECONDS" -lt "$give_up" ] || fail "$1: volmar-serve printed no address in 300 s"
    sleep 0.1
  done
  address=$(head -n 1 "$work/address-$1")

  grep -qxF "volmar-serve: projects in $3 (the user's data folder: the program's folder cannot be written)" "$log" ||
    fail "$1: the trace does not name $3 as the user's data folder"
  local saved listed loaded
  saved=$(bridge save_project '{"projectData":{"name":"Café 2","nodes":"[]","connections":"[]","variables":"[]","subgraphs":"[]"}}')
  [ "$saved" = "{\"ok\":true,\"value\":\"$3/Café 2\"}" ] || fail "$1: save answered $saved"
  [ -f "$3/Café 2/project.json" ] || fail "$1: no project file in $3"
  listed=$(bridge list_projects '{}')
  [ "$listed" = '{"ok":true,"value":["Café 2"]}' ] || fail "$1: list answered $listed"
  loaded=$(bridge load_project '{"projectName":"Café 2"}')
  case "$loaded" in '{"ok":true,"value":{"name":"Café 2",'*) ;; *) fail "$1: load answered $loaded" ;; esac
  [ ! -e "$programs/Graphes" ] || fail "$1: Graphes was made beside the program"
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=""
  echo "test-package: $1: projects kept in $3"
}

check_data_folder home "" "$work/home-home/.local/share/volmar/Graphes"
check_data_folder xdg "XDG_DATA_HOME=$work/home-xdg/data" "$work/home-xdg/data/volmar/Graphes"
echo "test-package: passed"
