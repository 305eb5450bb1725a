#!/usr/bin/env bash
# Runs one fuzz target for a bounded time from its seeds; new inputs go to a folder of the run's own.
# A finding is kept in FINDINGS (default: the build's fuzz-findings) and fails the run.
set -euo pipefail
target=$1 seconds=$2 seeds=$3
findings=${FINDINGS:-$(dirname "$target")/fuzz-findings}
mkdir -p "$findings"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
"$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$findings/$(basename "$target")-" "$corpus" "$seeds"
