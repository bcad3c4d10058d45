#pragma once
// The twelve conversions: menu lines, fields with labels, limits, display
// codes and values, unit tables and captions.

namespace logarix::conversions {

// Values and rewritable limits back to their initial contents.
void ResetCatalogue();

}  // namespace logarix::conversions
