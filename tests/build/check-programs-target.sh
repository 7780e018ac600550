#!/usr/bin/env bash
# check-programs-target.sh <ninja> <build folder> <source folder>
# Reads ninja's plan of the `programs` target (what scripts/run builds) and of `all`, without
# building anything, and fails when the plan holds a test, benchmark, fuzz target or the
# simulated cards, lacks one of the programs or the staging of the program folder, or leaves out
# anything else a full build makes (a new program, tool or staged folder belongs in it too).
set -euo pipefail
ninja=$1 build=$2 source=$3

# The files and targets of a plan, relative to the build or source folder; system headers, the
# rules' names and the folders' phony `all` targets are left out.
plan() {
  "$ninja" -C "$build" -t graph "$1" | sed -n 's/.*label="\([^"]*\)".*/\1/p' |
    sed -e "s#^$build/##" -e "s#^$source/##" -e 's#^cmake_object_order_depends_target_##' |
    grep -v -e '^/' -e '^[A-Z_]*__' -e '^phony$' -e '^CUSTOM_COMMAND$' -e '^all$' -e '/all$' | sort -u
}
programs=$(plan programs)
everything=$(plan all)

# Paths and target names of the tests, benchmarks, fuzz targets and simulated cards.
left_out='^(tests|bench|fuzz|tools/cardsim)/|^(test_|bench_|fuzz_|vx_allocation_counter|cardsim)'
status=0
if stray=$(grep -E "$left_out" <<<"$programs"); then
  echo "programs builds what only the tests need:"
  sed 's/^/  /' <<<"$stray" | head -20
  status=1
fi
for needed in bin/Vexalo bin/libQuendoDll.so bin/liboffice.so bin/SelectionGuide tools/filetypes/vexalo_filetypes \
  resources/program_folder resources/example_stage resources/preset_stage; do
  if ! grep -qx "$needed" <<<"$programs"; then
    echo "programs lacks $needed"
    status=1
  fi
done
if missing=$(comm -23 <(echo "$everything") <(echo "$programs") | grep -v -E "$left_out"); then
  echo "a full build makes what programs leaves out:"
  sed 's/^/  /' <<<"$missing" | head -20
  status=1
fi
[ "$status" -eq 0 ] && echo "programs: $(wc -l <<<"$programs") files and targets, no test, benchmark or fuzz target"
exit "$status"
