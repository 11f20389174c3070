#!/usr/bin/env bash
# Seeds the two fuzz corpora from the BMP Suite and the bundled example.
# Usage: fuzz/seed_corpus.sh LOADER_DIR WHOLE_RUN_DIR (run from the project root)
set -euo pipefail
loader=$1
whole=$2
mkdir -p "$loader" "$whole"
suite=tests/data/bmpsuite
for f in "$suite"/g/*.bmp "$suite"/q/*.bmp "$suite"/b/*.bmp examples/kvet.bmp; do
  cp "$f" "$loader/$(basename "$(dirname "$f")")-$(basename "$f")"
done
# Whole runs: a length byte, the answers, the picture. The answer sets reach every question:
# PROFI; crosses with shade reduction, a preview and full tracing; satin shrunk by 2 with
# isolated pixels replaced; V cells with pixels removed and no locks.
answers=("21A43" "11NN1AAAANF20A AA0" "32N2NAANB93N2 5" "45N1ANO00N3 9")
i=0
for picture in examples/kvet.bmp "$suite"/g/rgb24.bmp "$suite"/g/rgb24pal.bmp "$suite"/b/reallybig.bmp; do
  for a in "${answers[@]}"; do
    { printf "\\$(printf '%03o' ${#a})"; printf '%s' "$a"; cat "$picture"; } > "$whole/seed-$i"
    i=$((i + 1))
  done
done
