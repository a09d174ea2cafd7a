#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need; skips what is present.
# scram is the outside fault-tree engine the fault-tree tests and benchmarks compare against.
# libbdd-dev: the engine's benchmark compares our decision diagrams with that library's.
# shared-mime-info and libglib2.0-bin (gio): the install tests build a MIME database with the
# lesson file type and ask it the type of lesson files.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev
  qt6-translations-l10n
  libjpeg62-turbo-dev libfontconfig-dev libgmp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wine fonts-dejavu-core
  dpkg-dev file desktop-file-utils appstream poppler-utils shared-mime-info libglib2.0-bin
  scram libbdd-dev
)
# "fuzz" installs only what the fuzz target adds: clang, and the runtime that holds libFuzzer
# (clang merely recommends it, and recommendations are not installed here).
if [ "${1:-}" = fuzz ]; then pkgs=(clang libclang-rt-dev); fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
