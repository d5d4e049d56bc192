#!/usr/bin/env bash
# Regenerates the seed corpora in fuzz/seeds/ with selvdbf (the normal
# build's, or $SELVDBF): small valid tables, memo files, index files and
# import inputs; and a few RTF explanations.  Usage: fuzz/make-seeds.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
selvdbf=${SELVDBF:-$root/build/tools/selvdbf}
[ -x "$selvdbf" ] || { echo "build selvdbf first: ninja -C build selvdbf" >&2; exit 1; }
seeds=$root/fuzz/seeds
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
rm -rf "$seeds"
mkdir -p "$seeds"/{table,memo,index,import,dataset,rtf}

# A field of every type, with blanks, Thai text, long and empty memos.
all=KEY:N:10:0,NAME:C:20,AMT:F:12:3,DAY:D,OK:L,NOTE:M,BIN:B,PIC:G,CNT:I,SEQ:+,DBL:O,TS:@
cat > all.jsonl <<'JSON'
{"KEY":1,"NAME":"กรอบงาน","AMT":12.5,"DAY":"2024-02-29","OK":true,"NOTE":"ชุดของโค้ด","BIN":"AP8QgA==","PIC":"","CNT":-42,"SEQ":1,"DBL":1.5e-07,"TS":"2026-12-15T08:15:30.250"}
{"KEY":2,"NAME":"term","AMT":-0.001,"DAY":"1900-01-01","OK":false,"NOTE":"","BIN":null,"PIC":null,"CNT":2147483647,"SEQ":2,"DBL":-3,"TS":"0001-01-01T00:00:00"}
{"KEY":null,"NAME":null,"AMT":null,"DAY":null,"OK":null,"NOTE":null,"BIN":null,"PIC":null,"CNT":null,"SEQ":3,"DBL":null,"TS":null,"_deleted":true}
JSON
python3 - <<'PY' >> all.jsonl
import json
print(json.dumps({"KEY": 4, "NAME": "long", "NOTE": "ข้อความยาว " * 70}, ensure_ascii=False))
PY
"$selvdbf" import all --from all.jsonl --fields "$all" --allow-native-types >/dev/null
"$selvdbf" import sample --from "$root/data/sample.jsonl" >/dev/null 2>&1 ||
  "$selvdbf" import sample --from "$root/data/sample.jsonl" \
    --fields KEY:N:10:0,TTITLE:C:50,TDETAIL:M >/dev/null
printf 'KEY,NAME\n' > one.csv
"$selvdbf" import plain --from one.csv --fields KEY:N:4:0,NAME:C:8 >/dev/null

# Tables: the table's bytes, then the separator and its memo file's.
for t in all sample plain; do
  if [ -f $t.dbt ]; then
    { cat $t.dbf; printf SELVMEMO; cat $t.dbt; } > "$seeds/table/$t"
  else
    cat $t.dbf > "$seeds/table/$t"
  fi
done
# The table component reads the same inputs; "sample" has the glossary's
# own fields.
cp "$seeds"/table/* "$seeds/dataset/"

# Memo files: length-prefixed from import, and one with end marks as
# level-2 tables keep them (512-byte blocks, memos ending in 1A 1A).
cp all.dbt "$seeds/memo/all"
cp sample.dbt "$seeds/memo/sample"
python3 - "$seeds/memo/endmarked" <<'PY'
import sys
block = 512
memos = [b"first memo", b"x" * 700, b""]
body = b""
starts = []
for m in memos:
    starts.append(1 + len(body) // block)
    chunk = m + b"\x1a\x1a"
    chunk += b" " * (-len(chunk) % block)
    body += chunk
header = (1 + len(body) // block).to_bytes(4, "little") + bytes(block - 4)
open(sys.argv[1], "wb").write(header + body)
PY

# Indexes on each key field of the fuzz target's fixed table (same field
# names and widths), small (one page) and large enough for several levels.
fixed=NAME:C:10,NUM:N:8:2,WHEN:D,CNT:I:4
python3 - > small.jsonl <<'PY'
import json
for i in range(24):
    v = i * 7 % 24
    print(json.dumps({"NAME": chr(97 + v % 13) + str(v), "NUM": v * 1.25 - 10,
                      "WHEN": "%04d-%02d-%02d" % (2000 + v, 1 + v % 12, 1 + v), "CNT": v - 12}))
PY
python3 - > large.jsonl <<'PY'
import json
for i in range(120):
    v = i * 37 % 120
    print(json.dumps({"NAME": "k%03d" % v, "NUM": v / 4, "WHEN": "2020-01-%02d" % (1 + v % 28),
                      "CNT": v}))
PY
for size in small large; do
  "$selvdbf" import $size --from $size.jsonl --fields "$fixed" --allow-native-types >/dev/null
  for field in NAME NUM WHEN CNT; do
    "$selvdbf" index $size "$size-$field.ndx" --field $field >/dev/null
    cp "$size-$field.ndx" "$seeds/index/$size-$(echo $field | tr A-Z a-z)"
  done
done

# Import inputs: what dump writes, in each format.
for f in jsonl csv tsv; do
  "$selvdbf" dump all --deleted --format $f > "$seeds/import/all.$f"
done
"$selvdbf" dump plain --format csv > "$seeds/import/empty.csv"

# RTF explanations, as the glossary keeps them in memos (no tool of ours
# writes RTF, so they are written here): Thai in code page 874, formatting,
# a list, colours, Unicode escapes, nesting; and one plain-text memo.
thai=$(printf 'คำอธิบาย ตัวหนา' | iconv -f UTF-8 -t CP874)
printf '{\\rtf1\\ansi\\ansicpg874\\deff0{\\fonttbl{\\f0\\fnil\\fcharset222 Tahoma;}}\n{\\colortbl ;\\red255\\green0\\blue0;}\n\\pard\\fs24 %s {\\b\\cf1 bold} {\\i italic} {\\ul under}\\par\n\\pard\\qc\\li720 centred \\u3585? \\\x27a1\\par\n{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}\\pard\\fi-360\\li720 item\\par\n}\n' "$thai" > "$seeds/rtf/formatted.rtf"
printf '{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\froman\\fcharset0 Times;}{\\f1\\fnil\\fcharset222 Angsana;}}\\f0 caf\\\x27e9 {\\f1 %s}{\\*\\unknown skipped}{{{nested}}}\\line\\tab end\\par}\n' "$thai" > "$seeds/rtf/charsets.rtf"
printf '%s\r\nplain text memo\r\n' "$thai" > "$seeds/rtf/plain.txt"
ls -l "$seeds"/*
