#!/usr/bin/env bash
# Takes the README's pictures with the game itself, at 1280x720 in an offscreen window:
#   tools/docs/screenshots.sh [OUTPUT_DIR]      (default docs/images; needs ./run.sh's build)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-docs/images}")
game=build/release/apps/highrise/highrise
[[ -x $game ]] || { echo "screenshots: build the game first (./run.sh --help)" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME [OPTIONS...]: runs tools/docs/NAME.txt with a fresh store, writing NAME.png.
shot() {
  local name=$1
  shift
  sed "s|@OUT|$out|g" "tools/docs/$name.txt" >"$work/$name.txt"
  SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} "$game" --window-size 1280x720 \
    --data-dir "$work/data-$name" --consent agree --script "$work/$name.txt" "$@" >"$work/$name.log" 2>&1 ||
    { echo "screenshots: $name failed; its log:" >&2; tail -20 "$work/$name.log" >&2; exit 1; }
  echo "screenshots: $out/$name.png"
}

shot title
shot levels
shot play --seed 1 --autoplay --domestic 1 --ad-mode 0
for level in 1 2 3 4; do
  shot "play_level$level" --seed 1 --autoplay --domestic 1 --ad-mode 0 --scene game --level "$level"
done
