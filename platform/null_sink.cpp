/*
 * Builds the factory, which makes a new NullSink at each call.
 */
#include "platform/null_sink.h"

#include <memory>

namespace platform {

AudioSinkFactory NullSink::Factory() {
    return []() -> std::unique_ptr<AudioSink> { return std::make_unique<NullSink>(); };
}

}  // namespace platform
