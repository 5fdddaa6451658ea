#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: once in the normal build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer; then each libFuzzer target for
# FUZZ_SECONDS (30) seconds. SKIP_SANITIZE=1 and SKIP_FUZZ=1 leave those parts out.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc)

"$root/scripts/setup.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

if [ "${SKIP_SANITIZE:-0}" != 1 ]; then
  "$root/scripts/setup.sh" "$root/build-asan" -DPAPERDOLL_SANITIZE=ON -DPAPERDOLL_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
  (cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1:alloc_dealloc_mismatch=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")
fi

if [ "${SKIP_FUZZ:-0}" != 1 ]; then
  SETUP_TARGETS=fuzz "$root/scripts/setup.sh" "$root/build-fuzz" -DPAPERDOLL_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DPAPERDOLL_WERROR=OFF -DPAPERDOLL_BENCHMARKS=OFF
  "$root/scripts/fuzz.sh" "$root/build-fuzz" "${FUZZ_SECONDS:-30}"
fi
