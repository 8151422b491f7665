#!/usr/bin/env bash
# Checks the folder layers of src/ (ARCHITECTURE.md, "Layers"): fails when a
# file includes a header from a folder on a higher layer, from another folder
# of its own layer along an edge not listed below, or when the includes
# between folders form a cycle. Needs only bash and coreutils.
set -euo pipefail
cd "$(dirname "$0")/.."

# The layer of every folder, lowest first. A folder missing here fails the
# check until it is given its place.
declare -A layer=(
  [platform]=0
  [model]=1
  [geo]=1 # map coordinates and the projection, pure maths the map widget and the screens' rules share
  [media]=2
  [google]=3 [send]=3 [invites]=3 [sources]=3 [search]=3 [scanning]=3 [account]=3 [gates]=3 [tour_import]=3
  [kit]=4
  [map]=4 # the map widget and its tiles, beside the kit whose colours and fonts it draws with
  [preview]=4 # the picture and video preview several screens share, drawn with the kit
  [screens]=5 [archive_search]=5 [multi_race]=5
  [app]=6
)
# The only includes allowed between two folders of one layer, "from to".
declare -A same_layer=(
  ["search sources"]=1 # the search lists and reads folders through the sources
  ["account gates"]=1   # friend requests and notices are filtered by the block list
  ["account invites"]=1 # the account's cloud refresh restores owned archives from the shared invite listing
  ["scanning search"]=1 # the scanner tests library items with the show matcher
  ["scanning sources"]=1 # and reads the library through its index
  ["send google"]=1     # the send pipeline reaches Drive through its facade, passes and names
  ["send gates"]=1      # bans and seats decide before a send; the ledgers are keyed by the gate's key rule
  ["send invites"]=1    # a run reads the destinations' current folders and the owners' notes
  ["send account"]=1    # a run records telemetry and the account's upload counts
  ["send search"]=1     # the chosen matches come from the search; the 2048 px copy is made beside it
  ["send sources"]=1    # the chosen files are read through the folders and drives they lie in
  ["tour_import invites"]=1 # the tour import places its venues through the place search
  ["archive_search screens"]=1 # the send step opens the upload screen with the prepared items
  ["map kit"]=1             # the map draws its overlays and credit in the brand's colours and fonts
  ["preview kit"]=1         # the preview draws in the brand's colours, fonts, spinner and close button
  ["multi_race screens"]=1  # the several-races screens are built from the other screens' parts
  ["multi_race archive_search"]=1 # their results reuse the archive screen's tile grid
)

# One line per include of another folder's header: "from to file".
# screens/multi_race/ and screens/archive_search/ count as folders of their
# own: they sit beside the other screens, whose parts they use.
edges=$(grep -rEo --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/([a-z_]+/)?' src |
  awk -F: '{
    n = split($1, path, "/"); if (n < 3) next   # src/main.cpp sits above every layer
    from = path[2]; if (from == "screens" && (path[3] == "multi_race" || path[3] == "archive_search")) from = path[3]
    to = $2; sub(/^[^"]*"/, "", to); sub(/\/$/, "", to)
    if (to == "screens/multi_race" || to == "screens/archive_search") sub(/^screens\//, "", to); else sub(/\/.*$/, "", to)
    if (from != to) print from, to, $1
  }' | sort -u)

failed=0
while read -r from to file; do
  [ -n "$from" ] || continue
  for folder in "$from" "$to"; do
    if [ -z "${layer[$folder]+set}" ]; then
      echo "$file: folder $folder has no layer in scripts/check_layers.sh" >&2
      failed=1
      continue 2
    fi
  done
  if [ "${layer[$from]}" -lt "${layer[$to]}" ]; then
    echo "$file: $from/ includes $to/, which is on a higher layer" >&2
    failed=1
  elif [ "${layer[$from]}" -eq "${layer[$to]}" ] && [ -z "${same_layer["$from $to"]+set}" ]; then
    echo "$file: $from/ includes $to/ on its own layer, an edge not listed in scripts/check_layers.sh" >&2
    failed=1
  fi
done <<<"$edges"

# tsort names the folders of any cycle and exits non-zero.
if ! awk 'NF { print $1, $2 }' <<<"$edges" | sort -u | tsort >/dev/null; then
  echo "the includes between folders form a cycle (named above)" >&2
  failed=1
fi

if [ "$failed" -ne 0 ]; then
  echo "layer check failed" >&2
  exit 1
fi
echo "layers: ok ($(awk 'NF { print $1, $2 }' <<<"$edges" | sort -u | wc -l) folder edges, all downward or listed)"
