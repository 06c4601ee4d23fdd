#!/bin/sh
# Runs the given test programs while a JACK server of this run's own is up (dummy driver, no
# real-time priority) and fails when any of them registered a JACK client: the tests must work
# on fake devices only, whatever audio server runs on the machine. A client that only scans for
# devices registers too, so this also catches a test that merely lists the JACK ports.
set -u
if ! command -v jackd >/dev/null 2>&1; then
    echo "jackd is missing: scripts/setup-debian.sh installs it (jackd2)"; exit 1
fi

WORK="$(mktemp -d "${TMPDIR:-/tmp}/torvane-jack-XXXXXX")"
# A server name of its own: a JACK server the user or another test run has up is left alone.
export JACK_DEFAULT_SERVER="torvane-tests-$$" JACK_NO_START_SERVER=1
JACKD=""
MONITOR=""
cleanup() {
    [ -n "$MONITOR" ] && kill "$MONITOR" 2>/dev/null
    [ -n "$JACKD" ] && kill "$JACKD" 2>/dev/null && wait "$JACKD" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy > "$WORK/jackd.log" 2>&1 &
JACKD=$!
if ! jack_wait -w -t 20 > /dev/null 2>&1; then
    echo "the JACK server did not start:"; cat "$WORK/jackd.log"; exit 1
fi

# Prints every client that registers. A probe client (jack_lsp, named "lsp") before the tests shows
# that the monitor listens; one after them, that every earlier registration has been reported.
stdbuf -oL jack_evmon > "$WORK/events.log" 2>&1 &
MONITOR=$!
probe() {
    i=0
    while [ $i -lt 40 ]; do
        jack_lsp > /dev/null 2>&1
        [ "$(grep -c '^Client lsp registered' "$WORK/events.log")" -ge "$1" ] && return 0
        sleep 0.25
        i=$((i + 1))
    done
    echo "the JACK event monitor reports nothing:"; cat "$WORK/events.log"; exit 1
}
probe 1

STATUS=0
for program in "$@"; do
    "$program" > "$WORK/program.log" 2>&1 || { echo "$program failed:"; cat "$WORK/program.log"; STATUS=1; }
done

probe "$(($(grep -c '^Client lsp registered' "$WORK/events.log") + 1))"
CLIENTS="$(grep ' registered$' "$WORK/events.log" | grep -v '^Client lsp registered$' | sort | uniq -c)"
if [ -n "$CLIENTS" ]; then
    echo "the tests registered JACK clients:"; echo "$CLIENTS"; STATUS=1
fi
[ $STATUS -eq 0 ] && echo "no test program registered a JACK client"
exit $STATUS
