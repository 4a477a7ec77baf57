# Sourced by scripts/test, scripts/test-tsan and scripts/fuzz: each stage's wall time is printed when
# it ends and kept in $VARNELO_STAGE_LOG (set by the outermost script), whose table the outermost
# script prints at its end, also when a stage fails, so every log shows where the time went.
if [ -z "${VARNELO_STAGE_LOG:-}" ]; then
  VARNELO_STAGE_LOG="$(mktemp /tmp/varnelo-stages.XXXXXXXX)"
  export VARNELO_STAGE_LOG
  varnelo_stage_owner=1
else
  varnelo_stage_owner=0
fi
varnelo_run_started=$SECONDS
varnelo_stage_name=""
varnelo_stage_started=$SECONDS

begin_stage() {
  end_stage
  varnelo_stage_name="$1"
  varnelo_stage_started=$SECONDS
  # The disk's free space at each stage: a disk shared with other work can fill during a run, and
  # a full disk fails tests (and cuts the log short) without any fault of the code's.
  echo "==== $varnelo_stage_name ($(df -P -BG . | awk 'NR == 2 { print $4 }') free on this disk)"
}

end_stage() {
  if [ -n "$varnelo_stage_name" ]; then
    local took=$((SECONDS - varnelo_stage_started))
    printf '%s\t%s\n' "$varnelo_stage_name" "$took" >>"$VARNELO_STAGE_LOG"
    echo "==== $varnelo_stage_name: ${took} s"
    varnelo_stage_name=""
  fi
}

# For the EXIT trap: ends the running stage and, in the outermost script, prints the table.
finish_stages() {
  end_stage
  if [ "$varnelo_stage_owner" = 1 ]; then
    echo "Stage times (wall clock, seconds):"
    awk -F '\t' '{ printf "  %-44s %6d\n", $1, $2 }' "$VARNELO_STAGE_LOG"
    printf '  %-44s %6d\n' "total" "$((SECONDS - varnelo_run_started))"
    rm -f "$VARNELO_STAGE_LOG"
  fi
}
