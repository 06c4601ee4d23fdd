#!/usr/bin/env bash
# Builds the plug-in and the standalone application, installs the VST3 bundle for this user
# and starts the standalone application.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j "$(nproc)" --target Torvane_VST3 Torvane_Standalone
ARTEFACTS="$BUILD_DIR/Torvane/Torvane_artefacts/Release"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Torvane - KRV 450.vst3"
cp -r "$ARTEFACTS/VST3/Torvane - KRV 450.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Torvane - KRV 450.vst3"
exec "$ARTEFACTS/Standalone/Torvane - KRV 450"
