#!/usr/bin/env bash
# Checks the folder layers of src/ (ARCHITECTURE.md, "Layers"). Fails when
#  - a file includes a header from a folder on a higher layer, or from another
#    folder of its own layer along an edge not listed below (every
#    screens/<name>/ is a folder of its own, so a screen uses another screen's
#    files only through a listed hand-off), or when the includes between
#    folders form a cycle;
#  - a controller, or any file of a folder on the services layer or below,
#    includes a widget header: a header of Qt's widget modules, or one of ours
#    that includes one;
#  - a widget file of the kit or the screens (one that includes a widget
#    header, controllers aside) awaits work or constructs a service: both are
#    its controller's;
#  - a folder adds its files to the other library than its layer's: the
#    services and everything below them go to loomvale_core, which links no
#    Qt Widgets, the rest to loomvale_widgets.
# Needs bash, coreutils and Qt's qtpaths6 (which tells where the widget
# modules' headers are).
set -euo pipefail
cd "$(dirname "$0")/.."

# The layer of every folder, lowest first. A folder missing here fails the
# check until it is given its place; every screens/<name>/ is on the screens
# layer.
declare -A layer=(
  [platform]=0
  [model]=1 [geo]=1
  [media]=2
  [google]=3 [invites]=3 [sources]=3 [search]=3 [send]=3 [scanning]=3 [account]=3 [gates]=3 [tour_import]=3
  [kit]=4
  [map]=4     # the map widget and its tiles, beside the kit whose colours and fonts it draws with
  [preview]=4 # the picture and video previews several screens show
  [screens]=5
  [app]=6
)
services_layer=3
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
  ["map kit"]=1             # the map draws its overlays and credit in the brand's colours and fonts
  ["preview kit"]=1         # the preview draws in the brand's colours, fonts, spinner and close button
  # The hand-offs between screens.
  ["screens/archive_search screens/upload"]=1   # the send step opens the upload screen with the prepared items
  ["screens/archive screens/event_editor"]=1    # the event sheets show an event's dates as the editor words them
  ["screens/archive screens/safety"]=1          # the detail page reports an archive through the report sheet
  ["screens/archive screens/social"]=1          # and tags friends through the friend picker
  ["screens/create screens/social"]=1           # the create sheet tags friends through the friend picker
  ["screens/create screens/upload"]=1           # the join sheet asks for the photo credit with the upload screen's card
  ["screens/event_editor screens/create"]=1     # the editor saves a new group archive through the create sheet's services
  ["screens/event_editor screens/social"]=1     # and tags friends through the friend picker
  ["screens/home screens/archive"]=1            # the home pane shows an archive's detail page in place of its list
  ["screens/multi_race screens/scanning"]=1     # the several-races results show their partial matches with the scanning card
  ["screens/multi_race screens/upload"]=1       # the several-races screens hand their matches to the upload screen
  ["screens/social screens/safety"]=1           # the friends screen blocks and reports through the safety sheets
)
# Files that may break the widget rules for now, "file" and why.
declare -A widget_exceptions=(
  [src/screens/archive_search/mac_send_bar.cpp]=1 # awaits the send and builds its scanner; both belong to a controller
  [src/screens/upload/credit_profile_card.cpp]=1  # builds its own credit store; it belongs to the card's host
)

# One line per include: "file header kind", the file below src/, kind q for
# "our own" headers and a for <outside> ones.
includes=$(grep -rHE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' src |
  sed -E 's#^src/([^:]*):[[:space:]]*\#[[:space:]]*include[[:space:]]*(["<])([^">]*)[">].*#\1 \3 \2#; s# "$# q#; s# <$# a#')

# A widget header is one of Qt's widget modules' headers, or one of ours that
# includes a widget header.
qt_headers=$(qtpaths6 --query QT_INSTALL_HEADERS)
qt_widget_headers=$(for module in QtWidgets QtMultimediaWidgets QtOpenGLWidgets; do
  echo "$module"
  if [ -d "$qt_headers/$module" ]; then ls "$qt_headers/$module"; fi
done)
# The classes of the services, whose objects the screens are given.
service_folders=$(for folder in "${!layer[@]}"; do
  if [ "${layer[$folder]}" -eq "$services_layer" ] && [ -d "src/$folder" ]; then echo "src/$folder"; fi
done)
# shellcheck disable=SC2086 # one folder a word
service_classes=$(grep -rhoE --include='*.h' '^class [A-Z][A-Za-z0-9_]*( final)?( :| \{|$)' $service_folders |
  awk '{ print $2 }' | sort -u)

lines() { local -n table=$1; local key; for key in "${!table[@]}"; do echo "$key ${table[$key]}"; done; }

