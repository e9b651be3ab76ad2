#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vorlane from its own folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build/vorlane
exec ./timer
