#!/usr/bin/env bash
# Processor time and wakeups of the game while it waits, against a reference
# build of the game measured side by side in the same run: each binary in its
# own Xvfb, brought to the same state with xdotool, then left alone while
# /proc is read. Prints, for every state, min / median / max over the rounds
# of the whole process and of each of its threads (in the order they start:
# window, program, timer traps, housekeeping).
#
#   tests/window/measure_waits.sh GAME REFERENCE_GAME [ROUNDS] [SECONDS]
#
# Not a test: figures for a person to read. Needs Xvfb and xdotool.
set -euo pipefail
game="$1"
reference="$2"
rounds="${3:-3}"
seconds="${4:-10}"
settle_s=2
key_delay_ms=60
tick=$(getconf CLK_TCK)

# state name, then the keys that lead there from the start (xdotool key names)
states=(
  "intro|"
  "paused_at_intro|Pause"
  "help_before_first_key|space h e l p Return"
  "help_after_first_key|space h e l p Return x"
  "inventory|space i Return"
  "end_of_program_prompt|space q Return"
  "prompt|space"
)

start_x() { # display
  Xvfb ":$1" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  echo $!
  for _ in $(seq 100); do
    DISPLAY=":$1" xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.05
  done
}

window_of() { # display
  for _ in $(seq 100); do
    if w=$(DISPLAY=":$1" xdotool search --onlyvisible --name '^Untitled$' 2>/dev/null | head -1) && [ -n "$w" ]; then
      echo "$w"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# Per thread: "tid cpu_ticks switches", threads in the order they started.
sample() { # pid
  for task in /proc/"$1"/task/*; do
    tid=${task##*/}
    read -r -a f <"$task/stat" || continue
    # Fields after the command name, which has no spaces here: utime is the
    # 14th field, stime the 15th.
    cpu=$((f[13] + f[14]))
    sw=$(awk '/ctxt_switches/ {s += $2} END {print s}' "$task/status")
    echo "$tid $cpu $sw"
  done | sort -n
}

declare -A results # key: "state|binary|what" -> list of values

# Whatever this script started ends with it, also when it is interrupted.
started=()
cleanup() { for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

run_state() { # state keys display_base
  local state="$1" keys="$2" base="$3"
  local -a pids xs
  local i=0
  for binary in "$game" "$reference"; do
    local display=$((base + i))
    xs[i]=$(start_x "$display")
    DISPLAY=":$display" "$binary" >/dev/null 2>&1 &
    pids[i]=$!
    started+=("${xs[i]}" "${pids[i]}")
    local window
    window=$(window_of "$display")
    DISPLAY=":$display" xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
    i=$((i + 1))
  done
  sleep 1 # the intro is drawn
  if [ -n "$keys" ]; then
    i=0
    for _ in "$game" "$reference"; do
      DISPLAY=":$((base + i))" xdotool key --delay "$key_delay_ms" $keys
      i=$((i + 1))
    done
  fi
  sleep "$settle_s"
  local -a before after
  before[0]="$(sample "${pids[0]}")"
  before[1]="$(sample "${pids[1]}")"
  sleep "$seconds"
  after[0]="$(sample "${pids[0]}")"
  after[1]="$(sample "${pids[1]}")"
  for i in 0 1; do
    local name=game
    [ "$i" = 1 ] && name=reference
    # per thread and whole process: CPU % of one core, wakeups (context switches) a second
    local lines
    lines=$(join --nocheck-order <(echo "${before[i]}") <(echo "${after[i]}") |
      awk -v t="$tick" -v s="$seconds" '{cpu = ($4 - $2) * 100 / t / s; sw = ($5 - $3) / s;
        split("window program timer_traps housekeeping", names, " ");
        name = (NR in names) ? names[NR] : "thread" NR;
        printf "%s %.2f %.0f\n", name, cpu, sw; tc += cpu; ts += sw}
        END {printf "process %.2f %.0f\n", tc, ts}')
    while read -r what cpu sw; do
      results["$state|$name|$what cpu"]+="$cpu "
      results["$state|$name|$what wakeups"]+="$sw "
    done <<<"$lines"
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
    kill "${xs[i]}" 2>/dev/null || true
    wait "${xs[i]}" 2>/dev/null || true
  done
}

stats() { # values...
  printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
    printf "%s / %s / %s", v[1], m, v[NR]}'
}

base=$((200 + RANDOM % 300))
for round in $(seq "$rounds"); do
  for entry in "${states[@]}"; do
    run_state "${entry%%|*}" "${entry#*|}" "$base"
    base=$((base + 2))
  done
  echo "round $round done" >&2
done

echo "min / median / max over $rounds rounds of $seconds s; CPU in % of one core, wakeups a second"
for entry in "${states[@]}"; do
  state="${entry%%|*}"
  echo "== $state"
  for key in $(printf '%s\n' "${!results[@]}" | grep "^$state|" | sed "s/^$state|//" | sort -u | tr ' ' '#'); do
    k="${key//#/ }"
    # shellcheck disable=SC2086
    printf '  %-34s %s\n' "$k" "$(stats ${results["$state|$k"]})"
  done
done
