#include "detect/defect_merge.h"

#include <algorithm>
#include <iterator>

namespace detect {

namespace {

int64_t End(const Click& click) {
    return click.firstFrame + click.frames;
}

bool Join(const Click& a, const Click& b) {
    const bool meet = a.firstFrame <= End(b) && b.firstFrame <= End(a);
    return meet && ((a.channels & b.channels) != 0 || a.kind == b.kind);
}

// a takes b in: the frames, channels and strength of both.
void Absorb(Click& a, const Click& b) {
    const int64_t first = std::min(a.firstFrame, b.firstFrame);
    const int64_t end = std::max(End(a), End(b));
    a.firstFrame = first;
    a.frames = static_cast<int32_t>(end - first);
    a.channels = static_cast<ChannelSet>(a.channels | b.channels);
    a.strength = std::max(a.strength, b.strength);
    if (b.kind == Defect::Thump) {
        a.kind = Defect::Thump;
    }
}

bool ByFirstFrame(const Click& a, const Click& b) {
    return a.firstFrame < b.firstFrame || (a.firstFrame == b.firstFrame && a.frames < b.frames);
}

}  // namespace

std::vector<Click> InChannel(const std::vector<ChannelClick>& found, ChannelSet channel,
                             Defect kind) {
    std::vector<Click> defects;
    defects.reserve(found.size());
    for (const ChannelClick& click : found) {
        defects.push_back(Click{click.first, click.frames, channel, click.strength, kind});
    }
    return defects;
}

std::vector<Click> MergeDefects(std::vector<Click> defects) {
    std::sort(defects.begin(), defects.end(), ByFirstFrame);
    std::vector<Click> merged;  // in order of first frame
    // No defect kept spans more frames, which bounds how far back one may still meet another.
    int64_t longest = 0;
    for (Click defect : defects) {
        // Joins the defect with each kept one it meets, until it meets none: a join may widen it.
        for (;;) {
            auto met = merged.end();
            for (auto i = merged.rbegin();
                 i != merged.rend() && i->firstFrame + longest >= defect.firstFrame; ++i) {
                if (Join(*i, defect)) {
                    met = std::prev(i.base());
                    break;
                }
            }
            if (met == merged.end()) {
                break;
            }
            Absorb(defect, *met);
            merged.erase(met);
        }
        longest = std::max<int64_t>(longest, defect.frames);
        merged.insert(std::upper_bound(merged.begin(), merged.end(), defect, ByFirstFrame), defect);
    }
    return merged;
}

}  // namespace detect
