#!/usr/bin/env bash
# The guard on a folder of its own: it passes when nothing changed (a file rewritten with the same
# bytes included), and fails naming each entry that was changed, added or removed, and no other.
set -euo pipefail
guard=$(dirname "$0")/program-folder-guard.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir -p "$bin/Config" "$bin/project" "$bin/Language"
printf 'qn\1' >"$bin/Config/NewConfig.pm"
printf '[CONFIG]\r\nNetName=eth7\r\n' >"$bin/Setting.cfg"
printf 'mine' >"$bin/project/Mine.lpgm"
printf 'texts' >"$bin/Language/english.ini"
ln -s Config "$bin/config"

bash "$guard" record "$bin" "$work/record" >/dev/null
printf '[CONFIG]\r\nNetName=eth7\r\n' >"$bin/Setting.cfg"
if ! out=$(bash "$guard" compare "$bin" "$work/record"); then
  echo "the guard fails on a folder that kept its bytes:"
  echo "$out"
  exit 1
fi

printf 'qn\0' >"$bin/Config/NewConfig.pm"
rm "$bin/project/Mine.lpgm"
mkdir -p "$bin/UserData"
printf 'text' >"$bin/UserData/1.txt"
ln -sfn project "$bin/config"
if out=$(bash "$guard" compare "$bin" "$work/record"); then
  echo "the guard passes on a changed folder:"
  echo "$out"
  exit 1
fi
expected=$'  added: UserData\n  added: UserData/1.txt\n  changed: Config/NewConfig.pm\n  changed: config\n  removed: project/Mine.lpgm'
named=$(grep '^  ' <<<"$out" | LC_ALL=C sort)
if [ "$named" != "$expected" ]; then
  echo "the guard names other entries than the changed ones:"
  echo "$out"
  exit 1
fi
echo "the guard names each changed, added and removed entry"
