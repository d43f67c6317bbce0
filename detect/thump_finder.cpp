#include "detect/thump_finder.h"

namespace detect {

std::vector<ChannelClick> FindThumps(const SampleView&, int64_t, int64_t) { return {}; }

}  // namespace detect
