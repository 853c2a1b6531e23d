#include "author/lh5_huffman.h"

#include <algorithm>
#include <cstring>

namespace trevosa::author::lh5 {
namespace {

// Moffat and Katajainen's in-place construction: a[] holds the frequencies in ascending
// order and is left holding each one's code length.
void MinimumRedundancy(uint32_t* a, int n) {
  a[0] += a[1];
  int root = 0, leaf = 2;
  for (int next = 1; next < n - 1; ++next) {
    if (leaf >= n || a[root] < a[leaf]) {
      a[next] = a[root];
      a[root++] = static_cast<uint32_t>(next);
    } else {
      a[next] = a[leaf++];
    }
    if (leaf >= n || (root < next && a[root] < a[leaf])) {
      a[next] += a[root];
      a[root++] = static_cast<uint32_t>(next);
    } else {
      a[next] += a[leaf++];
    }
  }
  a[n - 2] = 0;
  for (int next = n - 3; next >= 0; --next) a[next] = a[a[next]] + 1;
  int avail = 1, used = 0, depth = 0;
  int root2 = n - 2, next = n - 1;
  while (avail > 0) {
    while (root2 >= 0 && static_cast<int>(a[root2]) == depth) {
      ++used;
      --root2;
    }
    while (avail > used) {
      a[next--] = static_cast<uint32_t>(depth);
      --avail;
    }
    avail = 2 * used;
    ++depth;
    used = 0;
  }
}

}  // namespace

int HuffmanLengths(const uint32_t* freq, int n, int max_bits, uint8_t* len) {
  std::memset(len, 0, static_cast<size_t>(n));
  // Used symbols by rising frequency, equal frequencies in symbol order.
  uint16_t order[kMaxAlphabet];
  uint32_t max_freq = 0;
  int used = 0;
  for (int i = 0; i < n; ++i) {
    if (freq[i]) {
      order[used++] = static_cast<uint16_t>(i);
      max_freq = std::max(max_freq, freq[i]);
    }
  }
  if (used <= 1) return used;
  if (max_freq <= 0xFFFF) {  // two stable counting passes over the bytes of the frequency
    uint16_t low_sorted[kMaxAlphabet];
    uint32_t count[257] = {};
    for (int i = 0; i < used; ++i) ++count[(freq[order[i]] & 0xFF) + 1];
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    for (int i = 0; i < used; ++i) low_sorted[count[freq[order[i]] & 0xFF]++] = order[i];
    std::memset(count, 0, sizeof count);
    for (int i = 0; i < used; ++i) ++count[(freq[low_sorted[i]] >> 8) + 1];
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    for (int i = 0; i < used; ++i) order[count[freq[low_sorted[i]] >> 8]++] = low_sorted[i];
  } else {
    std::stable_sort(order, order + used, [&](uint16_t x, uint16_t y) { return freq[x] < freq[y]; });
  }
  uint32_t a[kMaxAlphabet];
  for (int i = 0; i < used; ++i) a[i] = freq[order[i]];
  MinimumRedundancy(a, used);

  // Longer codes are cut to max_bits; then leaves move down from shorter levels until the
  // lengths form a complete code again.
  uint32_t count[kMaxCodeBits + 1] = {};
  for (int i = 0; i < used; ++i) ++count[std::min<uint32_t>(a[i], static_cast<uint32_t>(max_bits))];
  uint32_t total = 0;
  for (int l = 1; l <= max_bits; ++l) total += count[l] << (max_bits - l);
  while (total > (1u << max_bits)) {
    --count[max_bits];
    for (int l = max_bits - 1; l > 0; --l) {
      if (count[l]) {
        --count[l];
        count[l + 1] += 2;
        break;
      }
    }
    --total;
  }
  // The rarest symbols take the longest codes.
  int i = 0;
  for (int l = max_bits; l >= 1; --l)
    for (uint32_t k = count[l]; k > 0; --k) len[order[i++]] = static_cast<uint8_t>(l);
  return used;
}

void CanonicalCodes(const uint8_t* len, int n, uint16_t* code) {
  uint32_t count[kMaxCodeBits + 1] = {};
  for (int i = 0; i < n; ++i) ++count[len[i]];
  uint32_t next[kMaxCodeBits + 2];
  next[1] = 0;
  for (int l = 1; l <= kMaxCodeBits; ++l) next[l + 1] = (next[l] + count[l]) << 1;
  for (int i = 0; i < n; ++i) code[i] = len[i] ? static_cast<uint16_t>(next[len[i]]++) : 0;
}

}  // namespace trevosa::author::lh5
