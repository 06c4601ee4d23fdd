#!/bin/sh
# Runs a test program under valgrind's memory checker: any error it reports (undefined values
# used, invalid reads or writes, mismatched frees) fails the run. Leaks are not looked for: the
# framework keeps some singletons to the end. Where valgrind is not installed the check is skipped
# (exit status 77, which the test's SKIP_RETURN_CODE turns into a skip); scripts/setup-debian.sh
# installs it.
if ! command -v valgrind >/dev/null 2>&1; then
    echo "valgrind is not installed: memory check skipped"
    exit 77
fi
exec valgrind --error-exitcode=99 --leak-check=no --num-callers=30 "$@"
