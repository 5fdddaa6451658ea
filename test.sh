#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: once in the normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the tests that use threads under
# ThreadSanitizer; then each libFuzzer target for FUZZ_SECONDS (30) seconds.
# SKIP_SANITIZE=1 skips both sanitizer passes, SKIP_TSAN=1 only the last; SKIP_FUZZ=1
# leaves the fuzzing out.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc)

"$root/scripts/setup.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

if [ "${SKIP_SANITIZE:-0}" != 1 ]; then
  "$root/scripts/setup.sh" "$root/build-asan" -DPAPERDOLL_SANITIZE=ON -DPAPERDOLL_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
  (cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1:alloc_dealloc_mismatch=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")
fi

if [ "${SKIP_SANITIZE:-0}" != 1 ] && [ "${SKIP_TSAN:-0}" != 1 ]; then
  # Only the binaries whose code runs on more than one thread: the SDK stand-in's worker,
  # the loopback HTTP servers, picture decoding and the renderer's pool, the file writer (and the
  # canvas capture that hands it pictures), the sound device's opener, the log.
  tsan_tests="engine_tests platform_render_tests platform_audio_tests http_tests platform_android_test sdk_test files_tests ui_tests"
  SETUP_TARGETS="$tsan_tests" "$root/scripts/setup.sh" "$root/build-tsan" -DPAPERDOLL_TSAN=ON -DPAPERDOLL_BENCHMARKS=OFF
  (cd "$root/build-tsan" && TSAN_OPTIONS=halt_on_error=1 \
    ctest --output-on-failure -j "$jobs" -L "^(${tsan_tests// /|})\$")
fi

if [ "${SKIP_FUZZ:-0}" != 1 ]; then
  SETUP_TARGETS=fuzz "$root/scripts/setup.sh" "$root/build-fuzz" -DPAPERDOLL_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DPAPERDOLL_WERROR=OFF -DPAPERDOLL_BENCHMARKS=OFF
  "$root/scripts/fuzz.sh" "$root/build-fuzz" "${FUZZ_SECONDS:-30}"
fi
