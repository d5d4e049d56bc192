#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that
# are missing, then configures the project in build/ and builds it: everything,
# or only the targets named on the command line ("bash scripts/setup.sh
# selvoran" builds the program and its data files).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-dbfread python3-icu libdbd-xbase-perl
  qt6-base-dev fonts-thai-tlwg libc-bin
)

source scripts/install-missing.sh
install_missing "${PACKAGES[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build "$@"
