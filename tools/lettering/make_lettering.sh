#!/usr/bin/env bash
# Remakes the lettered sprites under content/ (the English ones in content/ui/lettering, their
# Chinese twins in content/chinese/...) with the game's own font, from the release build:
#   tools/lettering/make_lettering.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset release >/dev/null
cmake --build --preset release --target make_lettering -j "${JOBS:-4}"
build/release/tools/lettering/make_lettering content
