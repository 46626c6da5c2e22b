#!/bin/sh
# The includes inside config/ run one way, floor on floor:
#   model <- views <- editor/kit <- editor <- equipment <- library
# config/library assembles the layers and sits above them all; inside the
# editor, the form kit (editor/kit) sits below the registry, the families and
# the main window. No floor includes one above it. The registry is the
# editor's, though it hands out the equipment forms above it: it declares the
# classes it hands out and includes none of their headers.
#
# Each include is followed where the compiler finds it: a quoted name first
# beside the including file, then from the source root (the layers' one include
# directory); a name in angle brackets from the source root, else it is a
# system header. The path found is then put in its floor, so that a relative
# name ("../equipment/x.h") counts as what it names. An include that can not be
# followed (a quoted name found in neither place, a macro, a name that does not
# end on its line) is refused as well, and so is a file or an include target
# under config/ that lies in no floor. A directive the compiler reads as an
# include but spelt otherwise (a digraph "%:", a trigraph, a comment inside
# it, a line splice, #import) is refused as one that can not be followed: the
# compiler's own reading (walls.sh) is what decides, this check only reads
# text.
#
# Each floor but the library shows the floors above it one face, the header
# named after the floor's folder (config/model/model.h, config/editor/kit/kit.h,
# ...): a floor above includes from it only that face and the headers the face
# includes, and a floor that someone above includes must have its face.
#
# Usage: include_direction.sh <source root>; lists every include against the
# direction and fails when there is one.
root=${1:?usage: include_direction.sh <source root>}
[ -d "$root/config/model" ] || { echo "no config/ under $root"; exit 2; }
cd "$root" || exit 2
sources=$(find config -type f \( -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' \
    -o -name '*.inc' -o -name '*.ipp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \
    -o -name '*.cxx' \) | LC_ALL=C sort)
