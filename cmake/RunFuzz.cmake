# One reproducible fuzz run, for CTest:
#   cmake -DFUZZER=<exe> -DSCRATCH=<dir> -DSEEDS=<dir;dir...> -DRUNS=<n> -DSEED=<n>
#         [-DTWICE=1] [-DDICT=<file>] -P RunFuzz.cmake
# The scratch corpus is emptied and filled with the seed files first, so every run of the same
# commit starts from the same inputs and, with a fixed seed and a fixed number of inputs, does
# the same work; the seed folders in the source tree are only read. Inputs that fail are kept
# in <scratch>.artifacts/. With TWICE the run is made twice and must end with the same
# coverage and corpus both times.
foreach(var FUZZER SCRATCH RUNS SEED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunFuzz.cmake: ${var} is not set")
  endif()
endforeach()

# What else would change from run to run: Qt's hash seed, and the operands the compare tracing
# feeds to the mutator (addresses among them, which differ between runs even with address
# randomisation turned off): compare tracing is off in these runs; scripts/fuzz keeps it.
set(ENV{QT_HASH_SEED} 0)
execute_process(COMMAND uname -m OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND setarch ${arch} -R true RESULT_VARIABLE no_setarch OUTPUT_QUIET ERROR_QUIET)
if(no_setarch EQUAL 0)
  set(launcher setarch ${arch} -R)
else()
  set(launcher)
endif()
set(cmp_option -use_cmp=0)
set(dict_option)
if(DEFINED DICT)
  set(dict_option "-dict=${DICT}")
endif()

function(run_once scratch out_stats)
  file(REMOVE_RECURSE "${scratch}" "${scratch}.artifacts")
  file(MAKE_DIRECTORY "${scratch}" "${scratch}.artifacts")
  foreach(dir IN LISTS SEEDS)
    file(GLOB seeds LIST_DIRECTORIES false "${dir}/*")
    get_filename_component(from "${dir}" NAME)
    foreach(seed IN LISTS seeds)
      get_filename_component(base "${seed}" NAME)
      configure_file("${seed}" "${scratch}/${from}-${base}" COPYONLY)
    endforeach()
  endforeach()
  execute_process(
    COMMAND ${launcher} "${FUZZER}" -seed=${SEED} -runs=${RUNS} -reload=0 ${cmp_option} ${dict_option} -rss_limit_mb=2048
            -timeout=60 "-artifact_prefix=${scratch}.artifacts/" "${scratch}"
    RESULT_VARIABLE rc ERROR_VARIABLE log)
  message("${log}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${rc}); the failing input is in ${scratch}.artifacts/")
  endif()
  # "#<runs> DONE cov: .. ft: .. corp: ../..b lim: .." without the speed and memory figures.
  string(REGEX MATCH "#[0-9]+[ \t]+DONE[^\n]*lim: [0-9]+" stats "${log}")
  set(${out_stats} "${stats}" PARENT_SCOPE)
endfunction()

run_once("${SCRATCH}" first)
if(TWICE)
  run_once("${SCRATCH}.again" second)
  if(first STREQUAL "" OR NOT first STREQUAL second)
    message(FATAL_ERROR "two runs of the same inputs differ:\n  ${first}\n  ${second}")
  endif()
  message("both runs: ${first}")
endif()
