#!/usr/bin/env bash
# Serves build-web/ on http://127.0.0.1:8080/ (application/wasm for the .wasm). Options go to
# web/serve.mjs: --port N, and --host 0.0.0.0 to let a phone on the same network in. Browsers run
# the offline worker (and offer to install the game) only on https or on this machine's own
# address: a phone reaching plain http://192.168.x.y:8080/ plays, but from the network.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build-web/index.html ]; then
  echo "serve-web: build-web/ is empty; run scripts/build-web.sh first" >&2
  exit 1
fi
exec node web/serve.mjs "$@" build-web
