#!/usr/bin/env bash
# Builds the browser page: the converter's own C++ compiled to WebAssembly with emscripten, and
# the page's script, style and markup, into one self-contained file.
#
# Usage: scripts/build-web.sh [OUTPUT_DIR]   (default: build-web; the page is OUTPUT_DIR/nitovka.html)
# Needs em++ (Debian's emscripten) and node. Run from anywhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-web}" && cd "${1:-$root/build-web}" && pwd)
gen=$out/generated
mkdir -p "$gen/draw"

if ! command -v em++ >/dev/null 2>&1; then
  echo "build-web: em++ not found (apt-get install emscripten)" >&2
  exit 1
fi
# Debian's emscripten finds its JavaScript optimiser's modules (acorn) here when the node in use
# is not Debian's own.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
# Debian's emscripten ships its libraries built in its cache; where that cache is not writable
# (emscripten locks it and may add to it), a tree of links to it in the build folder serves.
system_cache=/usr/share/emscripten/cache
if [ -z "${EM_CACHE:-}" ] && [ -d "$system_cache" ] && [ ! -w "$system_cache" ]; then
  export EM_CACHE=$out/emcache
  [ -d "$EM_CACHE" ] || cp -rs "$system_cache" "$EM_CACHE"
fi

# The player page's scripts, embedded as nitovka-view embeds them.
for script in drawing controls; do
  name=$(printf '%s' "${script:0:1}" | tr a-z A-Z)${script:1}
  header=$gen/draw/player_${script}_script.h
  cmake -DINPUT="$root/src/draw/player_$script.js" -DOUTPUT="$header.new" \
    -DNAME="kPlayer${name}Script" -P "$root/cmake/embed.cmake"
  # Replaced only when it changed, so that the objects are not all compiled anew.
  if cmp -s "$header.new" "$header"; then rm "$header.new"; else mv "$header.new" "$header"; fi
done

