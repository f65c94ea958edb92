#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, run and test (run as root). With --tests
# it adds the programs the tests run besides the suite's own (sigrok-cli reads exported sessions).
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config
      qt6-base-dev qt6-base-dev-tools libgl-dev libqcustomplot-dev
      libinih-dev libftdi1-dev libjpeg62-turbo-dev libzip-dev
      libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev
      clang libclang-rt-14-dev
      xvfb xauth fonts-dejavu-core fonts-noto-cjk help2man)
# The tests also read the desktop files, the file types and the exports with the tools users have.
if [ "${1:-}" = --tests ]; then
  pkgs+=(desktop-file-utils appstream shared-mime-info sigrok-cli)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
