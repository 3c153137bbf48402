#!/usr/bin/env bash
# One entry point for people and CI.
#   tools/run.sh game [args]  install packages, build, start the game (a window when a display exists)
#   tools/run.sh test         install packages, build, run every test: the normal build, then the
#                             AddressSanitizer + UndefinedBehaviorSanitizer build with the fuzz targets
#   tools/run.sh test-fast    only the normal build's tests
#   tools/run.sh bench        build and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."
what="${1:-test}"
shift || true
jobs="${QZ_JOBS:-$(nproc)}"

bash tools/install-deps.sh

build_normal() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$jobs"
}

build_sanitize() {
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQZ_SANITIZE=ON -DQZ_FUZZ=ON -DQZ_BENCH=OFF >/dev/null
  cmake --build build-asan -j "$jobs"
}

headless_env() {
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
}

case "$what" in
  game)
    build_normal
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then set -- --headless "$@"; fi
    exec ./build/proj.linux/qandorix "$@"
    ;;
  test|test-fast)
    headless_env
    build_normal
    (cd build && ctest --output-on-failure -j "$jobs")
    if [ "$what" = test ]; then
      build_sanitize
      export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
      (cd build-asan && ctest --output-on-failure -j "$jobs")
    fi
    ;;
  bench)
    headless_env
    build_normal
    ./build/bench/bench "$@"
    ;;
  *)
    echo "usage: tools/run.sh game|test|test-fast|bench" >&2
    exit 2
    ;;
esac
