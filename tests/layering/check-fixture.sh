#!/usr/bin/env bash
# The layering check on a tree with planted upward includes: it must fail and name exactly the
# planted files and includes.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$("$here/../../scripts/check-layering" "$here/fixture" 2>&1)
rc=$?
echo "$out"
[ "$rc" -ne 0 ] || { echo "FAIL: the planted includes were not found"; exit 1; }
for want in 'devicelink/Link.cpp:3: includes "hardware/Planted.h"' \
            'hardware/Planted.h:2: includes "app/Window.h"' \
            'tools/cardsim/Sim.cpp:2: includes "devicelink/Link.h"' \
            'playback/render/Page.h:2: includes "playback/send/Sender.h"'; do
  grep -qF "$want" <<<"$out" || { echo "FAIL: not reported: $want"; exit 1; }
done
n=$(grep -c ': includes "' <<<"$out")
[ "$n" -eq 4 ] || { echo "FAIL: $n reports, 4 expected (allowed includes reported?)"; exit 1; }
echo "PASS"
