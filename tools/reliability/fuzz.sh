#!/usr/bin/env bash
# Runs each fuzz target for a while and says how many inputs it ran and what it found.
#
#     tools/reliability/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 600, all three)
#
# Builds the targets first (the clang preset with HR_FUZZ, in build/fuzz). The growing corpus
# stays in build/fuzz/corpus/TARGET; a crash or a hang is written to build/fuzz/findings/TARGET/:
# keep it (renamed to say what it is) in tests/fuzz/regressions/TARGET/ with its fix.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scene_file template_file scenario_script)

if [ ! -f build/fuzz/CMakeCache.txt ]; then
  cmake --preset clang -B build/fuzz -DHR_FUZZ=ON -DHR_BUILD_TESTS=OFF -DHR_BUILD_BENCH=OFF >/dev/null
fi
cmake --build build/fuzz -j 3 $(printf -- '--target fuzz_%s ' "${targets[@]}") >/dev/null

for target in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$target
  findings=build/fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  log=build/fuzz/$target.log
  status=0
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
    build/fuzz/tests/fuzz/fuzz_$target "$corpus" build/fuzz/tests/fuzz/seeds/$target \
      tests/fuzz/regressions/$target -max_total_time="$seconds" -max_len=32768 -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  found=$(find "$findings" -type f | wc -l)
  echo "$target: $runs executions in ${seconds} s, exit $status, $found finding(s) in $findings"
done
