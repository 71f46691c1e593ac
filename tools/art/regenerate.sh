#!/usr/bin/env bash
# Writes every generated model under content/models/ again (the files are committed, so building
# and playing need no art tool). Needs Blender 3.4 and numpy from Debian, for art work only:
#   apt-get install -y blender python3-numpy
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$root/content/models" "$root/content/models/props"
# The characters, then the weapons and mission objects, beside each other in content/models.
for script in human weapons; do
  blender --background --factory-startup --python "$root/tools/art/$script.py" -- "$root/content/models" "$@" |
    grep -E '^HUMAN|^PROP|Error|Traceback' || true
done
# The level props: vehicles, turret, drums, furniture, doors and the lift cab.
blender --background --factory-startup --python "$root/tools/art/props/props.py" -- "$root/content/models/props" |
  grep -E '^PROP|Error|Traceback' || true
