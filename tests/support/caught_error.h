#pragma once
// The FileError that an action throws, for tests of the ways files fail.

#include <gtest/gtest.h>

#include "platform/file_error.h"

// Runs action, which must throw FileError, and returns what it threw.
template <typename Action>
platform::FileError CaughtError(Action action) {
    try {
        action();
    } catch (const platform::FileError& error) {
        return error;
    }
    ADD_FAILURE() << "no FileError was thrown";
    return platform::FileError(platform::FileErrorCause::Generic, "");
}