# Prints the edges between folders, "edge from to", and the faults found.
findings=$(awk -v layer_list="$(lines layer)" \
  -v same_layer_list="$(lines same_layer)" -v exception_list="$(lines widget_exceptions)" \
  -v qt_widget_headers="$qt_widget_headers" -v service_classes="$service_classes" \
  -v services_layer="$services_layer" -v cmake_lists="$(ls src/*/CMakeLists.txt src/screens/*/CMakeLists.txt)" '
  function pairs(text, table,   n, line, i, word) {
    n = split(text, line, "\n")
    for (i = 1; i <= n; i++) if (split(line[i], word, " ") >= 2) table[word[1]] = word[2]
  }
  function words(text, set,   n, line, i) { n = split(text, line, "\n"); for (i = 1; i <= n; i++) if (line[i] != "") set[line[i]] = 1 }
  function edge_listed(text,   n, line, i, word) {
    n = split(text, line, "\n")
    for (i = 1; i <= n; i++) if (split(line[i], word, " ") >= 2) listed[word[1] " " word[2]] = 1
  }
  # The folder of a path below src/: its first part, or screens/<name>.
  function folder_of(path,   part, n, f) {
    n = split(path, part, "/"); if (n < 2) return ""
    f = part[1]; if (f == "screens" && n > 2) f = f "/" part[2]
    return f
  }
  function layer_of(f) { if (f ~ /^screens\//) f = "screens"; return (f in layers) ? layers[f] + 0 : -1 }
  function is_controller(file) { return file ~ /_controller\.(h|cpp)$/ }
  function widget_include(file, i,   h, top) {
    h = header[file, i]
    if (kind[file, i] == "q") return (h in widget)
    top = h; sub(/\/.*/, "", top)
    return (h in qt_widget) || (top in qt_widget)
  }
  function fault(text) { print "fault " text }
  BEGIN {
    pairs(layer_list, layers); pairs(exception_list, excepted)
    edge_listed(same_layer_list); words(qt_widget_headers, qt_widget); words(service_classes, service)
  }
  { files[$1] = 1; count[$1]++; header[$1, count[$1]] = $2; kind[$1, count[$1]] = $3 }
  END {
    # Folders: every include of another folder goes down, or along a listed edge.
    for (file in files) for (i = 1; i <= count[file]; i++) {
      if (kind[file, i] != "q" || header[file, i] !~ /\//) continue
      from = folder_of(file); to = folder_of(header[file, i])
      if (from == "" || from == to) continue   # src/main.cpp sits above every layer
      print "edge", from, to
      if (layer_of(from) < 0 || layer_of(to) < 0)
        fault(sprintf("src/%s: folder %s has no layer in scripts/check_layers.sh", file, layer_of(from) < 0 ? from : to))
      else if (layer_of(from) < layer_of(to))
        fault(sprintf("src/%s: %s/ includes %s/, which is on a higher layer", file, from, to))
      else if (layer_of(from) == layer_of(to) && !((from " " to) in listed))
        fault(sprintf("src/%s: %s/ includes %s/ on its own layer, an edge not listed in scripts/check_layers.sh", file, from, to))
    }

    # Our widget headers: the set grows until no header joins it.
    do {
      grew = 0
      for (file in files) if (file ~ /\.h$/ && !(file in widget))
        for (i = 1; i <= count[file]; i++) if (widget_include(file, i)) { widget[file] = 1; grew = 1; break }
    } while (grew)
    for (file in files) {
      if (("src/" file) in excepted) continue
      f = folder_of(file); l = layer_of(f)
      own = file; sub(/\.cpp$/, ".h", own)
      uses_widgets = (own in widget)
      for (i = 1; i <= count[file]; i++) if (header[file, i] != own && widget_include(file, i)) {
        uses_widgets = 1
        if (is_controller(file) || (l >= 0 && l <= services_layer))
          fault(sprintf("src/%s: %s includes the widget header %s", file,
                        is_controller(file) ? "a controller" : "a file of " f "/", header[file, i]))
      }
      # A widget of the kit or the screens neither awaits nor builds a service.
      if (!uses_widgets || is_controller(file) || l <= services_layer || l > layers["screens"]) continue
      line_number = 0
      while ((getline text < ("src/" file)) > 0) {
        line_number++
        sub(/\/\/.*/, "", text)
        if (text ~ /(^|[^A-Za-z0-9_])co_await([^A-Za-z0-9_]|$)/)
          fault(sprintf("src/%s:%d: a widget awaits work; its controller should", file, line_number))
        rest = text
        while (match(rest, /(make_unique<|make_shared<|new )[A-Z][A-Za-z0-9_]*/)) {
          name = substr(rest, RSTART, RLENGTH); sub(/^(make_unique<|make_shared<|new )/, "", name)
          if (name in service)
            fault(sprintf("src/%s:%d: a widget constructs the service %s; its host should give it", file, line_number, name))
          rest = substr(rest, RSTART + RLENGTH)
        }
      }
      close("src/" file)
    }
    for (file in excepted) if (!(substr(file, 5) in files))
      fault(file " is gone: give its new path in the widget exceptions of scripts/check_layers.sh, or take it out")

    # Libraries: each folder adds its files to its layer'"'"'s library.
    n = split(cmake_lists, list, "\n")
    for (i = 1; i <= n; i++) {
      f = list[i]; sub(/^src\//, "", f); sub(/\/CMakeLists.txt$/, "", f)
      if (f == "screens") continue
      f = folder_of(f "/CMakeLists.txt"); l = layer_of(f)
      if (l < 0) { fault(sprintf("%s: folder %s has no layer in scripts/check_layers.sh", list[i], f)); continue }
      library = l <= services_layer ? "loomvale_core" : "loomvale_widgets"
      while ((getline text < list[i]) > 0)
        if (match(text, /target_sources\([a-z_]+/) && substr(text, RSTART + 15, RLENGTH - 15) != library)
          fault(sprintf("%s: the files of %s/ belong in %s", list[i], f, library))
      close(list[i])
    }
  }' <<<"$includes")

failed=0
if grep -q '^fault ' <<<"$findings"; then
  sed -n 's/^fault //p' <<<"$findings" | sort >&2
  failed=1
fi
edges=$(sed -n 's/^edge //p' <<<"$findings" | sort -u)
# tsort names the folders of any cycle and exits non-zero.
if ! tsort <<<"$edges" >/dev/null; then
  echo "the includes between folders form a cycle (named above)" >&2
  failed=1
fi

if [ "$failed" -ne 0 ]; then
  echo "layer check failed" >&2
  exit 1
fi
echo "layers: ok ($(wc -l <<<"$edges") folder edges, all downward or listed; no widget in a controller or service)"
