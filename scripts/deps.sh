#!/usr/bin/env bash
# Installs the Debian packages the program needs (and, with "test", what the
# tests need), skipping those already present.
set -euo pipefail
pkgs=(g++ cmake make qt6-base-dev qt6-serialport-dev qt6-multimedia-dev qt6-translations-l10n libcups2-dev
      fonts-ipafont-gothic gstreamer1.0-plugins-good)
if [ "${1:-}" = "test" ]; then
  pkgs+=(libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xauth poppler-utils msmtp python3-aiosmtpd
        ninja-build lld)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq || true
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
