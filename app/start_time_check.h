#pragma once
// The time of a start request, and the click's frames from it, judged against its file before
// any window shows.

#include <optional>
#include <string>

#include "app/start_arguments.h"

// Why the request cannot be met: its time lies at or past the end of the audio of a file that
// Open accepts, or its frames from that time run past that end. Nothing for a request without a
// time or with a time (and frames) within the audio, and nothing for a file that Open refuses or
// cannot read: the start's Open reports that in the window, as it reports any file that it
// cannot open.
std::optional<std::string> StartTimeRefusal(const StartRequest& request);
