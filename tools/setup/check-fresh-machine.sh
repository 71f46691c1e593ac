#!/usr/bin/env bash
# Proves the README's two set-up commands on a fresh Debian 12: makes a minimal bookworm chroot
# (debootstrap --variant=minbase), copies the committed tree into it and runs ./test.sh and then
# the headless ./run.sh inside, as root. Prints PASS or FAIL with the time each step took.
#
#   tools/setup/check-fresh-machine.sh [--dir DIR] [--keep] [--cpus N] [--mirror URL]
#
#   --dir DIR     build the chroot in DIR (must be empty or missing); default: a new folder
#                 under /var/tmp, removed afterwards unless --keep is given
#   --keep        leave the chroot in place (to look around or rerun by hand)
#   --cpus N      run the build and tests on N cores only (default 4; 0 = all), as on a small
#                 machine and so that the check does not take the whole host
#   --mirror URL  the Debian mirror (default http://deb.debian.org/debian)
#
# Needs root (debootstrap, chroot and mounts). Installs debootstrap through apt when missing.
# The tree copied in is HEAD plus uncommitted changes to tracked files (untracked files are left
# out, as a clone would leave them out). It takes a while (about 10 minutes on 4 cores, most of
# it the two builds) and about 12 GB of disk while it runs.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
dir=""
keep=0
cpus=4
mirror=http://deb.debian.org/debian

while [[ $# -gt 0 ]]; do
  case "$1" in
    --dir) dir=${2:?--dir needs a folder}; shift 2 ;;
    --keep) keep=1; shift ;;
    --cpus) cpus=${2:?--cpus needs a number}; shift 2 ;;
    --mirror) mirror=${2:?--mirror needs a URL}; shift 2 ;;
    -h|--help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "check-fresh-machine: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done

if [[ $(id -u) -ne 0 ]]; then
  echo "check-fresh-machine: needs root (debootstrap, chroot and mounts)" >&2
  exit 2
fi

if [[ -z "$dir" ]]; then
  dir=$(mktemp -d /var/tmp/highrise-fresh.XXXXXX)
elif [[ -e "$dir" && -n "$(ls -A "$dir")" ]]; then
  echo "check-fresh-machine: $dir is not empty" >&2
  exit 2
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
log="$dir.log"
: >"$log"

mounts=()
# Ends what still runs inside the chroot (after a failure or an interrupt), unmounts in reverse
# order, lazily if something still holds a mount, and then removes the chroot.
cleanup() {
  local i proc
  for proc in /proc/[0-9]*; do
    [[ "$(readlink "$proc/root" 2>/dev/null)" == "$dir" ]] && kill -KILL "${proc#/proc/}" 2>/dev/null
  done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount -R "${mounts[i]}" 2>/dev/null || umount -R -l "${mounts[i]}" 2>/dev/null || true
  done
  if [[ $keep -eq 0 ]]; then
    # Never remove anything while a mount is left inside.
    if grep -q " $dir/" /proc/mounts; then
      echo "check-fresh-machine: mounts are left under $dir; not removing it" >&2
    else
      rm -rf "$dir"
    fi
  fi
}
trap cleanup EXIT
# The terminal, for lines printed while a step's output goes to the log.
exec 3>&1
trap 'echo "FAIL: interrupted" >&3; exit 130' INT
trap 'echo "FAIL: interrupted" >&3; exit 143' TERM

started=$SECONDS
step_started=$SECONDS
# Runs one named step, its output into the log; on failure prints the log's tail and fails.
step() {
  local name=$1
  shift
  step_started=$SECONDS
  echo "== $name" | tee -a "$log"
  if ! "$@" >>"$log" 2>&1; then
    echo "-- last lines of $log:"
    tail -n 40 "$log"
    echo "FAIL: $name (after $((SECONDS - step_started)) s; $((SECONDS - started)) s in all)"
    exit 1
  fi
  echo "   $name: $((SECONDS - step_started)) s" | tee -a "$log"
}

# The step functions chain with || return: set -e does not hold inside a tested function.
install_debootstrap() {
  command -v debootstrap >/dev/null && return 0
  DEBIAN_FRONTEND=noninteractive apt-get update -qq || return
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
}

copy_tree() {
  local ref
  ref=$(git -C "$repo" stash create) || return
  mkdir -p "$dir/root/highrise" || return
  git -C "$repo" archive "${ref:-HEAD}" | tar -x -C "$dir/root/highrise"
}

mount_system() {
  cp /etc/resolv.conf "$dir/etc/resolv.conf" || return
  mount -t proc proc "$dir/proc" || return
  mounts+=("$dir/proc")
  mount -t sysfs sysfs "$dir/sys" || return
  mounts+=("$dir/sys")
  mount --rbind /dev "$dir/dev" || return
  mounts+=("$dir/dev")
  mount --make-rslave "$dir/dev"
}

# Runs a command in the chroot as a new root user would: a clean environment, no display. In the
# background with a wait, so that an interrupt reaches the traps at once.
in_chroot() {
  local pin=()
  if [[ $cpus -gt 0 ]]; then
    pin=(taskset -c "0-$((cpus - 1))")
  fi
  "${pin[@]}" chroot "$dir" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd /root/highrise && $1" &
  wait $!
}

echo "check-fresh-machine: chroot $dir, log $log"
step "install debootstrap" install_debootstrap
step "debootstrap --variant=minbase bookworm" \
  debootstrap --variant=minbase bookworm "$dir" "$mirror"
step "copy the tree" copy_tree
step "mount /proc, /sys, /dev" mount_system
step "./test.sh" in_chroot ./test.sh
step "./run.sh (headless)" in_chroot ./run.sh
echo "PASS: a fresh Debian 12 minbase runs ./test.sh and ./run.sh ($((SECONDS - started)) s in all)"
