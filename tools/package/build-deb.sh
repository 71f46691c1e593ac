#!/usr/bin/env bash
# Builds the Debian package of the release build and checks it without installing anything on
# this machine: unpacks it into a scratch root (dpkg-deb -x), checks that its dependencies are
# known here, and runs the unpacked program from there headless (60 frames, then the bot through
# level 0). Every run must find the content, the font and the sounds under the unpacked
# usr/share/highrise, and print no warning.
#   tools/package/build-deb.sh         prints the package's path when all is well
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

cmake --preset release >/dev/null
cmake --build --preset release -j "${HR_JOBS:-4}" >/dev/null
(cd build/release && cpack -G DEB >/dev/null)
version=$(sed -n 's/^project(Highrise VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb="build/release/highrise_${version}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || { echo "no package $deb" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"

# Each dependency names a package Debian has (the first of alternatives is enough).
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/[(|].*//; s/ //g' | while read -r package; do
  apt-cache show "$package" >/dev/null 2>&1 || { echo "unknown dependency $package" >&2; exit 1; }
done

program="$scratch/usr/bin/highrise"
content="$scratch/usr/share/highrise/content"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
check_run() {  # check_run LOG ARGS...: runs the unpacked program; fails on a warning or error
  local log=$1
  shift
  if ! "$program" "$@" --verbose --data-dir "$scratch/data" >"$log" 2>&1; then
    cat "$log" >&2
    echo "highrise $* failed" >&2
    exit 1
  fi
  if grep -E '^\[(warning|error)\]' "$log" >&2; then
    echo "highrise $* warned (above)" >&2
    exit 1
  fi
}
check_run "$scratch/frames.log" --headless --frames 60
grep -qxF "[debug] content: the program's own is in $content" "$scratch/frames.log"
grep -qxF "[debug] text: the default font is $content/fonts/wqy-microhei.ttc" "$scratch/frames.log"
check_run "$scratch/autoplay.log" --headless --autoplay
[[ "$("$program" --version)" == "highrise $version" ]]
echo "$deb: unpacked and ran from $scratch/usr/bin"
