#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once plainly, once
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A new build folder is made for Ninja, which compiles the libraries and test
# programs side by side (make builds one target after another); an existing
# one keeps its generator. lld links the programs several times faster than
# the default linker.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
link=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)

echo "== plain build"
# Line tables only (-g1): stack traces keep their lines, the build stays small on
# disk; -O1 optimises the code under test and compiles a third faster than -O2.
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "${link[@]}" >/dev/null
cmake --build build/test -j"$jobs"
(cd build/test && ctest -j"$jobs" --output-on-failure --timeout 600)

echo "== sanitizer build"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1" \
  -DTARVELO_SANITIZE=ON -DTARVELO_BENCH=OFF "${link[@]}" >/dev/null
cmake --build build/sanitize -j"$jobs"
(cd build/sanitize && ctest -j"$jobs" --output-on-failure --timeout 900)
echo "== all tests passed"
