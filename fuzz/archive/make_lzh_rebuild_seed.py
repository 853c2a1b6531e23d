#!/usr/bin/env python3
"""A seed whose LZH entry makes the decoder rebuild its adaptive tree.

The LZH (LZHUF) decoder rebuilds its tree, halving every count, when the root's count reaches
0x8000: after about 32,500 symbols. lzh_decoder_fuzzer expands at most 16 KiB, and
archive_expand_fuzzer's drive takes at most 64 KiB, most of which real data would code as
matches of several bytes each, so no input had reached the rebuild.

archive_expand_fuzzer/lzh_rebuild is an archive of one LZH entry of 50,000 literals (a few
letters, mostly 'A', so that most codes are short), coded here with the method's own adaptive
tree: the decoder rebuilds it twice. Written with the right checksum, so
`trevosa expand` of the archive (the bytes after the first) gives the literals back.

    fuzz/archive/make_lzh_rebuild_seed.py
"""
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.join(HERE, "corpus", "archive_expand_fuzzer")

SYMBOLS = 256 - 2 + 60  # literals, then match lengths 3 to 60
TREE = SYMBOLS * 2 - 1
ROOT = TREE - 1
MAX_FREQUENCY = 0x8000


class AdaptiveTree:
    """The decoder's tree: positions in ascending order of count; leaves hold TREE + symbol."""

    def __init__(self):
        self.freq = [0] * (TREE + 1)
        self.child = [0] * TREE
        self.parent = [0] * (TREE + SYMBOLS)
        for s in range(SYMBOLS):
            self.freq[s] = 1
            self.child[s] = s + TREE
            self.parent[s + TREE] = s
        i = 0
        for j in range(SYMBOLS, ROOT + 1):
            self.freq[j] = self.freq[i] + self.freq[i + 1]
            self.child[j] = i
            self.parent[i] = self.parent[i + 1] = j
            i += 2
        self.freq[TREE] = 0xFFFF
        self.parent[ROOT] = 0
        self.rebuilds = 0

    def rebuild(self):
        self.rebuilds += 1
        j = 0
        for i in range(TREE):
            if self.child[i] >= TREE:
                self.freq[j] = (self.freq[i] + 1) // 2
                self.child[j] = self.child[i]
                j += 1
        i = 0
        for node in range(SYMBOLS, TREE):
            f = self.freq[i] + self.freq[i + 1]
            k = node - 1
            while f < self.freq[k]:
                k -= 1
            k += 1
            self.freq[k + 1:node + 1] = self.freq[k:node]
            self.freq[k] = f
            self.child[k + 1:node + 1] = self.child[k:node]
            self.child[k] = i
            i += 2
        for i in range(TREE):
            c = self.child[i]
            if c >= TREE:
                self.parent[c] = i
            else:
                self.parent[c] = self.parent[c + 1] = i

    def update(self, s):
        if self.freq[ROOT] == MAX_FREQUENCY:
            self.rebuild()
        c = self.parent[s + TREE]
        while True:
            self.freq[c] += 1
            k = self.freq[c]
            l = c + 1
            if k > self.freq[l]:
                l += 1
                while k > self.freq[l]:
                    l += 1
                l -= 1
                self.freq[c] = self.freq[l]
                self.freq[l] = k
                i = self.child[c]
                self.parent[i] = l
                if i < TREE:
                    self.parent[i + 1] = l
                j = self.child[l]
                self.child[l] = i
                self.parent[j] = c
                if j < TREE:
                    self.parent[j + 1] = c
                self.child[c] = j
                c = l
            c = self.parent[c]
            if c == 0:
                break

    def code(self, s):
        """The bits from the root to symbol s's leaf (the decoder reads child[node + bit])."""
        bits = []
        k = self.parent[s + TREE]
        while k != ROOT:
            p = self.parent[k]
            bits.append(k - self.child[p])
            k = p
        return bits[::-1]


def lzh_literals(data):
    tree, bits = AdaptiveTree(), []
    for byte in data:
        bits += tree.code(byte)
        tree.update(byte)
    bits += [0] * (-len(bits) % 8)
    coded = bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))
    return coded, tree.rebuilds


def archive(name, data, coded):
    checksum = sum(data) & 0xFFFFFFFF
    header = b"QVAR\x1a" + b"LZH" + struct.pack("<IB", len(data), 1) + bytes(4) + struct.pack("<I", 0)
    entry = struct.pack("<HIHIIBII", len(name), 0, 0x20, len(data), len(coded), 2, checksum, 0) + name
    return header + entry + coded


if __name__ == "__main__":
    r = random.Random(5)
    data = bytes(ord("A") if r.random() < 0.97 else r.choice(b"BCDEFGH") for _ in range(50000))
    coded, rebuilds = lzh_literals(data)
    assert rebuilds == 2, rebuilds
    os.makedirs(SEEDS, exist_ok=True)
    with open(os.path.join(SEEDS, "lzh_rebuild"), "wb") as f:
        f.write(b"\x00" + archive(b"a.txt", data, coded))  # flags 0: expand into the drive
