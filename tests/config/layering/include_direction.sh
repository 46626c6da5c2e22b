#!/bin/sh
# The includes inside config/ run one way: model <- views <- editor. The model
# includes nothing of the views or the editor, the views nothing of the editor.
# Usage: include_direction.sh <source root>; lists every include against the
# direction and fails when there is one.
root=${1:?usage: include_direction.sh <source root>}
status=0
check() {
    folder=$1
    shift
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
check model views editor equipment
check views editor equipment
exit $status
