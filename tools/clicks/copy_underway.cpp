#include "tools/clicks/copy_underway.h"

#include <utility>

#include "document/replace_with_copy.h"
#include "document/sound_sizes.h"
#include "platform/file.h"

namespace {

// Thrown on the copy's thread when no mending comes, so that the new file is dropped unnamed.
struct Abandoned {};

}  // namespace

CopyUnderway::CopyUnderway(std::string input, std::string output) {
    done_ = std::async(std::launch::async, [input = std::move(input), output = std::move(output),
                                            mend = mend_.get_future()]() mutable {
        platform::File source(input, platform::File::Mode::Read);
        try {
            ReplaceFileWithCopy(source, output, SyncBeforeRename::Yes, SharedTarget::Replaced,
                                [&](platform::File& copy) {
                                    // The bulk goes to the disk while the scan still runs.
                                    copy.Sync();
                                    const Mend mendCopy = mend.get();
                                    if (!mendCopy) {
                                        throw Abandoned{};
                                    }
                                    mendCopy(source, copy);
                                    WriteSoundSizes(copy);
                                });
        } catch (const Abandoned&) {
        }
        source.Close();
    });
}

CopyUnderway::~CopyUnderway() {
    if (!told_) {
        mend_.set_value(nullptr);
    }
    if (done_.valid()) {
        try {
            done_.get();
        } catch (...) {
            // Nobody waits for a copy that was dropped, nor for its failure.
        }
    }
}

void CopyUnderway::Finish(Mend mend) {
    told_ = true;
    mend_.set_value(std::move(mend));
    done_.get();
}
