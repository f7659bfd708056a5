#!/bin/bash
# The comparison benchmarks of the marking engine, in one table (see
# bench/README.md):  bench/comparer.sh [BUILD_FOLDER] [REPETITIONS]
set -euo pipefail
exec python3 "$(dirname "$0")/comparer.py" "$@"
