#!/usr/bin/env bash
# Writes the colony files the reader's tests read, in the encodings that spreadsheets and editors
# save: each file is made from UTF-8 text by iconv, so that its bytes need no hand-made escapes.
# Run it from anywhere; it rewrites the files beside it.
set -euo pipefail
cd "$(dirname "$0")"

# utf8 NAME TEXT: the text as it is; TEXT is a printf format.
utf8() { printf "$2" >"$1"; }
# encoded NAME ENCODING TEXT: the text converted to ENCODING.
encoded() { printf "$3" | iconv -f UTF-8 -t "$2" >"$1"; }
# with_bom NAME ENCODING TEXT: a byte-order mark, then the text in ENCODING.
with_bom() { printf '\ufeff'"$3" | iconv -f UTF-8 -t "$2" >"$1"; }

# Read.
with_bom utf8_bom_cyrillic_units.csv UTF-8 \
  '№;Х, м;У, м;Радиус, м\r\n1;0;0;2\r\n2;1,5;-2,25;0,5\r\n'
utf8 utf8_latin_units.csv 'x (м),Y [m],R (m)\n0,0,2\n1.5,-2.25,0.5\n'
# A spreadsheet's "Unicode text": UTF-16 with a byte-order mark, TABs, CR LF, a header row.
with_bom utf16le_unicode_text.txt UTF-16LE 'х\tу\tрадиус\r\n0\t0\t2\r\n1,5\t-2,25\t0,5\r\n'
# A note beyond the Basic Multilingual Plane, written as a surrogate pair.
with_bom utf16be_unicode_text.txt UTF-16BE \
  'Примечание\tX\tY\r\nгнездо 🐜\t0\t0\r\n\t1,5\t-2,25\r\n'
# A Russian spreadsheet's CSV: Windows-1251, semicolons, decimal commas.
encoded cp1251_semicolons.csv WINDOWS-1251 \
  'Номер;Х;У;Радиус\r\n1;0;0;2\r\n2;1,5;-2,25;0,5\r\n'
# Diameters in centimetres, as a forester's table has them: halved and converted to metres.
encoded cp1251_diameter_cm.csv WINDOWS-1251 \
  'Номер;Х, м;У, м;ДИАМЕТР, СМ\r\n1;0;0;30\r\n2;1,5;-2,25;7\r\n'
utf8 bare_semicolons.txt '0;0;2\n1,5;-2,25;0,5\n'
utf8 bare_tabs.txt '0\t0\t2\r\n1,5\t-2,25\t0,5\r\n'
# The batch tool's own CSV: the model draws radii from a normal distribution, negative ones too.
utf8 batch_negative_radius.csv 'run,nest,x,y,r\n1,1,0,0,2\n1,2,1.5,-2.25,-0.5\n2,1,0,0,1\n'

# Refused.
encoded utf16le_without_bom.txt UTF-16LE 'x\ty\r\n0\t0\r\n1\t1\r\n'
with_bom utf32le_with_bom.txt UTF-32LE 'x\ty\r\n0\t0\r\n1\t1\r\n'
# 0x98 is the one byte that is no Windows-1251 character.
{ printf 'Х;У\r\n0;0\r\n' | iconv -f UTF-8 -t WINDOWS-1251; printf '1;2\x98\r\n'; } \
  >cp1251_undefined_byte.csv
encoded cp1251_bad_value.csv WINDOWS-1251 'Номер;Х;У\r\n1;0;0\r\nгнездо;1,5;2,5м\r\n'
with_bom utf16be_bad_value.txt UTF-16BE 'Примечание\tx\ty\r\n🐜\t0\t0\r\n🐜\t1,5\tабв🐜\r\n'
{ printf '\xff\xfe'; printf 'x\ty\r\n0\t0\r\n1\t' | iconv -f UTF-8 -t UTF-16LE; printf '\x3d\xd8\r\0'; } \
  >utf16le_lone_surrogate.txt
