#!/usr/bin/env bash
# Builds the suite and starts the main program on the simulated unit.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh build
export VARNELTA_FTD2XX=${VARNELTA_FTD2XX:-$PWD/build/bin/libftd2xx_sim.so}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting under a virtual X server (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/ZELK72P "$@"
fi
exec build/bin/ZELK72P "$@"
