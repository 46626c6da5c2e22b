#!/bin/sh
# The walls of the tree, checked on what the compiler read: for every object of
# a build, the headers its compiler opened (the dependency files that -MD
# writes, which Ninja keeps: `ninja -t deps`), each held against the floor of
# the object's source. A header counts wherever it came from: straight from the
# source, through a header of another folder, by any spelling of the directive.
#
#   platform <- host <- the deliverables (config, drivers, auditviewer,
#   knxmanager, opcproxy) <- tools
#
# platform/ reads only platform/; host/ reads host/ and platform/; a
# deliverable reads itself, host/ and platform/, never another deliverable,
# tools/ or tests/; tools/ reads all but tests/. Inside config/ the floors run
#
#   model <- views <- editor/kit <- editor <- equipment <- library
#
# and a floor reads only itself and the floors below it; a file of config/ in
# no floor is refused. The form registry (config/editor/registry.h) is the
# editor's: it hands out the forms of the families beside it and of the
# equipment floor above it without reading their headers (the forms are
# created in config/library), and the floors below reach it only through the
# look-ups the editor installs. Objects of tests/, bench/, fuzz/ and examples/ read what
# they test. Headers outside the source tree (the system's) and those the build
# generates (under the build folder) are no part of any floor.
#
# Usage: walls.sh <source root> <build folder>; lists every header read across
# a wall, grouped by the pair of floors, and fails when there is one.
root=${1:?usage: walls.sh <source root> <build folder>}
build=${2:?usage: walls.sh <source root> <build folder>}
root=$(cd "$root" && pwd -P) || exit 2
build=$(cd "$build" && pwd -P) || exit 2
deps=$(ninja -C "$build" -t deps) || { echo "no dependency log in $build"; exit 2; }
[ -n "$deps" ] || { echo "no object built in $build"; exit 2; }
printf '%s\n' "$deps" | awk -v root="$root" -v build="$build" \
    -v floors="model views editor/kit editor equipment library" \
    -v deliverables="config drivers auditviewer knxmanager opcproxy" \
    -v free="tests bench fuzz examples" '
    function norm(path,    n, parts, out, depth, i) {
        if (substr(path, 1, 1) != "/")
            path = build "/" path
        n = split(path, parts, "/")
        depth = 0
        for (i = 1; i <= n; i++) {
            if (parts[i] == "" || parts[i] == ".")
                continue
            if (parts[i] == "..") {
                if (depth > 0)
                    depth--
                continue
            }
            out[++depth] = parts[i]
        }
        path = ""
        for (i = 1; i <= depth; i++)
            path = path "/" out[i]
        return path
    }
    # The floor of a path: "" outside the sources (system, generated), else
    # the config floor ("config/editor/kit"), the top folder ("host"), or
    # "config" for a file of config/ in no floor.
    function floor_of(path,    rel, i, best, top) {
        if (index(path "/", build "/") == 1 || index(path, root "/") != 1)
            return ""
        rel = substr(path, length(root) + 2)
        top = rel
        sub(/\/.*/, "", top)
        if (top != "config")
            return top
        best = ""
        for (i = 1; i <= nfloors; i++)
            if (index(rel "/", "config/" floor[i] "/") == 1 && length(floor[i]) > length(best))
                best = floor[i]
        return best == "" ? "config" : "config/" best
    }
    function top_of(f) { sub(/\/.*/, "", f); return f }
    function allowed(from, to,    ft, tt) {
        ft = top_of(from)
        tt = top_of(to)
        if (ft in isfree)
            return 1
        if (ft == "tools")
            return !(tt in isfree)
        if (tt == "platform")
            return ft == "platform" || ft == "host" || ft in isdeliverable
        if (tt == "host")
            return ft == "host" || ft in isdeliverable
        if (ft == "config" && tt == "config")
            return from != "config" && to != "config" && rank[to] <= rank[from]
        return ft == tt && ft in isdeliverable
    }
    function object_done() {
        object = ""
        source = ""
    }
    BEGIN {
        nfloors = split(floors, floor, " ")
        for (i = 1; i <= nfloors; i++)
            rank["config/" floor[i]] = i
        n = split(deliverables, list, " ")
        for (i = 1; i <= n; i++)
            isdeliverable[list[i]] = 1
        n = split(free, list, " ")
        for (i = 1; i <= n; i++)
            isfree[list[i]] = 1
    }
    /^[^ \t].*: #deps / { object_done(); object = $1; next }
    /^[ \t]*$/ { object_done(); next }
    object != "" {
        path = norm($1)
        if (source == "") {
            # The first file the compiler read is the source itself.
            source = path
            here = floor_of(source)
            if (here == "config" && !((source) in nofloor_seen)) {
                nofloor_seen[source] = 1
                nofloor = nofloor "  " substr(source, length(root) + 2) "\n"
            }
            next
        }
        if (here == "" || here == "config")
            next
        to = floor_of(path)
        if (to == "" || allowed(here, to))
            next
        key = here " reads " to ":"
        line = "  " substr(source, length(root) + 2) " <- " substr(path, length(root) + 2)
        if ((key SUBSEP line) in seen)
            next
        seen[key, line] = 1
        if (!(key in found))
            order[++npairs] = key
        found[key] = found[key] line "\n"
    }
    END {
        status = 0
        for (i = 1; i <= npairs; i++) {
            printf "%s\n%s", order[i], found[order[i]]
            status = 1
        }
        if (nofloor != "") {
            printf "sources in no floor of config/:\n%s", nofloor
            status = 1
        }
        if (status == 0)
            print "every object reads only its own floor and the floors below it"
        exit status
    }'
