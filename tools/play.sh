#!/bin/sh
# Installs what is missing, builds the game and its data files, and starts it.
# It shares build/ with tools/run-tests.sh and keeps that folder's settings,
# so neither command weakens what the other built; while one of them builds
# or tests there, the other waits for it. ZV_JOBS sets the build's parallel
# jobs (every core otherwise).
set -e
cd "$(dirname "$0")/.."
jobs=${ZV_JOBS:-$(nproc)}
sh tools/install-deps.sh
mkdir -p build
(
    flock -n 9 || {
        echo "Waiting for the other command working in build/ to finish..."
        flock 9
    }
    cmake -S . -B build -G Ninja
    cmake --build build -j "$jobs" --target zarvoid game_data
) 9>build/.lock
cd build/game
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
    echo "No display is set. To run the game on a virtual display and watch and play"
    echo "it from another machine through VNC (see README.md):"
    echo "  apt-get install -y x11vnc"
    echo "  cd $(pwd) && xvfb-run -a -s '-screen 0 1280x1024x24' sh -c 'x11vnc -localhost -forever -bg -quiet; ./zarvoid'"
    echo "then ssh -L 5900:localhost:5900 to this machine (x11vnc prints its port)"
    echo "and point a VNC viewer at localhost:5900."
    exit 1
fi
exec ./zarvoid
