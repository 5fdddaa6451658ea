#!/usr/bin/env bash
# Runs every libFuzzer target of a build made with -DPAPERDOLL_FUZZ=ON for the given seconds,
# side by side, each from its committed seeds. A crash, leak, time-out or memory blow-up
# fails the run and leaves the input in <build>/fuzz-findings/.
# Usage: scripts/fuzz.sh build-dir [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
seconds=${2:-30}

# target, then its seed folder (empty: none)
targets=(
  "answer_fuzz tests/platform/http/answer_fuzz"
  "cloudsave_fuzz tests/server/cloudsave_fuzz"
  "template_fuzz tests/platform/engine/template_fuzz"
  "atlas_fuzz tests/platform/engine/atlas_fuzz"
  "script_fuzz tests/app/script_fuzz"
  "playerdata_fuzz "
)

findings="$build/fuzz-findings"
rm -rf "$findings" "$build/fuzz-corpus"
mkdir -p "$findings"
pids=()
names=()
for entry in "${targets[@]}"; do
  read -r name seeds <<<"$entry"
  binary=$(find "$build/tests" -type f -name "$name" -perm -u+x | head -n 1)
  if [ -z "$binary" ]; then
    echo "fuzz: $name was not built" >&2
    exit 1
  fi
  corpus="$build/fuzz-corpus/$name"  # new inputs go here, never into the committed seeds
  mkdir -p "$corpus"
  args=("$corpus")
  if [ -n "$seeds" ]; then args+=("$root/$seeds"); fi
  ASAN_OPTIONS=detect_leaks=1 "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/$name-" "${args[@]}" >"$findings/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz: ${names[$i]}: $(grep -o 'Done [0-9]* runs' "$findings/${names[$i]}.log" | tail -n 1)"
  else
    echo "fuzz: ${names[$i]} found a fault:" >&2
    tail -n 60 "$findings/${names[$i]}.log" >&2
    failed=1
  fi
done
exit "$failed"
