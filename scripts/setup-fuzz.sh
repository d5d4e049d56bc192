#!/usr/bin/env bash
# Installs what the fuzz build needs beyond the normal one (clang with its
# libFuzzer and sanitizer runtimes), only when missing.  The normal build and
# test suite never need these.
set -euo pipefail
source "$(dirname "$0")/install-missing.sh"
install_missing clang libclang-rt-dev
