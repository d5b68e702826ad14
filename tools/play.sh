#!/bin/sh
# Installs what is missing, builds the game and its data files, and starts it.
# It shares build/ with tools/run-tests.sh and keeps that folder's settings,
# so neither command weakens what the other built. ZV_JOBS sets the build's
# parallel jobs (every core otherwise).
set -e
cd "$(dirname "$0")/.."
jobs=${ZV_JOBS:-$(nproc)}
sh tools/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$jobs" --target zarvoid game_data
cd build/game
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
    echo "No display is set. To run the game under a virtual display:"
    echo "  cd $(pwd) && xvfb-run -a -s '-screen 0 1280x1024x24' ./zarvoid"
    exit 1
fi
exec ./zarvoid
