#!/usr/bin/env bash
# Runs every fenced block marked "sh example" in README.md and docs/*.md, each
# in a shell of its own, then the README's blocks one after another in one
# shell, as a reader pastes them, from a view of the source tree whose
# build/release is the build under test, and fails when one exits with another
# status than 0.
# Also checks the README's layout table against the tree: each folder it names
# exists, and each top-level folder is named.
#   run_examples.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

root=$work/tree
mkdir -p "$root/build" "$work/blocks"
for entry in "$src"/*; do
    name=$(basename "$entry")
    [ "$name" = build ] || ln -s "$entry" "$root/$name"
done
ln -s "$build" "$root/build/release"
# Nothing the examples write lands outside the work folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/config TMPDIR=$work/tmp
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$TMPDIR"
unset MOXLINE_PIPE_DIR MOXLINE_REGISTRY_DIR MXAUDIT_PROFILE

failures=0

# One file per block, its first line naming where it comes from.
for doc in "$src"/README.md "$src"/docs/*.md; do
    rel=${doc#"$src"/}
    awk -v doc="$rel" -v out="$work/blocks/${rel//\//_}" '
        /^```sh example$/ { n = sprintf("%s.%d.sh", out, NR);
                             print "# " doc ":" NR > n; inside = 1; next }
        inside && /^```$/  { close(n); inside = 0; next }
        inside             { print > n }
    ' "$doc"
done

count=0
for block in "$work"/blocks/*.sh; do
    [ -e "$block" ] || continue
    count=$((count + 1))
    where=$(head -1 "$block")
    if (cd "$root" && bash -e -o pipefail "$block") >"$work/output" 2>&1; then
        echo "ok   ${where#\# }"
    else
        status=$?
        echo "FAIL ${where#\# } (exit $status)"
        sed 's/^/    | /' "$block"
        tail -40 "$work/output" | sed 's/^/    > /'
        failures=$((failures + 1))
    fi
done
# The README's blocks in their order, in one shell: none may leave the shell
# in another folder or with a variable that breaks the next.
awk '/^```sh example$/ { inside = 1; next }
     inside && /^```$/  { inside = 0; next }
     inside             { print }' "$src/README.md" >"$work/readme.sh"
if (cd "$root" && bash -e -o pipefail "$work/readme.sh") >"$work/output" 2>&1; then
    echo "ok   README.md: every block in one shell"
else
    status=$?
    echo "FAIL README.md: the blocks in one shell (exit $status)"
    tail -40 "$work/output" | sed 's/^/    > /'
    failures=$((failures + 1))
fi

if [ "$count" -eq 0 ]; then
    echo "FAIL no example blocks found"
    failures=$((failures + 1))
fi

# The layout table: rows "| `folder/` | ... |" between "## Layout" and the next heading.
listed=$(awk '/^## Layout/ { on = 1; next } /^## / { on = 0 }
              on && /^\| `/ { split($0, cell, "`"); print cell[2] }' "$src/README.md")
for folder in $listed; do
    if [ ! -d "$src/$folder" ]; then
        echo "FAIL the layout table names $folder, which does not exist"
        failures=$((failures + 1))
    fi
done
for dir in "$src"/*/; do
    name=$(basename "$dir")
    [ "$name" = build ] && continue
    if ! printf '%s\n' $listed | grep -qx "$name/"; then
        echo "FAIL the layout table does not name $name/"
        failures=$((failures + 1))
    fi
done

[ "$failures" -eq 0 ]
