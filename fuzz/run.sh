#!/bin/sh
# Runs one fuzz target for a while: run.sh <target program> <seconds>
# <work folder> <seed folder>... New inputs go to <work folder>/corpus (the
# seed folders are only read); a crash is kept in <work folder>/crashes.
# Exit status 0 when the run found nothing.
set -eu
program=$1 seconds=$2 work=$3
shift 3
mkdir -p "$work/corpus" "$work/crashes"
exec "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/crashes/" "$work/corpus" "$@"
