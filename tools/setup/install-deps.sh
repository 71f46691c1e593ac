#!/usr/bin/env bash
# Installs the Debian packages the game builds and runs with, only those that are missing.
# Quiet and quick when everything is there already. Through sudo when not root.
set -euo pipefail

packages=(
  # toolchain (clang-14: the game builds with both compilers, as phones' toolchains are clang)
  cmake ninja-build g++ clang-14 pkg-config ccache python3
  # engine libraries
  libsdl2-dev libbullet-dev libopenal-dev libglm-dev nlohmann-json3-dev libsqlite3-dev libstb-dev
  libtinygltf-dev
  libgl-dev libopengl-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  # the system copy of the CJK font the game ships in content/fonts/ (its fallback)
  fonts-wqy-microhei
  # tests, benchmarks and headless windows
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
