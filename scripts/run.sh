#!/usr/bin/env bash
# The README's run command: installs what is missing, builds the program and
# opens it. Given a join link (as the desktop entry passes one, "loomvale
# run.sh loomvale://join/CODE"), it opens the program as last built, or hands
# the link to the running one. Unless a real backend is configured (LOOMVALE_DATABASE_URL in the
# environment, or set when build/release was configured), it first starts the
# local stand-in cloud with a small demo seed and points the program at it; the
# stand-in keeps its state under $XDG_DATA_HOME/loomvale-devcloud.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release
case "${1:-}" in
  loomvale://* | tavrin://*) [ -x "$bin/src/loomvale" ] || { scripts/setup.sh; scripts/build.sh release loomvale loomvale-devcloud; } ;;
  *) scripts/setup.sh; scripts/build.sh release loomvale loomvale-devcloud ;;
esac

# The desktop entry and icon, so the window is named and shown as Loomvale in
# the launcher and the task switcher.
share="${XDG_DATA_HOME:-$HOME/.local/share}"
mkdir -p "$share/applications" "$share/icons/hicolor/scalable/apps"
sed "s|@LOOMVALE_EXEC@|$PWD/scripts/run.sh|" resources/desktop/loomvale.desktop >"$share/applications/loomvale.desktop"
cp resources/desktop/loomvale.svg "$share/icons/hicolor/scalable/apps/loomvale.svg"
# The entry handles loomvale:// and tavrin:// links (xdg-open finds it through this cache).
update-desktop-database "$share/applications"

# Stops the stand-in and the program together on every way out: the window
# closing, Ctrl-C, or an IDE's stop button (SIGTERM).
children=()
stop_children() {
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop_children EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

built_database_url=$(sed -n 's/^LOOMVALE_DATABASE_URL:STRING=//p' "$bin/CMakeCache.txt")
if [ -z "${LOOMVALE_DATABASE_URL:-$built_database_url}" ]; then
  data="${XDG_DATA_HOME:-$HOME/.local/share}/loomvale-devcloud"
  mkdir -p "$data"
  # The demo's administrator, for the stand-in and the program alike.
  export LOOMVALE_ADMIN_EMAILS="${LOOMVALE_ADMIN_EMAILS:-admin@loomvale.test}"
  log=$(mktemp)
  "$bin/tools/devcloud/loomvale-devcloud" --port "${LOOMVALE_DEVCLOUD_PORT:-0}" --data "$data" \
    --seed tools/devcloud/demo_seed.json >"$log" 2>&1 &
  children+=($!)
  base=
  for _ in $(seq 50); do
    base=$(sed -n 's/^loomvale-devcloud listening on //p' "$log")
    [ -n "$base" ] && break
    kill -0 "${children[0]}" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.1
  done
  rm -f "$log"
  [ -n "$base" ] || { echo "The stand-in cloud did not start." >&2; exit 1; }
  echo "Using the local stand-in cloud at $base (demo account: demo@loomvale.test, administrator: $LOOMVALE_ADMIN_EMAILS)"
  export LOOMVALE_DATABASE_URL="$base"
  export LOOMVALE_FUNCTIONS_URL="$base/functions"
  export LOOMVALE_GOOGLE_ACCOUNTS_URL="$base"
  export LOOMVALE_GOOGLE_OAUTH2_URL="$base"
  export LOOMVALE_GOOGLE_APIS_URL="$base"
  export LOOMVALE_UPLOAD_SESSION_ORIGIN="$base"
  export LOOMVALE_NOMINATIM_URL="$base/nominatim"
  export LOOMVALE_MAP_TILES_URL="$base/tiles/{z}/{x}/{y}.png"
  export LOOMVALE_OAUTH_CLIENT_ID="${LOOMVALE_OAUTH_CLIENT_ID:-loomvale-desktop-dev}"
fi

# The program runs in the background so that the traps above can act while
# it is open.
"$bin/src/loomvale" "$@" &
children+=($!)
wait "${children[-1]}"
