#!/usr/bin/env bash
# The README's run command: installs what is missing, builds, and opens the
# program. Unless a real backend is configured (LOOMVALE_DATABASE_URL), it first
# starts the local stand-in cloud with a small demo seed and points the program
# at it; the stand-in's state is kept under $XDG_DATA_HOME/loomvale-devcloud.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release
bin=build/release

if [ -z "${LOOMVALE_DATABASE_URL:-}" ]; then
  data="${XDG_DATA_HOME:-$HOME/.local/share}/loomvale-devcloud"
  mkdir -p "$data"
  log=$(mktemp)
  "$bin/tools/devcloud/loomvale-devcloud" --port "${LOOMVALE_DEVCLOUD_PORT:-0}" --data "$data" \
    --seed tools/devcloud/demo_seed.json >"$log" 2>&1 &
  cloud=$!
  trap 'kill "$cloud" 2>/dev/null; rm -f "$log"' EXIT
  for _ in $(seq 50); do
    base=$(sed -n 's/^loomvale-devcloud listening on //p' "$log")
    [ -n "$base" ] && break
    kill -0 "$cloud" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "$base" ] || { echo "The stand-in cloud did not start." >&2; exit 1; }
  echo "Using the local stand-in cloud at $base (demo account: demo@loomvale.test)"
  export LOOMVALE_DATABASE_URL="$base"
  export LOOMVALE_FUNCTIONS_URL="$base/functions"
  export LOOMVALE_GOOGLE_ACCOUNTS_URL="$base"
  export LOOMVALE_GOOGLE_OAUTH2_URL="$base"
  export LOOMVALE_GOOGLE_APIS_URL="$base"
  export LOOMVALE_NOMINATIM_URL="$base/nominatim"
  export LOOMVALE_OAUTH_CLIENT_ID="${LOOMVALE_OAUTH_CLIENT_ID:-loomvale-desktop-dev}"
fi

"$bin/src/loomvale" "$@"
