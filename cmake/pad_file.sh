#!/bin/sh
# pad_file.sh FILE SIZE: pads FILE with 0xFF bytes up to SIZE bytes.
# Fails when FILE is already larger than SIZE.
set -e
file=$1
size=$2
have=$(wc -c < "$file")
if [ "$have" -gt "$size" ]; then
  echo "$file is $have bytes, more than $size" >&2
  exit 1
fi
head -c $((size - have)) /dev/zero | tr '\000' '\377' >> "$file"
