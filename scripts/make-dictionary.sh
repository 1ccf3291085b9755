#!/bin/sh
# Builds the sample dictionary examples/QLEXOR.Dic: every three-letter word of
# the American English word list Debian packages (apt-get install wamerican),
# taking only words written entirely in small letters a to z (so no proper
# nouns, abbreviations or possessives), in capitals, sorted, each once, one
# per line with CR LF line ends. The word list's copyright notice is kept
# beside it in examples/WORDLIST.TXT (the copyright file of the package).
set -eu

words=${1:-/usr/share/dict/american-english}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/examples/QLEXOR.Dic

if [ ! -r "$words" ]; then
  echo "No word list at $words; as root: apt-get install wamerican" >&2
  exit 1
fi

LC_ALL=C grep -E '^[a-z]{3}$' "$words" |
  LC_ALL=C tr 'a-z' 'A-Z' |
  LC_ALL=C sort -u |
  LC_ALL=C sed 's/$/\r/' >"$out"

copyright=/usr/share/doc/wamerican/copyright
if [ -r "$copyright" ]; then
  {
    printf 'QLEXOR.Dic is built by scripts/make-dictionary.sh from the word list of the\n'
    printf 'Debian package wamerican (SCOWL). The copyright file of that package follows.\n\n'
    cat "$copyright"
  } | LC_ALL=C sed 's/$/\r/' >"$here/examples/WORDLIST.TXT"
fi

echo "$(wc -l <"$out") words in $out"
