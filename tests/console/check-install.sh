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

# The files an install puts under PREFIX: the programs and the desktop integration.
expected_files() {
    local prefix=$1 size
    printf '%s\n' "$prefix/bin/Velmora" "$prefix/bin/VelmoraCli" \
        "$prefix/share/applications/velmora.desktop" \
        "$prefix/share/doc/velmora/changelog.gz" "$prefix/share/doc/velmora/copyright" \
        "$prefix/share/icons/hicolor/scalable/apps/velmora.svg" \
        "$prefix/share/lintian/overrides/velmora" \
        "$prefix/share/metainfo/invalid.larkmoor.Velmora.metainfo.xml"
    for size in 16 22 24 32 48 64 128 256; do
        echo "$prefix/share/icons/hicolor/${size}x${size}/apps/velmora.png"
    done
}

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
installed=$(cd "$work/prefix" && find . -type f | sort)
[ "$installed" = "$(expected_files . | sort)" ] || fail "installed files: $installed"
expect_usage "$work/prefix/bin/VelmoraCli"

VELMORA_BUILD_DIR="$build" "$source/scripts/package" >"$work/package.log" ||
    fail "scripts/package failed: $(cat "$work/package.log")"
deb=$(ls "$build"/velmora_*.deb)
dpkg-deb -I "$deb" >"$work/info"
grep -q '^ Package: velmora$' "$work/info" || fail "no package name: $(cat "$work/info")"
grep -q '^ Depends: .*libc6 (>= ' "$work/info" || fail "no computed dependencies: $(cat "$work/info")"
grep -q '^ Depends: .*libqt6widgets6' "$work/info" || fail "no Qt dependency: $(cat "$work/info")"
grep -q 'ieee-data' "$work/info" && fail "ieee-data is built in, not a dependency"
contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sort)
[ "$contents" = "$(expected_files ./usr | sort)" ] || fail "package holds: $contents"
dpkg -x "$deb" "$work/root"
expect_usage "$work/root/usr/bin/VelmoraCli"
echo "check-install: $(basename "$deb") installs and runs"
