#!/bin/sh
# The includes inside config/ run one way, layer on layer:
# model <- views <- editor <- equipment, and config/library, which assembles
# them, above all four. No layer includes one above it, nor config/library.
# Usage: include_direction.sh <source root>; lists every include against the
# direction and fails when there is one.
root=${1:?usage: include_direction.sh <source root>}
status=0
check() {
    folder=$1
    shift
    [ -d "$root/config/$folder" ] || return 0
    for above in "$@"; do
        found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]config/$above/" \
            "$root/config/$folder" --include='*.h' --include='*.cpp')
        if [ -n "$found" ]; then
            echo "config/$folder includes config/$above:"
            echo "$found" | sed "s|^$root/||"
            status=1
        fi
    done
}
[ -d "$root/config/model" ] || { echo "no config/ under $root"; exit 2; }
check model views editor equipment library
check views editor equipment library
check editor equipment library
check equipment library
exit $status
