#!/usr/bin/env bash
# Installs what building and testing Nitovka needs, only what is missing, through apt-get
# (with sudo when not run as root). Run from anywhere; does nothing when all is there.
set -euo pipefail

# Each package with the file or command that shows it is installed.
checks=(
  "cmake:command:cmake"
  "g++:command:g++"
  "pkg-config:command:pkg-config"
  "libgtest-dev:file:/usr/include/gtest/gtest.h"
  "libgmock-dev:file:/usr/include/gmock/gmock.h"
  "libbenchmark-dev:file:/usr/include/benchmark/benchmark.h"
  "libcairo2-dev:file:/usr/include/cairo/cairo.h"
  "libdeflate-dev:file:/usr/include/libdeflate.h"
  "libpng-dev:file:/usr/include/png.h"
  "libjpeg62-turbo-dev:file:/usr/include/jpeglib.h"
  "poppler-utils:command:pdftotext"
  "qpdf:command:qpdf"
  "fonts-dejavu-core:file:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "chromium:command:chromium"
  "locales:file:/usr/share/i18n/charmaps/IBM852.gz"
  "python3:command:python3"
  "nodejs:command:node"
  "emscripten:command:em++"
)
missing=()
for check in "${checks[@]}"; do
  IFS=: read -r package kind what <<<"$check"
  if [ "$kind" = command ]; then
    command -v "$what" >/dev/null 2>&1 || missing+=("$package")
  else
    [ -e "$what" ] || missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
if ! command -v apt-get >/dev/null 2>&1; then
  echo "apt-get not found; install these packages with your system's package manager: ${missing[*]}" >&2
  exit 1
fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Not root and no sudo; as root, run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
