# The parts of a test run, side by side (sourced by scripts/test).
# shellcheck shell=bash
#
#   parts_begin LOG_DIR    before the first part: logs go to LOG_DIR/NAME.log
#   part NAME COUNTER [--after NAME[,NAME...]] COMMAND...
#                          runs COMMAND as part NAME, at once, or once the
#                          parts it comes after have ended
#   parts_wait             waits for every part; each one's line as it ends
#   parts_summary NAME...  the summary, one line per part in that order, and
#                          the total; its exit status is 0 when all passed
#
# COUNTER says how the part's runner reports its tests: ctest ("N% tests
# passed, F tests failed out of T"), node ("# pass N", "# fail N") or none
# (a check that counts no tests: its exit status alone). A part that passed
# gets one line as it ends; one that failed gets its log printed whole,
# then its line. A part runs after the ones it needs whether they passed or
# not, so that every part's result is known. Each part runs in a process
# group of its own, with its standard input from /dev/null and TMPDIR in a
# scratch folder: a run stopped early (Ctrl+C, SIGTERM, its output closed)
# stops every process of every part, removes that folder with whatever the
# parts left in it, and exits with 128 plus the signal's number.

set -m # a process group per background part, which a stop ends whole

declare -A part_counter=() part_of_pid=() part_line=() part_after=() part_command=() part_ended=()
part_waiting=()
parts_logs=
parts_scratch=
parts_passed=0
parts_failed=0
parts_status=0

parts_begin() {
  parts_logs=$1
  rm -rf "$parts_logs"
  mkdir -p "$parts_logs" || exit 2
  parts_scratch=$(mktemp -d) || exit 2
  # The host tests run some of their runs as another user, in folders
  # under TMPDIR: it is open to all, as /tmp is.
  chmod 755 "$parts_scratch"
  mkdir -m 1777 "$parts_scratch/tmp"
  trap 'parts_stop 2' INT
  trap 'parts_stop 15' TERM
  trap 'parts_stop 1' HUP
  trap 'parts_stop 13' PIPE
  trap 'rm -rf "$parts_scratch"' EXIT
}

