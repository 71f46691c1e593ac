#!/usr/bin/env bash
# Writes every generated model under content/models/ again (the files are committed, so building
# and playing need no art tool). Needs Blender 3.4 and numpy from Debian, for art work only:
#   apt-get install -y blender python3-numpy
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$root/content/models"
blender --background --factory-startup --python "$root/tools/art/human.py" -- "$root/content/models" "$@" |
  grep -E '^HUMAN|Error|Traceback' || true
mkdir -p "$root/content/models/props"
blender --background --factory-startup --python "$root/tools/art/props/props.py" -- "$root/content/models/props" |
  grep -E '^PROP|Error|Traceback' || true
