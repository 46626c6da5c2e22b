#!/bin/sh
# Configures a fixture project afresh with Ninja and the given compiler, and
# builds it when asked: build_fixture.sh <source> <build folder> <compiler>
# <all|none> [cmake options...].
src=${1:?} build=${2:?} compiler=${3:?} what=${4:?}
shift 4
rm -rf "$build"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" "$@" || exit 1
[ "$what" = none ] || cmake --build "$build"
