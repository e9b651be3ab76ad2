#!/usr/bin/env bash
# Installs what is missing, builds Vorlane and makes its Debian package,
# vorlane_<version>_amd64.deb in this folder, then shows what lintian says of it.
#   apt install ./vorlane_1.4.1_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --installable
(cd build && cpack -G DEB -B "$PWD/package" >/dev/null)
deb=$(ls build/package/vorlane_*.deb)
cp "$deb" .
echo "made $(basename "$deb")"
lintian --no-tag-display-limit "$(basename "$deb")" 2>/dev/null || true
