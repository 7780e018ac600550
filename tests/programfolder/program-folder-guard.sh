#!/usr/bin/env bash
# program-folder-guard.sh record|compare <program folder> <record file>
# The staged program folder is the operator's: their parameter file, settings, projects and
# contents live there, and no test may change it. `record` writes down every entry of the folder
# (files by their SHA-256, links by their target, folders by name) before the tests; `compare`
# takes the same list after them and fails, naming each entry that was changed, added or removed.
set -euo pipefail
mode=$1 folder=$2 record=$3

# One line per entry, "<path>\t<what>", in path order. A missing folder has no entries.
entries() {
  [ -d "$folder" ] || return 0
  (
    cd "$folder"
    find . -mindepth 1 -type d -printf '%P\tfolder\n'
    find . -mindepth 1 -type l -printf '%P\tlink %l\n'
    find . -mindepth 1 -type f -printf '%P\0' | xargs -0 -r sha256sum -- | sed -E 's/^\\?([0-9a-f]+)  (.*)$/\2\t\1/'
    find . -mindepth 1 ! -type d ! -type l ! -type f -printf '%P\tother %y\n'
  ) | LC_ALL=C sort
}

case $mode in
record)
  entries >"$record"
  echo "$(wc -l <"$record") entries of $folder recorded"
  ;;
compare)
  if [ ! -f "$record" ]; then
    echo "no record of $folder was taken before the tests ($record)" >&2
    exit 1
  fi
  declare -A before=() after=()
  while IFS=$'\t' read -r path what; do before[$path]=$what; done <"$record"
  while IFS=$'\t' read -r path what; do after[$path]=$what; done < <(entries)
  faults=()
  for path in "${!before[@]}"; do
    if [ -z "${after[$path]+set}" ]; then
      faults+=("removed: $path")
    elif [ "${after[$path]}" != "${before[$path]}" ]; then
      faults+=("changed: $path")
    fi
  done
  for path in "${!after[@]}"; do
    [ -n "${before[$path]+set}" ] || faults+=("added: $path")
  done
  if [ ${#faults[@]} -gt 0 ]; then
    echo "the tests changed ${#faults[@]} entries of the program folder $folder:"
    printf '  %s\n' "${faults[@]}" | LC_ALL=C sort -k2
    exit 1
  fi
  echo "${#after[@]} entries of $folder as they were before the tests"
  ;;
*)
  echo "usage: $0 record|compare <program folder> <record file>" >&2
  exit 2
  ;;
esac