# The built-in thread charts, embedded as the CMake build embeds them (brother-pec.tsv becomes
# kBrotherPecTsv in design/threads/embedded_brother_pec.h).
mkdir -p "$gen/design/threads"
for table in brother-pec janome-jef janome-sew husqvarna-hus husqvarna-shv dmc-floss anchor-floss; do
  symbol=k$(printf '%s' "$table" | awk -F- '{for (i = 1; i <= NF; i++) printf "%s%s", toupper(substr($i, 1, 1)), substr($i, 2)}')Tsv
  header=$gen/design/threads/embedded_${table//-/_}.h
  cmake -DINPUT="$root/data/threads/$table.tsv" -DOUTPUT="$header.new" -DNAME="$symbol" \
    -P "$root/cmake/embed.cmake"
  if cmp -s "$header.new" "$header"; then rm "$header.new"; else mv "$header.new" "$header"; fi
done

# The chart PDF's fonts: the glyphs of DejaVu Sans and Bold that the chart may show (kept by
# chart_font_subset, built here for this machine), embedded as kChartFontRegular and
# kChartFontBold in draw/embedded_chart_fonts.h.
fonts=/usr/share/fonts/truetype/dejavu
for font in DejaVuSans DejaVuSans-Bold; do
  [ -e "$fonts/$font.ttf" ] || { echo "build-web: $fonts/$font.ttf not found (apt-get install fonts-dejavu-core)" >&2; exit 1; }
done
subsetter=$out/chart_font_subset
subset_sources=("$root/scripts/chart_font_subset.cpp" "$root/src/draw/chart_fonts.cpp"
  "$root/src/draw/true_type.cpp" "$root/src/design/text_bytes.cpp")
if [ ! -e "$subsetter" ] || [ -n "$(find "${subset_sources[@]}" "$root/src/draw/chart_fonts.h" \
    "$root/src/draw/true_type.h" "$root/src/design/text_bytes.h" -newer "$subsetter" -print -quit)" ]; then
  "${CXX:-c++}" -std=c++20 -O2 -I"$root/src" "${subset_sources[@]}" -o "$subsetter"
fi
header=$gen/draw/embedded_chart_fonts.h
{
  echo "// The chart's fonts for the browser page, generated at build time; do not edit."
  echo "#pragma once"
  for font in DejaVuSans:Regular DejaVuSans-Bold:Bold; do
    "$subsetter" "$fonts/${font%%:*}.ttf" "$gen/draw/${font%%:*}.ttf"
    cmake -DINPUT="$gen/draw/${font%%:*}.ttf" -DOUTPUT="$gen/draw/font.h" -DNAME="kChartFont${font##*:}" \
      -P "$root/cmake/embed.cmake"
    tail -n +3 "$gen/draw/font.h"
  done
} >"$header.new"
rm -f "$gen/draw/font.h"
if cmp -s "$header.new" "$header"; then rm "$header.new"; else mv "$header.new" "$header"; fi

# The converter's stages, the design model with the home formats' writers, and the page's
# module; no terminal and no POSIX files.
sources=()
for folder in base platform run image colour stitch output convert design design/formats design/threads web; do
  for f in "$root"/src/$folder/*.cpp; do
    case $f in *_posix.cpp) continue ;; esac
    sources+=("$f")
  done
done
sources+=("$root/src/draw/player_page.cpp")
# The cross-stitch chart PDF: its layout and the chart's own PDF writer (there is no Cairo here).
sources+=("$root/src/draw/chart_layout.cpp" "$root/src/draw/pdf_writer.cpp" "$root/src/draw/true_type.cpp"
  "$root/src/draw/zlib_stream.cpp")

objects=()
mkdir -p "$out/obj"
# WebAssembly's own exceptions (the converter ends a run by one) and -O3: calls that may throw
# are then plain calls, not calls through JavaScript, which made the page's work a third slower.
flags=(-std=c++20 -O3 -fwasm-exceptions -Wall -Wextra -Wshadow -Werror -I"$root/src" -I"$gen")
# Objects of other flags are compiled anew.
if [ "$(cat "$out/obj/flags" 2>/dev/null)" != "${flags[*]}" ]; then
  rm -f "$out"/obj/*.o
  printf '%s' "${flags[*]}" >"$out/obj/flags"
fi
pids=()
for f in "${sources[@]}"; do
  rel=${f#"$root"/src/}
  obj=$out/obj/${rel//\//_}.o
  objects+=("$obj")
  # Anew when the source, a header or an embedded script is newer than the object.
  if [ ! -e "$obj" ] || [ "$f" -nt "$obj" ] ||
     [ -n "$(find "$root/src" "$gen" -name '*.h' -newer "$obj" -print -quit)" ]; then
    em++ "${flags[@]}" -c "$f" -o "$obj" &
    pids+=($!)
    if [ ${#pids[@]} -ge "${NITOVKA_WEB_JOBS:-6}" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
  fi
done
for pid in "${pids[@]}"; do wait "$pid"; done

em++ -O3 -fwasm-exceptions "${objects[@]}" -o "$gen/converter.js" --pre-js "$root/src/web/wasm_start.js" \
  -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=NitovkaConverter -sENVIRONMENT=worker,node \
  -sINITIAL_MEMORY=67108864 -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0 \
  -sEXPORTED_RUNTIME_METHODS='["UTF8ToString"]'

# The page's options are the converter's own data: asked of the module once, here in node.
node -e '
  require(process.argv[1])({ print: () => {}, printErr: () => {} }).then((m) => {
    process.stdout.write(m.UTF8ToString(m._nitovka_page_options()));
  });' "$gen/converter.js" >"$gen/page-options.json.new"
mv "$gen/page-options.json.new" "$gen/page-options.json"

node "$root/scripts/web-page.mjs" "$root/src/web" "$gen/converter.js" "$out/nitovka.html" \
  "$gen/page-options.json"
echo "build-web: $out/nitovka.html ($(wc -c <"$out/nitovka.html") bytes)"
