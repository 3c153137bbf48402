#!/usr/bin/env bash
# One entry point for people and CI.
#   tools/run.sh game [--profile NAME] [args]
#                             install packages, build the game, the play server and the art, start
#                             the local play server (unless one already answers, or QZ_PLAYSERVER=0
#                             asks for another server), wait until it answers, start the game (a
#                             window when a display exists), and stop the play server when the game
#                             ends. A profile is a player of its own on this machine: its own
#                             writable folder (settings, saved password, updates) and UDP port,
#                             and its window takes a half of the screen of its own
#   tools/run.sh server [args] build and run the play server alone (--help lists its options)
#   tools/run.sh test         install packages, build, run every test: the normal build, then the
#                             AddressSanitizer + UndefinedBehaviorSanitizer build with the fuzz targets,
#                             then the ThreadSanitizer run below
#   tools/run.sh test-fast    only the normal build's tests
#   tools/run.sh tsan         the ThreadSanitizer build (build-tsan) of the tests whose code runs
#                             the network threads (net, shell, login, the play server), and those tests
#   tools/run.sh bench        build and run the benchmarks
#   tools/run.sh soak [seconds]
#                             the soak's long form: eight headless clients in one room against the
#                             play server through a lossy UDP relay, 600 seconds of battle unless
#                             given (CI runs 120 of it as the ctest labelled "soak")
#   tools/run.sh economy [seconds]
#                             the economy soak's long form: scripted players trading against the
#                             play server program, killed halfway, 300 seconds of requests unless
#                             given (CI runs 12 of it as the ctest "soak_economy")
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
    -DQZ_SANITIZE=ON -DQZ_FUZZ=ON -DQZ_BENCH=OFF -DQZ_FUZZ_SECONDS="${QZ_FUZZ_SECONDS:-5}" >/dev/null
  cmake --build build-asan -j "$jobs"
}

# The tests whose code runs the network threads beside the main thread (the play server's
# update port answers on threads of its own).
tsan_tests="test_net test_shell test_login test_playserver"
build_tsan() {
  CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQZ_TSAN=ON -DQZ_BENCH=OFF >/dev/null
  cmake --build build-tsan -j "$jobs" --target $tsan_tests
}

run_tsan() {
  build_tsan
  export TSAN_OPTIONS="halt_on_error=1"
  for t in $tsan_tests; do ./build-tsan/tests/"$t"; done
}

headless_env() {
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
}

# The play server's account port (the sample update list names it); it answers once it is up.
playserver_port="${QZ_PLAYSERVER_PORT:-7100}"
playserver=./build/playserver/qandorix_playserver
playserver_data="${QZ_PLAYSERVER_DATA:-${HOME:-/tmp}/.local/share/qandorix/playserver}"

answers() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Only what `game` and `server` run: the game, the play server and the art, not the tests and
# benchmarks. Its output goes to standard error, so `server --help` prints the help alone.
build_game() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$jobs" --target qandorix qandorix_playserver art >&2
}

# `--profile NAME`: the writable folder and UDP port of that profile for the game, and its name
# (the window's title and place).
use_profile() {
  case "$1" in
    ""|*[!A-Za-z0-9_-]*)
      echo "--profile wants a name of letters, digits, '-' and '_'" >&2
      exit 2
      ;;
  esac
  export QZ_PROFILE="$1"
  export QZ_WRITABLE_PATH="${XDG_DATA_HOME:-${HOME:-/tmp}/.local/share}/qandorix/profiles/$1/"
  # Any free port, so two profiles on one machine never fight over the default one.
  export QZ_UDP_PORT="${QZ_UDP_PORT:-0}"
  local port="$QZ_UDP_PORT"
  if [ "$port" = 0 ]; then port="any free one"; fi
  echo "profile $1: writable folder $QZ_WRITABLE_PATH, UDP port $port" >&2
}

case "$what" in
  game)
    args=()
    while [ $# -gt 0 ]; do
      if [ "$1" = --profile ]; then
        use_profile "${2:-}"
        shift 2
      else
        args+=("$1")
        shift
      fi
    done
    set -- ${args[@]+"${args[@]}"}
    build_game
    server_pid=""
    if [ "${QZ_PLAYSERVER:-1}" != 0 ] && ! answers "$playserver_port"; then
      "$playserver" --data "$playserver_data" --bundle Resources --account-port "$playserver_port" &
      server_pid=$!
      trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true' EXIT
      for _ in $(seq 100); do
        answers "$playserver_port" && break
        kill -0 "$server_pid" 2>/dev/null || { echo "the play server did not start" >&2; exit 1; }
        sleep 0.1
      done
      answers "$playserver_port" || { echo "the play server does not answer on port $playserver_port" >&2; exit 1; }
    fi
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then set -- --headless "$@"; fi
    status=0
    ./build/proj.linux/qandorix "$@" || status=$?
    exit "$status"
    ;;
  server)
    build_game
    for arg in "$@"; do
      # The server's own help, its defaults included; nothing is started.
      if [ "$arg" = --help ] || [ "$arg" = -h ]; then exec "$playserver" --help; fi
    done
    exec "$playserver" --data "$playserver_data" --bundle Resources "$@"
    ;;
  test|test-fast)
    headless_env
    build_normal
    (cd build && ctest --output-on-failure -j "$jobs")
    if [ "$what" = test ]; then
      build_sanitize
      export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
      (cd build-asan && ctest --output-on-failure -j "$jobs")
      unset ASAN_OPTIONS UBSAN_OPTIONS
      run_tsan
    fi
    ;;
  tsan)
    headless_env
    run_tsan
    ;;
  bench)
    headless_env
    build_normal
    ./build/bench/bench "$@"
    ;;
  soak)
    headless_env
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j "$jobs" --target test_soak soak_client
    QZ_SOAK_SECONDS="${1:-600}" ./build/tests/test_soak
    ;;
  economy)
    headless_env
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j "$jobs" --target test_economy qandorix_playserver
    QZ_ECONOMY_SECONDS="${1:-300}" ./build/tests/test_economy
    ;;
  *)
    echo "usage: tools/run.sh game|server|test|test-fast|tsan|bench|soak|economy" >&2
    exit 2
    ;;
esac
