#!/usr/bin/env python3
"""Seeds whose Huffman codes are longer than the LH5 decoder's first-level tables.

The decoder refuses a code that is not complete, and mutations of the other seeds never made
a complete code more than one bit longer than the tables look up at once (12 bits for literals
and lengths, 8 for positions and code lengths). Real data within the harness's 16 KiB gave
none either: jlha's literal and length codes stayed within 12 bits even for Fibonacci counts.

lh5_decoder_fuzzer/deep_codes is one -lh5- block written bit by bit here with chosen code
lengths: literals and lengths of 1, 2, ..., 15, 16, 16 bits, positions of 1, 2, ..., 13, 13
bits, the code lengths' own code of 1, 2, ..., 16, 16 bits, and every symbol used at least
once (matches from every position class). When lhasa is installed, the script checks that
lhasa expands the block, put in an LHA member, to the bytes it was made from.

    fuzz/archive/make_deep_code_seeds.py
"""
import os
import shutil
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DECODER_SEEDS = os.path.join(HERE, "corpus", "lh5_decoder_fuzzer")
MAX_EXPANDED = 0x3FFF  # the decoder harness reads 14 bits of size
NC, NP, NT = 510, 14, 19


class BitWriter:
    def __init__(self):
        self.bits = []

    def put(self, value, count):
        self.bits += [(value >> (count - 1 - i)) & 1 for i in range(count)]

    def data(self):
        bits = self.bits + [0] * (-len(self.bits) % 8 + 64)  # zero tail: the decoder reads ahead
        return bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def canonical_codes(lengths):
    """Codes in increasing order by length, then by symbol, as LHA assigns them."""
    codes, code = {}, 0
    for length in range(1, 17):
        for symbol, n in enumerate(lengths):
            if n == length:
                codes[symbol] = (code, length)
                code += 1
        code <<= 1
    return codes


def chain(symbols):
    """Lengths 1, 2, ..., k-1, k-1 for k symbols: a complete code as deep as k allows."""
    return {s: min(i + 1, len(symbols) - 1) for i, s in enumerate(symbols)}


def put_short_lengths(w, lengths, count_bits, special):
    """Code-length or position lengths: 3 bits each, 7 and more as 7 then ones and a zero."""
    n = max(i for i, x in enumerate(lengths) if x) + 1
    w.put(n, count_bits)
    i = 0
    while i < n:
        if lengths[i] < 7:
            w.put(lengths[i], 3)
        else:
            w.put(7, 3)
            w.put((1 << (lengths[i] - 7 + 1)) - 2, lengths[i] - 7 + 1)  # ones, then a zero
        i += 1
        if i == special:
            w.put(0, 2)  # no zeros skipped after the third


def deep_codes():
    literals = [ord("a") + i for i in range(14)]  # 'a' takes 1 bit ... the last ones 16
    c_len = [0] * NC
    # 256 (a match of 3) sits at 13 bits and 509 (a match of 256) at 16: both past the table.
    for symbol, length in chain(literals[:12] + [256] + literals[12:] + [257, 509]).items():
        c_len[symbol] = length
    p_len = [0] * NP
    for symbol, length in chain(list(range(NP))).items():
        p_len[symbol] = length
    # The code-length code: symbol 0 is one zero length, symbol L + 2 the length L. Zeros are
    # the most frequent; the longest lengths go past the decoder's 8-bit table as well.
    t_len = [0] * NT
    for symbol, length in chain([0] + [n + 2 for n in range(1, 17)]).items():
        t_len[symbol] = length
    t_codes, c_codes, p_codes = canonical_codes(t_len), canonical_codes(c_len), canonical_codes(p_len)

    out = bytearray()
    symbols = []  # (c symbol, position class, extra bits) in order
    for k in range(9000):  # mostly 'a': one bit each, enough history for the farthest class
        byte = literals[0] if k % 7 else literals[k // 7 % len(literals)]
        symbols.append((byte, None, 0))
        out.append(byte)
    for j in range(NP):
        for length_symbol in (256, 257, 509):
            # Class j stands for distance - 1 = 2^(j-1) plus j-1 further bits (class 0: 0).
            extra = (j * 37) & ((1 << (j - 1)) - 1) if j > 1 else 0
            distance = 1 if j == 0 else (1 << (j - 1)) + extra + 1
            symbols.append((length_symbol, j, extra))
            for _ in range(length_symbol - 253):
                out.append(out[-distance])
    assert len(out) <= MAX_EXPANDED

    w = BitWriter()
    w.put(len(symbols), 16)
    put_short_lengths(w, t_len, 5, 3)
    n = max(i for i, x in enumerate(c_len) if x) + 1
    w.put(n, 9)
    for i in range(n):
        t = c_len[i] + 2 if c_len[i] else 0
        w.put(*t_codes[t])
    put_short_lengths(w, p_len, 4, -1)
    for symbol, j, extra in symbols:
        w.put(*c_codes[symbol])
        if j is not None:
            w.put(*p_codes[j])
            if j > 1:
                w.put(extra, j - 1)
    return struct.pack("<H", len(out)) + w.data(), bytes(out)


def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def check_with_lhasa(coded, expected):
    """lhasa must give back the expected bytes from the stream in a level 0 member."""
    body = (b"-lh5-" + struct.pack("<IIIBB", len(coded), len(expected), 0, 0x20, 0) + bytes([1]) + b"f"
            + struct.pack("<H", crc16(expected)))
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "a.lzh"), "wb") as f:
            f.write(bytes([len(body), sum(body) & 0xFF]) + body + coded + b"\0")
        subprocess.run(["lhasa", "xq", "a.lzh"], cwd=work, check=True)
        if open(os.path.join(work, "f"), "rb").read() != expected:
            raise SystemExit("lhasa expands deep_codes to other bytes")


def write(folder, name, payload):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(payload)


if __name__ == "__main__":
    stream, expected = deep_codes()
    if shutil.which("lhasa"):
        check_with_lhasa(stream[2:], expected)
    write(DECODER_SEEDS, "deep_codes", stream)
