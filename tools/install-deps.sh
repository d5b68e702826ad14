#!/bin/sh
# Installs the Debian packages the game, its data maker and its tests need.
# Skips apt-get entirely when every package is already there.
set -e

PACKAGES="build-essential cmake ninja-build pkg-config
libsdl2-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
libfreeimage-dev libopenal-dev libsndfile1-dev libvorbis-dev libogg-dev libenet-dev libtinyxml-dev
libfreetype-dev fonts-dejavu-core
libgtest-dev libgmock-dev googletest libbenchmark-dev
libx11-dev libxrandr-dev libxtst-dev libasound2-dev xvfb xauth x11-utils
clang libclang-rt-14-dev"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

# Another installer (an unattended upgrade, a second checkout) may hold the
# package manager; wait this long for it before giving up.
LOCK_WAIT_SECONDS=300
LOCK_RETRY_SECONDS=5

give_up() {
    echo "Could not install:$missing" >&2
    echo "apt-get failed (see above). If another package manager held its lock for more than" \
        "$LOCK_WAIT_SECONDS seconds, let it finish, then run sh tools/install-deps.sh again." >&2
    exit 1
}

# apt-get install waits for the lock by itself; update gives up at once, so
# it is tried again while the lists are locked.
update_lists() {
    log=$(mktemp)
    waited=0
    until apt-get -o DPkg::Lock::Timeout="$LOCK_WAIT_SECONDS" update -q >"$log" 2>&1; do
        if ! grep -q "Could not get lock" "$log" || [ "$waited" -ge "$LOCK_WAIT_SECONDS" ]; then
            cat "$log"
            rm -f "$log"
            return 1
        fi
        if [ "$waited" -eq 0 ]; then
            echo "Waiting for another package manager to finish..."
        fi
        sleep "$LOCK_RETRY_SECONDS"
        waited=$((waited + LOCK_RETRY_SECONDS))
    done
    cat "$log"
    rm -f "$log"
}

if [ -n "$missing" ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    update_lists || give_up
    # shellcheck disable=SC2086
    apt-get -o DPkg::Lock::Timeout="$LOCK_WAIT_SECONDS" install -y -q --no-install-recommends $missing || give_up
fi
