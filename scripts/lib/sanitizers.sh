# The instrumented build and the sanitizers' settings for a run of its
# programs (sourced by scripts/test-sanitized and scripts/fuzz).

sanitized_build_dir=build-sanitize

# clang with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's
# coverage; each fuzz target's run among the tests lasts $1 seconds.
build_sanitized() {
  install_packages clang-14 libclang-rt-14-dev
  BUILD_DIR=$sanitized_build_dir scripts/build --all -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOGARIX_LTO=OFF -DLOGARIX_STATIC=OFF -DLOGARIX_BENCH=OFF \
    -DLOGARIX_FUZZ=ON -DLOGARIX_FUZZ_SECONDS="$1"
}

# Reports go to files in the folder given, so that none is lost where a test
# keeps a program's standard error to itself. The program routes its own
# fatal signals (a fault ends it through the crash screen, or kills it
# after the terminal is given back): the sanitizers' handlers for them stay
# out, so that those ends are the ones users see. The checks of memory and
# of undefined behaviour, and the leak check at exit, stay on.
sanitizer_environment() {
  local reports
  reports=$(realpath -m "$1")  # programs that a test starts elsewhere write there too
  rm -rf "$reports"
  mkdir -p "$reports"
  local common="log_path=$reports/report:exitcode=86:print_stacktrace=1"
  export ASAN_OPTIONS="$common:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:detect_leaks=1"
  export UBSAN_OPTIONS="$common"
}

# The tests of the window, whose SDL loads the GL driver of the display and
# unloads it again: what the driver keeps to the end the leak check finds
# but can no longer name, so those tests run with the other checks only.
sanitized_window_tests='^Window\.'
without_leak_check() {
  ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" "$@"
}

# Prints every report written; fails when there is one.
show_sanitizer_reports() {
  local reports=$1 reported=0 f
  for f in "$reports"/report.*; do
    [ -e "$f" ] || continue
    reported=1
    echo "== sanitizer report $f" >&2
    cat "$f" >&2
  done
  ((reported == 0))
}
