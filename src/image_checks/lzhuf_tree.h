// The adaptive Huffman tree of the LZHUF scheme: 314 symbols (256 literals and copies of
// 3..60 bytes) in a 627-node tree with the root at 626. Every leaf starts at frequency 1;
// after each symbol its frequency is incremented and the node moves up past its equals;
// when the root reaches 0x8000 all leaves are halved and the tree rebuilt.
//
// Siblings always sit at an even index and the one after it, so a node's bit on the path
// from the root is its index's lowest bit (0 takes the first child).
#pragma once

#include <array>

namespace upsift {

class LzhufTree {
 public:
  static constexpr int kSymbols = 314;
  static constexpr int kNodes = 2 * kSymbols - 1;
  static constexpr int kRoot = kNodes - 1;

  LzhufTree();

  /// The first child of `node` (an inner node), or kNodes + symbol for a leaf's entry.
  int child(int node) const { return child_[node]; }
  /// The node holding `symbol`'s leaf.
  int leaf(int symbol) const { return parent_[symbol + kNodes]; }
  int parent(int node) const { return parent_[node]; }
  /// Counts one more use of `symbol` and reorders the tree.
  void update(int symbol);

 private:
  void rebuild();

  std::array<unsigned, kNodes + 1> freq_{};
  std::array<int, kNodes + kSymbols> parent_{};
  std::array<int, kNodes> child_{};
};

}  // namespace upsift
