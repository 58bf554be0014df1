# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the scripts that build Qt and GoogleTest from Debian's own source packages into the cache
# outside the checkout (the Windows and the browser builds). Source it; it defines functions only.

# The cache: ATTRAZIONE_CACHE, else ${XDG_CACHE_HOME:-~/.cache}/attrazione.
qt_cache_dir() {
  echo "${ATTRAZIONE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/attrazione}"
}

# qt_cache_lock PREFIX: true when PREFIX is complete. Otherwise takes PREFIX.lock on descriptor 9 (held
# until the calling script ends: another run may be building the same one), looks again, and is false
# when the caller has to build it.
qt_cache_lock() {
  [ -f "$1/.complete" ] && return 0
  mkdir -p "$(dirname "$1")"
  exec 9>"$1.lock"
  flock 9
  [ -f "$1/.complete" ]
}

# qt_fetch_source WORK VERSION: Debian's source package qt6-base=VERSION unpacked into WORK/src, through
# a private list of deb-src entries for the suites this machine installs from: the machine's own apt
# configuration stays as it is. Does nothing when WORK/src is there already.
qt_fetch_source() {
  local work=$1 version=$2 f
  [ -d "$work/src" ] && return 0
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
         /(^|\n)Types:[^\n]*deb/ && /debian/ {
           for (i = 1; i <= NF; i++) {
             if ($i ~ /^Types:/) $i = "Types: deb-src"
             if ($i ~ /^Enabled:/) $i = ""
           }
           for (i = 1; i <= NF; i++) if ($i != "" && $i !~ /^#/) print $i
           print ""
         }' "$f"
  done >"$work/apt/src.sources"
  local src_list
  if [ ! -s "$work/apt/src.sources" ]; then
    grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | grep debian | sed 's/^deb /deb-src /' >"$work/apt/src.list" || true
    src_list=(-o Dir::Etc::SourceList="$work/apt/src.list" -o Dir::Etc::SourceParts=/dev/null)
  else
    mkdir -p "$work/apt/parts"
    mv "$work/apt/src.sources" "$work/apt/parts/"
    src_list=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/apt/parts")
  fi
  local apt_opts=("${src_list[@]}" -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache")
  # As root apt would download as _apt, who cannot write to this folder.
  [ "$(id -u)" -ne 0 ] || apt_opts+=(-o APT::Sandbox::User=root)
  apt-get "${apt_opts[@]}" update -qq
  (cd "$work" && apt-get "${apt_opts[@]}" source --download-only -qq "qt6-base=$version")
  rm -rf "$work/src.tmp"
  dpkg-source --no-check -x "$work"/qt6-base_*.dsc "$work/src.tmp" >/dev/null 2>&1
  mv "$work/src.tmp" "$work/src"
}

# qt_build NAME VERSION WORK PREFIX JOBS CONFIGURE_OPTIONS... -- CMAKE_ARGS...: Debian's source of Qt
# VERSION configured (host tools from /usr), built with JOBS jobs and installed into PREFIX, with its
# licences. WORK is kept when a step fails and taken up again by the next run; the caller marks PREFIX
# complete and removes WORK. NAME labels the progress on standard error.
qt_build() {
  local name=$1 version=$2 work=$3 prefix=$4 jobs=$5
  shift 5
  local configure=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    configure+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  mkdir -p "$work/build"
  echo "$name: building $version into $prefix ($jobs jobs, in $work)" >&2
  qt_fetch_source "$work" "$version"
  if [ ! -f "$work/build/CMakeCache.txt" ] &&
     ! (cd "$work/build" && "$work/src/configure" -prefix "$prefix" "${configure[@]}" -qt-host-path /usr \
          -- -G Ninja "$@") >"$work/configure.log" 2>&1; then
    rm -f "$work/build/CMakeCache.txt"
    tail -60 "$work/configure.log" >&2
    return 1
  fi
  if ! cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1; then
    grep -A30 '^FAILED' "$work/build.log" | head -60 >&2
    echo "$name: the build failed, see $work/build.log" >&2
    return 1
  fi
  cmake --install "$work/build" >/dev/null
  qt_install_licences "$work" "$prefix"
}

# qt_install_licences WORK PREFIX: the licences of the Qt build, kept with it.
qt_install_licences() {
  cp "$1/src/LICENSES/LGPL-3.0-only.txt" "$1/src/LICENSES/GPL-3.0-only.txt" "$2/" 2>/dev/null || true
  cp "$1/src/debian/copyright" "$2/copyright"
}

# cached_gtest NAME KEYTEXT CMAKE_ARGS...: GoogleTest from /usr/src/googletest (Debian's googletest
# package) built once with CMAKE_ARGS (the toolchain) into the cache; KEYTEXT names the compiler and
# toolchain for the key. Prints the installed prefix.
cached_gtest() {
  local name=$1 keytext=$2
  shift 2
  local version key prefix work
  version=$(dpkg-query -W -f='${Version}' googletest)
  key=$({ echo "$version"; printf '%s\n' "$keytext"; } | sha256sum | cut -c1-12)
  prefix=$(qt_cache_dir)/googletest-${version%%-*}-$name-$key
  if [ ! -f "$prefix/.complete" ]; then
    echo "GoogleTest ($name): building $version into $prefix" >&2
    work=$(mktemp -d)
    { cmake -S /usr/src/googletest -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF "$@" &&
      cmake --build "$work" --parallel "${ATTRAZIONE_JOBS:-$(nproc)}" &&
      cmake --install "$work"; } >"$work.log" 2>&1 || { cat "$work.log" >&2; return 1; }
    rm -rf "$work" "$work.log"
    touch "$prefix/.complete"
  fi
  echo "$prefix"
}
