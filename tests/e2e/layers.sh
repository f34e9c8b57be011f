#!/usr/bin/env bash
# The folders include one another only downwards, as README's table of
# layers says: the windowless folders never reach the window folders, and no
# folder reaches one above it. Arguments: the quillon program (unused) and
# the source folder.
set -euo pipefail
src=$2
declare -A may=(
  [core]="core"
  [model]="core model"
  [labels]="core model labels"
  [history]="core history"
  [service]="core service"
  [job]="core model labels history service job"
  [scanreader]="scanreader"
  [scan]="core model labels history service job scanreader scan"
  [cli]="core model labels history service job scanreader scan cli"
  [print]="core model labels history service job scanreader scan print"
  [panels]="core model labels history service job scanreader scan print panels"
  [app]="core model labels history service job scanreader scan print panels app"
)
bad=0
for folder in "${!may[@]}"; do
  while IFS=: read -r file included; do
    case " ${may[$folder]} " in
      *" $included "*) ;;
      *) echo "$file includes $included/, which $folder/ may not"; bad=1 ;;
    esac
  done < <(cd "$src" && grep -oE '#include "[a-z]+/' "$folder"/*.h "$folder"/*.cpp 2>/dev/null |
           sed -E 's/#include "([a-z]+)\/$/\1/')
done
[ $bad = 0 ] && echo "ok: every folder includes only the folders below it"
exit $bad
