#!/bin/sh
# Fails when a source includes a header of a layer above its own. The layers,
# bottom to top: platform, settings, format, bulletin, finish, run; main.cpp
# stands above them all. A layer may include its own headers and those of
# the layers below it.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top/src"

rank() {
  case $1 in
    platform) echo 0 ;;
    settings) echo 1 ;;
    format) echo 2 ;;
    bulletin) echo 3 ;;
    finish) echo 4 ;;
    run) echo 5 ;;
    *) echo 99 ;;
  esac
}

status=0
for file in */*.h */*.cpp main.cpp; do
  [ -f "$file" ] || continue
  case $file in
    main.cpp) own=6 ;;
    *) own=$(rank "${file%%/*}") ;;
  esac
  if [ "$own" -eq 99 ]; then
    echo "check-layers: $file is in a folder that is no layer" >&2
    status=1
    continue
  fi
  # Every quoted include names its folder: "layer/header.h".
  for included in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file"); do
    folder=${included%%/*}
    if [ "$folder" = "$included" ]; then
      echo "check-layers: $file includes \"$included\" without its folder" >&2
      status=1
      continue
    fi
    theirs=$(rank "$folder")
    if [ "$theirs" -gt "$own" ]; then
      echo "check-layers: $file includes $included, a header of a layer above its own" >&2
      status=1
    fi
  done
done
[ "$status" -eq 0 ] && echo "check-layers: every include runs downward or within its layer"
exit "$status"
