#!/usr/bin/env bash
# Fails when a game, content, tool or engine public header includes SDL, OpenGL, Bullet or
# OpenAL. Backends (the engine's .cpp files), the SDL platform's own test and the bare GL
# reference the benchmarks measure the renderer against may.
set -uo pipefail
root=${1:?usage: game_sources_use_engine_only.sh REPO}
pattern='#[[:space:]]*include[[:space:]]*[<"](SDL|SDL2/|epoxy/|GL/|GLES|AL/|al\.h|alc\.h|bt[A-Z]|Bullet|LinearMath/)'
found=$(cd "$root" && grep -rnE "$pattern" src tools bench --include='*.cpp' --include='*.h' --include='*.inl' \
    | grep -vE '^src/engine/[a-z_]+\.cpp:|^bench/reference/[a-z_]+\.cpp:' )
found_tests=$(cd "$root" && grep -rnE "$pattern" tests --include='*.cpp' --include='*.h' \
    | grep -vE '^tests/render/platform_test\.cpp:|^tests/compile_fail/')
if [[ -n "$found$found_tests" ]]; then
    echo "platform library included outside the engine's backends:"
    printf '%s\n' "$found" "$found_tests" | grep .
    exit 1
fi
echo "no platform library outside the engine's backends"
