#!/bin/sh
# Runs a command under a virtual display (Xvfb) and exits with the command's
# own status. xvfb-run's own status can hide it: when it fails to clean up
# after the command (it exits 5 when it cannot remove its temporary folder),
# so the command writes its status to a file of its own.
#
#   sh tools/under-xvfb.sh ctest --output-on-failure
#
# The server never resets. By default it resets whenever its last client
# leaves, dropping every connection it has accepted but not yet set up: a
# test that connects just as the last other test on the display ends loses
# its display. A program that cannot reach this server gets no video,
# rather than quietly drawing with SDL's off-screen driver instead.
status_file=$(mktemp "${TMPDIR:-/tmp}/zv-status-XXXXXX") || exit 1
SDL_VIDEODRIVER=x11
export SDL_VIDEODRIVER
# shellcheck disable=SC2016 # expanded by the inner shell
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" sh -c '"$@"; echo $? >"$0"' "$status_file" "$@"
xvfb_status=$?
status=$(cat "$status_file")
rm -f "$status_file"

if [ -z "$status" ]; then
    echo "under-xvfb: the command never ran; xvfb-run exited with $xvfb_status" >&2
    [ "$xvfb_status" -ne 0 ] || xvfb_status=1
    exit "$xvfb_status"
fi
if [ "$xvfb_status" -ne "$status" ]; then
    echo "under-xvfb: xvfb-run exited with $xvfb_status; the command itself with $status" >&2
fi
exit "$status"
