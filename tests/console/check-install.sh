#!/usr/bin/env bash
# Installs the programs into a throwaway prefix, builds the Debian package and unpacks it into a
# throwaway root, and runs VelmoraCli from both with the build tree out of sight.
# Usage: check-install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "check-install: $*" >&2
    exit 1
}

# Runs a program in a mount namespace where an empty folder hides the build tree.
run_without_build_tree() {
    unshare --user --map-root-user --mount bash -c 'mount -t tmpfs none "$1"; shift; exec "$@"' \
        hide "$build" "$@"
}

expect_usage() {
    local out
    out=$(run_without_build_tree "$1") || fail "$1 exited with $?"
    [[ $out == "VelmoraCli "* && $out == *"Usage: velmoracli /switch:<connection>"* ]] ||
        fail "$1 printed: ${out:0:200}"
}

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
installed=$(cd "$work/prefix" && find . -type f | sort)
[ "$installed" = "$(printf './bin/Velmora\n./bin/VelmoraCli')" ] || fail "installed files: $installed"
expect_usage "$work/prefix/bin/VelmoraCli"

VELMORA_BUILD_DIR="$build" "$source/scripts/package" >"$work/package.log" ||
    fail "scripts/package failed: $(cat "$work/package.log")"
deb=$(ls "$build"/velmora_*.deb)
dpkg-deb -I "$deb" >"$work/info"
grep -q '^ Package: velmora$' "$work/info" || fail "no package name: $(cat "$work/info")"
grep -q '^ Depends: .*libc6 (>= ' "$work/info" || fail "no computed dependencies: $(cat "$work/info")"
grep -q '^ Depends: .*libqt6widgets6' "$work/info" || fail "no Qt dependency: $(cat "$work/info")"
grep -q 'ieee-data' "$work/info" && fail "ieee-data is built in, not a dependency"
contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$')
[ "$contents" = "$(printf './usr/bin/Velmora\n./usr/bin/VelmoraCli')" ] || fail "package holds: $contents"
dpkg -x "$deb" "$work/root"
expect_usage "$work/root/usr/bin/VelmoraCli"
echo "check-install: $(basename "$deb") installs and runs"
