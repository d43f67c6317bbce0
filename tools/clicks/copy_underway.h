#pragma once
// The mended copy begun before the clicks are known: the kernel copies the recording into the new
// file and puts it on the disk while the clicks are still being found, so that only the mending's
// own writes are left to sync once the list is there.

#include <functional>
#include <future>
#include <string>

namespace platform {
class File;
}

class CopyUnderway {
  public:
    // Mends the whole copy, reading the recording from source where it needs to.
    using Mend = std::function<void(const platform::File& source, platform::File& copy)>;

    // Starts copying input into a new file beside output, on a thread of its own; an output
    // that is written in place (another user's, or one with other names) waits for Finish.
    CopyUnderway(std::string input, std::string output);
    // Without Finish the copy is dropped and output stays as it was.
    ~CopyUnderway();
    CopyUnderway(const CopyUnderway&) = delete;
    CopyUnderway& operator=(const CopyUnderway&) = delete;

    // Mends the copy and gives it the sizes that say what it holds (WriteSoundSizes), and it then
    // takes output's place once it is on the disk. Throws the
    // FileError of any step, the copy's own included; output is then as it was.
    void Finish(Mend mend);

  private:
    std::promise<Mend> mend_;
    std::future<void> done_;
    bool told_ = false;
};
