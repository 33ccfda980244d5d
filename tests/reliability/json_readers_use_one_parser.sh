#!/usr/bin/env bash
# Fails when code outside the engine's JSON layer parses JSON itself: every reader goes through
# engine::json_map::parse, which refuses files nested deeper than the game's formats need.
set -uo pipefail
root=${1:?usage: json_readers_use_one_parser.sh REPO}
found=$(cd "$root" && grep -rnE '(json|ordered_json|basic_json[^ ]*)::(parse|sax_parse|from_cbor|from_msgpack|from_bson|from_ubjson)[[:space:]]*\(' \
    src tools --include='*.cpp' --include='*.h' --include='*.inl' | grep -vE '^src/engine/json_map\.cpp:')
if [[ -n "$found" ]]; then
    echo "JSON parsed outside engine/json_map.cpp (use engine::json_map::parse):"
    printf '%s\n' "$found"
    exit 1
fi
echo "every JSON reader parses through engine::json_map::parse"
