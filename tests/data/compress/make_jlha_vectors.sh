#!/bin/sh
# Makes jlha_lh5.lzh: -lh5- members made by jlha (a Java LHA), used to check the LH5 decoder
# byte for byte (each member's size and CRC-16 come from its LHA header). lhasa cross-checks
# the archive. Needs jlha-utils, lhasa and python3.
set -eu
out=$(cd "$(dirname "$0")" && pwd)/jlha_lh5.lzh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'hello hello hello hello world\n' > tiny.txt
(for f in /usr/share/doc/*/copyright; do cat "$f"; done) | head -c 150000 > text.txt  # several blocks
head -c 60000 /usr/bin/ls > binary.bin
(head -c 100000 /dev/zero; yes xyz | head -c 5000; head -c 3000 /dev/zero | tr '\0' 'Q') > runs.bin
# Nearly incompressible (random bytes, every eighth one zero), so jlha keeps it as -lh5-.
python3 -c "
import random
r = random.Random(7)
b = bytearray(r.getrandbits(8) for _ in range(24000))
for i in range(0, len(b), 8): b[i] = 0
open('noisy.bin', 'wb').write(b)"
rm -f "$out"
jlha co5 "$out" tiny.txt text.txt binary.bin runs.bin noisy.bin > /dev/null
lhasa t "$out" > /dev/null
lhasa v "$out"
