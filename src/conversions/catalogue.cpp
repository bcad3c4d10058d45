#include "conversions/catalogue.h"

namespace logarix::conversions {

void ResetCatalogue() {}

}  // namespace logarix::conversions
