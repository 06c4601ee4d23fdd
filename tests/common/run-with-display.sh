#!/bin/sh
# Runs a test program that creates components: on the current display when there is one (the test
# script gives the whole test run one virtual X server), otherwise under a virtual X server of its own.
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