part() {
  local name=$1 counter=$2
  shift 2
  part_counter[$name]=$counter
  part_after[$name]=
  if [ "${1-}" = --after ]; then
    part_after[$name]=${2//,/ }
    shift 2
  fi
  part_command[$name]=$(printf '%q ' "$@")
  part_waiting+=("$name")
  parts_start
}

# Starts each waiting part whose parts before it have all ended.
parts_start() {
  local name before ready still=()
  for name in "${part_waiting[@]}"; do
    ready=1
    for before in ${part_after[$name]}; do [ -n "${part_ended[$before]-}" ] || ready=0; done
    if [ "$ready" -eq 0 ]; then
      still+=("$name")
      continue
    fi
    (
      start=$SECONDS
      eval "TMPDIR=\$parts_scratch/tmp ${part_command[$name]}" </dev/null >"$parts_logs/$name.log" 2>&1
      rc=$?
      echo $((SECONDS - start)) >"$parts_scratch/$name.took"
      # last, and whole: the part has ended
      echo $rc >"$parts_scratch/$name.rc.new" && mv "$parts_scratch/$name.rc.new" "$parts_scratch/$name.rc"
    ) &
    part_of_pid[$!]=$name
  done
  part_waiting=("${still[@]}")
}

# The parts are counted as their .rc files show up: wait -n returns when
# one of them ends (or a trap has run), and 127 once no part is left to
# wait for, when every one still counted as running has ended. A part that
# waits for one that was never declared is counted as failed.
parts_wait() {
  local pid name none
  while [ ${#part_of_pid[@]} -gt 0 ]; do
    wait -n
    none=$?
    for pid in "${!part_of_pid[@]}"; do
      name=${part_of_pid[$pid]}
      if [ -f "$parts_scratch/$name.rc" ] || [ "$none" -eq 127 ]; then
        unset "part_of_pid[$pid]"
        part_ended[$name]=1
        parts_count "$name"
      fi
    done
    parts_start
  done
  for name in "${part_waiting[@]}"; do parts_count "$name"; done
  part_waiting=()
}

# parts_count NAME: the line of a part that has ended, with its tests
# counted from its log; a failed part's log first, whole.
parts_count() {
  local name=$1 counter=${part_counter[$1]} log="$parts_logs/$1.log"
  local rc took passed=0 failed=0 verdict=ok
  rc=$(cat "$parts_scratch/$name.rc" 2>/dev/null || echo 1)
  took=$(cat "$parts_scratch/$name.took" 2>/dev/null || echo 0)
  case $counter in
    ctest)
      read -r passed failed < <(awk '/tests passed, [0-9]+ tests? failed out of/ {
        f += $4; t += $NF } END { print t - f, f + 0 }' "$log") ;;
    node)
      read -r passed failed < <(awk '/^# pass / { p += $3 } /^# fail / { f += $3 }
        END { print p + 0, f + 0 }' "$log") ;;
  esac
  parts_passed=$((parts_passed + passed))
  parts_failed=$((parts_failed + failed))
  if [ "$rc" -ne 0 ] || [ "$failed" -ne 0 ]; then
    verdict=FAILED
    parts_status=1
  fi
  local line
  line=$(printf '%-10s %-6s %4d passed, %d failed  %4ds  %s' "$name" "$verdict" "$passed" "$failed" "$took" "$log")
  if [ "$verdict" != ok ]; then
    echo "=== $name: $log"
    cat "$log"
    while IFS= read -r failure; do line+=$'\n'"    $failure"; done < <(parts_failures "$counter" "$log")
  fi
  part_line[$name]=$line
  # Where SIGPIPE was ignored before this shell started, its trap cannot
  # catch it: the failed write says that the output is closed.
  printf '%s\n' "$line" || parts_stop 13
}

# parts_failures COUNTER LOG: the failing tests named in LOG, one a line
# with the file it is in where the runner says (node's "not ok" and the
# "location:" under it; ctest's list after "The following tests FAILED:"),
# at most 10.
parts_failures() {
  case $1 in
    ctest)
      awk '/The following tests FAILED:/ { on = 1; next }
        on && /^[ \t]+[0-9]+ - / { sub(/^[ \t]+[0-9]+ - /, ""); print; next }
        on { on = 0 }' "$2" ;;
    node)
      awk -v root="$PWD/" '
        function flush() { if (name != "") print name (file != "" ? " (" file ")" : ""); name = ""; file = "" }
        /^ *not ok [0-9]+ - / { flush(); name = $0; sub(/^ *not ok [0-9]+ - /, "", name); next }
        name != "" && /^ *location: / { file = $0; sub(/^ *location: .?/, "", file); sub(/(:[0-9]+)*.?$/, "", file)
          if (index(file, root) == 1) file = substr(file, length(root) + 1); flush() }
        END { flush() }' "$2" ;;
  esac | head -n 10
}

parts_summary() {
  echo
  echo "=== summary"
  local name
  for name in "$@"; do printf '%s\n' "${part_line[$name]}"; done
  echo "total: $parts_passed passed, $parts_failed failed  ${SECONDS}s"
  return "$parts_status"
}

# parts_stop SIGNAL: every part's process group is sent SIGTERM, and
# SIGKILL after 10 s for what is left of it; then the scratch folder goes.
parts_stop() {
  trap '' INT TERM HUP PIPE
  set +m # no word on each part that the stop ends
  local pid waited=0
  for pid in "${!part_of_pid[@]}"; do kill -TERM -- "-$pid" 2>/dev/null; done
  for pid in "${!part_of_pid[@]}"; do
    while kill -0 -- "-$pid" 2>/dev/null && [ $waited -lt 100 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
    kill -KILL -- "-$pid" 2>/dev/null
  done
  wait
  rm -rf "$parts_scratch"
  exit $((128 + $1))
}
