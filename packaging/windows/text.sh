#!/bin/sh
# Writes standard input, UTF-8 text with LF line ends, to FILE as a Windows
# text file: every line ended in CR LF, and, where it is not ASCII, in
# UTF-16 with a byte order mark, which Notepad, the command prompt's type
# and PowerShell's Get-Content all read as it is (UTF-8 without a mark comes
# out garbled in the last two).
#   packaging/windows/text.sh FILE < text
set -eu
file=$1
sed 's/$/\r/' >"$file.crlf"
if LC_ALL=C grep -q '[^ -~[:cntrl:]]' "$file.crlf"; then
    printf '\377\376' >"$file"
    iconv -f UTF-8 -t UTF-16LE "$file.crlf" >>"$file"
else
    cp "$file.crlf" "$file"
fi
rm "$file.crlf"
