// Building, updating and rebuilding the LZHUF tree. Frequencies stay sorted by node index;
// an incremented node is swapped with the last node of its old frequency.
#include "image_checks/lzhuf_tree.h"

#include <cstring>

namespace upsift {
namespace {

constexpr unsigned kMaxFreq = 0x8000;

}  // namespace

LzhufTree::LzhufTree() {
  for (int i = 0; i < kSymbols; ++i) {
    freq_[i] = 1;
    child_[i] = i + kNodes;
    parent_[i + kNodes] = i;
  }
  for (int i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
    freq_[j] = freq_[i] + freq_[i + 1];
    child_[j] = i;
    parent_[i] = parent_[i + 1] = j;
  }
  freq_[kNodes] = 0xFFFF;  // sentinel: stops the upward search in update()
  parent_[kRoot] = 0;
}

// Halves every leaf and rebuilds the inner nodes in frequency order.
void LzhufTree::rebuild() {
  int j = 0;
  for (int i = 0; i < kNodes; ++i) {
    if (child_[i] >= kNodes) {
      freq_[j] = (freq_[i] + 1) / 2;
      child_[j] = child_[i];
      ++j;
    }
  }
  for (int i = 0, node = kSymbols; node < kNodes; i += 2, ++node) {
    unsigned f = freq_[i] + freq_[i + 1];
    int k = node - 1;
    while (f < freq_[k]) --k;
    ++k;
    std::memmove(&freq_[k + 1], &freq_[k], (node - k) * sizeof(freq_[0]));
    freq_[k] = f;
    std::memmove(&child_[k + 1], &child_[k], (node - k) * sizeof(child_[0]));
    child_[k] = i;
  }
  for (int i = 0; i < kNodes; ++i) {
    int k = child_[i];
    parent_[k] = i;
    if (k < kNodes) parent_[k + 1] = i;
  }
}

void LzhufTree::update(int symbol) {
  if (freq_[kRoot] == kMaxFreq) rebuild();
  int c = parent_[symbol + kNodes];
  do {
    unsigned k = ++freq_[c];
    int l = c + 1;
    if (k > freq_[l]) {
      while (k > freq_[++l]) {
      }
      --l;
      freq_[c] = freq_[l];
      freq_[l] = k;
      int i = child_[c];
      parent_[i] = l;
      if (i < kNodes) parent_[i + 1] = l;
      int j = child_[l];
      child_[l] = i;
      parent_[j] = c;
      if (j < kNodes) parent_[j + 1] = c;
      child_[c] = j;
      c = l;
    }
    c = parent_[c];
  } while (c != 0);
}

}  // namespace upsift
