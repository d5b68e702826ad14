#!/bin/sh
# Installs the Debian packages the game, its data maker and its tests need.
# Skips apt-get entirely when every package is already there.
set -e

PACKAGES="build-essential cmake ninja-build pkg-config
libsdl2-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
libfreeimage-dev libopenal-dev libsndfile1-dev libvorbis-dev libogg-dev libenet-dev libtinyxml-dev
libfreetype-dev fonts-dejavu-core
libgtest-dev libgmock-dev googletest libbenchmark-dev
libx11-dev xvfb xauth x11-utils"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    # shellcheck disable=SC2086
    apt-get install -y -q --no-install-recommends $missing
fi
