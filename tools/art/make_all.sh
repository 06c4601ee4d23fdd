#!/usr/bin/env bash
# Rerenders every interface image and click sound into Torvane/resources.
set -euo pipefail
cd "$(dirname "$0")"
start=$(date +%s)
/usr/bin/env python3 render_face.py
/usr/bin/env python3 render_kit.py
echo "art generated in $(( $(date +%s) - start )) s"
