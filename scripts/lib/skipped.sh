# Lists the tests of a ctest run that skipped, each with the reason it gave
# (ctest itself names them only): show_skipped BUILD_DIR
show_skipped() {
  local log=$1/Testing/Temporary/LastTest.log
  [ -f "$log" ] || return 0
  awk '/^\[ RUN      \] / {name = $4}
       /: Skipped$/ {reason = 1; next}
       reason && NF {print "  " name ": " $0; reason = 0}' "$log" |
    sort -u | sed '1i Skipped, and why:'
}
