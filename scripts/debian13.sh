#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command of this checkout inside a Debian 13 ("trixie") root, made once with debootstrap from
# the mirror this machine's own apt sources name (on a system other than Debian, Debian's own) and kept
# outside the checkout; so the build and the tests meet Debian 13's compilers, Qt and desktops on a
# Debian 12 or Ubuntu machine. Needs root (debootstrap, chroot and mounts), as scripts/test.sh runs in CI.
#
# Usage: scripts/debian13.sh                 makes the root if it is missing and prints its path
#        scripts/debian13.sh COMMAND [ARG...] runs COMMAND in the checkout, inside the root
#
# Inside, the checkout is at the same path and its build/ is the host's build/debian13/, so the two
# releases' builds never mix. The mounts live in a mount namespace of the command's own and every
# process started inside in a PID namespace of its own: however the command ends, the mounts are gone
# and nothing it started is left running. The root: ATTRAZIONE_DEBIAN13_ROOT, else debian13-root in
# the cache (ATTRAZIONE_CACHE, else ${XDG_CACHE_HOME:-~/.cache}/attrazione); its own cache (the Qt
# builds made inside) is /var/cache/attrazione within it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
suite=trixie

# The second half: PID 1 of the new namespaces, mounting what the command needs and handing on the
# signals a PID 1 would otherwise ignore.
if [ "${1:-}" = --inside ]; then
  root=$2 checkout=$3
  shift 3
  mount --bind "$root" "$root"          # a mount point, as GNOME Shell's own namespaces want
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=755 tmpfs "$root/run"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  mkdir -p "$root$checkout" "$checkout/build/debian13"
  mount --bind "$checkout" "$root$checkout"
  mount --bind "$checkout/build/debian13" "$root$checkout/build"
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  passed=()
  for name in CI TERM ATTRAZIONE_JOBS SOURCE_DATE_EPOCH; do
    [ -n "${!name:-}" ] && passed+=("$name=${!name}")
  done
  # shellcheck disable=SC2016 # the inner shell expands them
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 USER=root LOGNAME=root \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ATTRAZIONE_CACHE=/var/cache/attrazione "${passed[@]}" \
    /bin/sh -c 'cd "$1" && shift && exec "$@"' sh "$checkout" "$@" &
  child=$!
  trap 'kill -TERM "$child" 2>/dev/null' TERM INT HUP
  while :; do
    rc=0
    wait "$child" || rc=$?
    kill -0 "$child" 2>/dev/null || exit "$rc"
  done
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "debian13.sh: needs root (debootstrap, chroot and mounts); run it with sudo" >&2
  exit 1
fi
# shellcheck source=scripts/lib/cache.sh
. "$here/scripts/lib/cache.sh"
root=${ATTRAZIONE_DEBIAN13_ROOT:-$(qt_cache_dir)/debian13-root}

# debian_uri KIND: the first URI of this machine's apt sources for Debian's main archive (KIND main)
# or its security archive (KIND security), from deb822 .sources files or the one-line sources.list.
debian_uri() {
  local kind=$1 f
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk 'BEGIN { RS = ""; FS = "\n" }
           /(^|\n)Types:[^\n]*deb([ \t\n]|$)/ && !/(^|\n)Enabled: *no/ {
             uri = ""; suites = ""
             for (i = 1; i <= NF; i++) {
               if ($i ~ /^URIs:/) { split($i, w, /[ \t]+/); uri = w[2] }
               if ($i ~ /^Suites:/) suites = $i
             }
             print uri, (suites ~ /-security/ ? "security" : "main")
           }' "$f"
    done
    grep -hE '^deb[ \t]' /etc/apt/sources.list 2>/dev/null |
      sed -E 's/\[[^]]*\]//' |
      awk '{ print $2, ($3 ~ /-security/ ? "security" : "main") }' || true
  } | awk -v kind="$kind" '$2 == kind && $1 ~ /debian/ { print $1; exit }'
}

# make_root: debootstrap into a folder beside the root, set up apt and keep services from starting,
# then move it into place (so a half-made root is never taken for a whole one).
make_root() {
  local mirror security partial=$root.partial
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg id=
  mirror=$(debian_uri main)
  security=$(debian_uri security)
  if [ -z "$mirror" ]; then
    id=$(. /etc/os-release 2>/dev/null && echo "${ID:-}")
    if [ "$id" = debian ]; then
      echo "debian13.sh: this machine's apt sources name no Debian mirror to make the root from" >&2
      return 1
    fi
    # Another system (Ubuntu): Debian's own mirror, checked against Debian's archive keys.
    mirror=http://deb.debian.org/debian security=http://deb.debian.org/debian-security
    echo "debian13.sh: this machine's apt sources name no Debian mirror (${id:-not Debian}): using Debian's own, $mirror" >&2
  fi
  { command -v debootstrap >/dev/null && [ -f "$keyring" ]; } || "$here/scripts/install-deps.sh" root
  echo "debian13.sh: making the Debian 13 root in $root from $mirror" >&2
  rm -rf "$partial"
  debootstrap --variant=minbase --components=main --keyring="$keyring" "$suite" "$partial" "$mirror" \
    >"$root.log" 2>&1 ||
    { tail -30 "$root.log" >&2; return 1; }
  {
    echo "deb $mirror $suite main"
    echo "deb $mirror $suite-updates main"
    [ -z "$security" ] || echo "deb $security $suite-security main"
  } >"$partial/etc/apt/sources.list"
  # What this machine tells apt about fetching (a proxy, the dates of a pinned archive) holds there too.
  apt-config dump | grep -E '^Acquire::(https?|ftp)::Proxy|^Acquire::Check-(Valid-Until|Date) ' \
    >"$partial/etc/apt/apt.conf.d/00host-acquire" || true
  # Packages installed inside start no services: the tests start what they need themselves.
  printf '#!/bin/sh\nexit 101\n' >"$partial/usr/sbin/policy-rc.d"
  chmod 755 "$partial/usr/sbin/policy-rc.d"
  mkdir -p "$partial/var/cache/attrazione"
  mv "$partial" "$root"
  touch "$root/.complete"
}

mkdir -p "$(dirname "$root")"
exec 8>"$root.lock"
flock 8
if [ ! -f "$root/.complete" ]; then
  rm -rf "$root"
  make_root
fi
flock -u 8
if [ $# -eq 0 ]; then
  echo "$root"
  exit 0
fi
exec unshare --mount --pid --fork --kill-child --propagation private -- \
  bash "$here/scripts/debian13.sh" --inside "$root" "$here" "$@"
