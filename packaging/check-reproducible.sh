#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the .deb is reproducible: clones the checkout's commit into a fresh folder beside the
# checkout's builds, builds only what the package holds with the release preset and packs it, and
# wants the same bytes as DEB, made from the checkout's own build. Neither build needs SOURCE_DATE_EPOCH: cpack takes it from
# the last commit.
# Usage: packaging/check-reproducible.sh DEB
#   DEB  the package made by cpack in the release build of this checkout
# A checkout with uncommitted changes cannot be compared with its commit: skipped, or a failure when
# CI is set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$(realpath "${1:?usage: packaging/check-reproducible.sh DEB}")
# The checkout may belong to another user than the one running this (CI as root).
git() { command git -c safe.directory='*' "$@"; }

if ! git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  echo "SKIPPED the reproducibility check: $root is not a git checkout"
  exit 0
fi
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "the checkout has uncommitted changes, so its package is not its commit's:" >&2
  git -C "$root" status --short --untracked-files=no >&2
  [ "${CI:-}" = true ] && exit 1
  echo "SKIPPED the reproducibility check"
  exit 0
fi
commit=$(git -C "$root" rev-parse HEAD)

# Another folder on the same file system: cpack counts the directories' own sizes into Installed-Size,
# and those depend on the file system (4096 bytes each on ext4, a few dozen on tmpfs), not on the build.
mkdir -p "$root/build"
work=$(mktemp -d "$root/build/reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
clone="$work/another/folder/attrazione"
echo "== clone $commit into $clone"
# Shared: the clone reads the checkout's objects, so even a commit on no branch can be checked out.
git clone --quiet --shared --no-checkout "$root" "$clone"
git -C "$clone" checkout --quiet --detach "$commit"

echo "== build the package there"
(
  cd "$clone"
  cmake --preset release -DATTRAZIONE_WERROR=ON -DATTRAZIONE_BUILD_TESTS=OFF -DATTRAZIONE_BUILD_BENCH=OFF \
    >"$work/configure.log" || { cat "$work/configure.log" >&2; exit 1; }
  cmake --build --preset release -j"$(nproc)" --target attrazione compressed_docs >"$work/build.log" ||
    { cat "$work/build.log" >&2; exit 1; }
  cd build/release
  cpack -G DEB >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
)
other=$(ls "$clone"/build/release/attrazione_*.deb)
sha256sum "$deb" "$other" | sed "s|$work/||"

if cmp -s "$deb" "$other"; then
  echo "the two packages are byte for byte the same"
  exit 0
fi

# Where they differ, for a start; diffoscope tells the whole story.
kept="$(dirname "$deb")/clone-$(basename "$deb")"
cp "$other" "$kept"
echo "FAIL: the package built in another folder differs; it is kept as $kept" >&2
echo "--- file lists (names, sizes, times), this build then the other:" >&2
diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$other") >&2 || true
mkdir "$work/a" "$work/b"
dpkg-deb -R "$deb" "$work/a"
dpkg-deb -R "$other" "$work/b"
echo "--- files that differ:" >&2
diff -rq "$work/a" "$work/b" | sed "s|$work/||g" >&2 || true
if ! cmp -s "$work/a/usr/bin/attrazione" "$work/b/usr/bin/attrazione"; then
  sections=$(objdump -h "$work/a/usr/bin/attrazione" | awk '$1 ~ /^[0-9]+$/ { print $2 }')
  for section in $sections; do
    objcopy -O binary --only-section="$section" "$work/a/usr/bin/attrazione" "$work/a.section" 2>/dev/null || continue
    objcopy -O binary --only-section="$section" "$work/b/usr/bin/attrazione" "$work/b.section" 2>/dev/null || continue
    cmp -s "$work/a.section" "$work/b.section" || echo "the program's section $section differs" >&2
  done
fi
echo "for every difference: diffoscope $deb $kept" >&2
exit 1
