#!/usr/bin/env bash
# The browser test: installs the pinned playwright-core when it is missing,
# then opens the pages that write_pages writes in headless Chromium.
#
#   tests/browser/run.sh <write_pages program>
set -euo pipefail
program="$(realpath "${1:?usage: run.sh <write_pages program>}")"
cd "$(dirname "$0")"

for tool in node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool not found (install the Debian packages nodejs and npm, or run scripts/install-deps)" >&2
    exit 1
  fi
done
if [ ! -x "${CHROMIUM:-/usr/bin/chromium}" ]; then
  echo "FAIL: no Chromium at ${CHROMIUM:-/usr/bin/chromium} (install the Debian package chromium, or run scripts/install-deps)" >&2
  exit 1
fi

# Exactly the versions in package-lock.json; the browser is the system's.
if [ ! -f node_modules/playwright-core/package.json ]; then
  npm ci --no-audit --no-fund
fi

exec node check_pages.mjs "$program"
