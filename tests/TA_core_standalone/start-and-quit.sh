#!/bin/sh
# Starts the standalone application with a fresh HOME on the current (virtual) display, waits
# for its window, asks it to quit (Ctrl-C, which the framework turns into a quit request) and
# checks that it ended cleanly and saved its properties beside the plug-in's settings.
set -u
APP="$1"
HOME_DIR="$(mktemp -d "${TMPDIR:-/tmp}/torvane-app-XXXXXX")"
trap 'rm -rf "$HOME_DIR"' EXIT
LOG="$HOME_DIR/app.log"
export HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config"

"$APP" > "$LOG" 2>&1 &
PID=$!

# True when a window of this process (other test programs may show windows of the same name
# on a shared display) carries the application's title.
has_window() {
    for id in $(xwininfo -root -tree 2>/dev/null | grep '"Torvane - KRV 450"' | awk '{print $1}'); do
        if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $PID\$"; then return 0; fi
    done
    return 1
}

# Up to 60 s for the window to appear.
FOUND=0
i=0
while [ $i -lt 120 ]; do
    if ! kill -0 "$PID" 2>/dev/null; then
        echo "the application ended before showing its window:"; cat "$LOG"; exit 1
    fi
    if has_window; then FOUND=1; break; fi
    sleep 0.5
    i=$((i + 1))
done
if [ $FOUND -ne 1 ]; then
    echo "no window within 60 s"; kill -KILL "$PID"; cat "$LOG"; exit 1
fi

kill -INT "$PID"
# Up to 30 s to shut down.
i=0
while kill -0 "$PID" 2>/dev/null && [ $i -lt 60 ]; do sleep 0.5; i=$((i + 1)); done
if kill -0 "$PID" 2>/dev/null; then
    echo "the application did not quit within 30 s"; kill -KILL "$PID"; cat "$LOG"; exit 1
fi
wait "$PID"
STATUS=$?
if [ $STATUS -ne 0 ]; then
    echo "the application quit with status $STATUS:"; cat "$LOG"; exit 1
fi

PROPS="$XDG_CONFIG_HOME/Tarvik Audio/Torvane - KRV 450/Torvane - KRV 450.settings"
if ! grep -q 'name="windowX"' "$PROPS" 2>/dev/null || ! grep -q 'name="shouldMuteInput" val="1"' "$PROPS"; then
    echo "no properties saved in $PROPS"; cat "$PROPS" 2>/dev/null; exit 1
fi
echo "started, showed its window and quit cleanly"
