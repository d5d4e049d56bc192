#!/usr/bin/env bash
# Sets up and builds Selvoran, then shows the engine at work: the
# command-line tool builds a small Thai glossary table with memos and an index
# and reads it back.
set -euo pipefail
cd "$(dirname "$0")/.."

# Only the tool is built: tests and benchmarks wait for scripts/test.sh.
bash scripts/setup.sh selvdbf

demo="$(mktemp -d)"
trap 'rm -rf "$demo"' EXIT
tool=build/tools/selvdbf
"$tool" import "$demo/glossary.dbf" --from data/sample.jsonl --fields KEY:N:10:0,TTITLE:C:50,TDETAIL:M
"$tool" index "$demo/glossary.dbf" "$demo/title.ndx" --field TTITLE
"$tool" info "$demo/glossary.dbf"
"$tool" dump "$demo/glossary.dbf" --index "$demo/title.ndx" --format jsonl
"$tool" check "$demo/glossary.dbf" "$demo/title.ndx"
