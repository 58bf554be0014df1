# shellcheck shell=bash
# Shared by the scripts that build Qt from Debian's own source package into the cache outside the
# checkout (scripts/build-windows-qt.sh, scripts/build-web-qt.sh). Source it; it defines functions only.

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

# qt_install_licences WORK PREFIX: the licences of the Qt build, kept with it.
qt_install_licences() {
  cp "$1/src/LICENSES/LGPL-3.0-only.txt" "$1/src/LICENSES/GPL-3.0-only.txt" "$2/" 2>/dev/null || true
  cp "$1/src/debian/copyright" "$2/copyright"
}