# Every file of the tree, which a found name must be; the build trees and the
# history are no part of the sources.
find . \( -path ./build -o -path ./.git \) -prune -o -type f -print | sed 's|^\./||' |
    awk -v floors="model views editor/kit editor equipment library" '
    function norm(path,    n, parts, out, depth, i) {
        n = split(path, parts, "/")
        depth = 0
        for (i = 1; i <= n; i++) {
            if (parts[i] == "" || parts[i] == ".")
                continue
            if (parts[i] == "..") {
                if (depth == 0)
                    return "/outside"
                depth--
                continue
            }
            out[++depth] = parts[i]
        }
        path = ""
        for (i = 1; i <= depth; i++)
            path = path (i > 1 ? "/" : "") out[i]
        return path
    }
    # The floor of a path under config/ (the longest that holds it), "" for none.
    function floor_of(path,    i, best) {
        best = ""
        for (i = 1; i <= nfloors; i++)
            if (index(path "/", "config/" floor[i] "/") == 1 &&
                length(floor[i]) > length(best))
                best = floor[i]
        return best
    }
    function top(f) { sub(/\/.*/, "", f); return f }
    # Two floors of one layer are named as floors, else the layers are named.
    function pair_name(from, to) {
        if (top(from) == top(to))
            return "config/" from " includes config/" to ":"
        return "config/" top(from) " includes config/" top(to) ":"
    }
    function refuse_unfollowed() {
        unfollowed = unfollowed FILENAME ":" FNR ":" $0 "\n"
    }
    # A directive that the compiler takes for an include (or #import) but
    # that is not spelt "#include" plainly, on one line.
    function odd_directive(line,    odd, word) {
        odd = 0
        sub(/^[ \t]*/, "", line)
        if (line ~ /^(%:|\?\?=)/) {
            odd = 1
            sub(/^(%:|\?\?=)/, "", line)
        } else {
            sub(/^#/, "", line)
        }
        word = line
        if (gsub(/\/\*([^*]|\*+[^*\/])*\*+\//, "", word) > 0)
            odd = 1
        sub(/^[ \t]*/, "", word)
        if (word ~ /\\$/) {
            sub(/\\$/, "", word)
            if (word != "" && (index("include", word) == 1 || index("import", word) == 1 ||
                word ~ /^include[ \t]/))
                return 1
        }
        if (word ~ /^import/)
            return 1
        return odd && word ~ /^include/
    }
    function last_part(f) { sub(/.*\//, "", f); return f }
    BEGIN {
        nfloors = split(floors, floor, " ")
        for (i = 1; i <= nfloors; i++)
            rank[floor[i]] = i
        # The face of each floor and what it lists (the library has none: nothing
        # of config/ sits above it).
        for (i = 1; i < nfloors; i++) {
            face[floor[i]] = "config/" floor[i] "/" last_part(floor[i]) ".h"
            listed[floor[i], face[floor[i]]] = 1
            while ((getline line < face[floor[i]]) > 0) {
                if (line !~ /^[ \t]*#[ \t]*include[ \t]*"/)
                    continue
                sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", line)
                sub(/".*/, "", line)
                listed[floor[i], line] = 1
                hasface[floor[i]] = 1
            }
            close(face[floor[i]])
        }
    }
    /^[ \t]*(#|%:|\?\?=)/ && odd_directive($0) {
        refuse_unfollowed()
        next
    }
    FILENAME == "-" { exists[$0] = 1; next }
    FNR == 1 {
        here = floor_of(FILENAME)
        if (here == "")
            nofloor = nofloor FILENAME "\n"
    }
    /^[ \t]*#[ \t]*include/ {
        rest = $0
        sub(/^[ \t]*#[ \t]*include[ \t]*/, "", rest)
        open = substr(rest, 1, 1)
        closer = open == "\"" ? "\"" : open == "<" ? ">" : ""
        end = closer == "" ? 0 : index(substr(rest, 2), closer)
        if (end == 0) {
            refuse_unfollowed()
            next
        }
        name = substr(rest, 2, end - 1)
        target = ""
        if (open == "\"") {
            dir = FILENAME
            sub(/\/[^\/]*$/, "", dir)
            if ((norm(dir "/" name)) in exists)
                target = norm(dir "/" name)
            else if (norm(name) in exists)
                target = norm(name)
            else {
                refuse_unfollowed()
                next
            }
        } else if (norm(name) in exists) {
            target = norm(name)
        } else {
            next # a system header
        }
        if (index(target, "config/") != 1 || here == "")
            next
        to = floor_of(target)
        if (to == "") {
            nofloor = nofloor FILENAME ":" FNR ":" $0 "\n"
            next
        }
        if (rank[to] > rank[here])
            found[here, to] = found[here, to] FILENAME ":" FNR ":" $0 "\n"
        else if (rank[to] < rank[here] && !((to, target) in listed)) {
            if (!(to in pastface))
                faceorder[++nface] = to
            pastface[to] = pastface[to] FILENAME ":" FNR ":" $0 "\n"
        }
    }
    END {
        status = 0
        for (i = 1; i <= nfloors; i++) {
            for (j = i + 1; j <= nfloors; j++) {
                name = pair_name(floor[i], floor[j])
                if (name in printed)
                    continue
                lines = ""
                for (a = 1; a <= nfloors; a++)
                    for (b = a + 1; b <= nfloors; b++)
                        if (pair_name(floor[a], floor[b]) == name && (floor[a], floor[b]) in found)
                            lines = lines found[floor[a], floor[b]]
                printed[name] = 1
                if (lines != "") {
                    printf "%s\n%s", name, lines
                    status = 1
                }
            }
        }
        for (i = 1; i <= nface; i++) {
            to = faceorder[i]
            if (hasface[to])
                printf "includes of config/%s past its face %s:\n%s", to, face[to], pastface[to]
            else
                printf "includes of config/%s, which has no face %s:\n%s", to, face[to], pastface[to]
            status = 1
        }
        if (unfollowed != "") {
            printf "includes the check cannot follow:\n%s", unfollowed
            status = 1
        }
        if (nofloor != "") {
            printf "files and includes in no floor of config/:\n%s", nofloor
            status = 1
        }
        exit status
    }' - $sources
