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
        // Only read, as the scan reads it: another reader's or a writer's lock does not stop it.
        platform::File source(input, platform::File::Mode::ReadShared);
        Mend mendCopy;
        const auto awaitMend = [&] {
            mendCopy = mend.get();
            if (!mendCopy) {
                throw Abandoned{};
            }
        };
        try {
            ReplaceFileWithCopy(
                source, output,
                [&](platform::File& copy) {
                    if (!mendCopy) {
                        // The bulk goes to the disk while the scan still runs.
                        copy.Sync();
                        awaitMend();
                    }
                    mendCopy(source, copy);
                    WriteSoundSizes(copy);
                },
                // An output written in place is not touched before there is a mending for it.
                awaitMend);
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
