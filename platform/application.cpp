/*
 * Keeps only the addresses, so the three services must outlive their use here.
 */
#include "platform/application.h"

namespace platform {

void Application::Attach(WindowSystem& windows, SystemServices& system, MediaControl& media) {
    windows_ = &windows;
    system_ = &system;
    media_ = &media;
}

}  // namespace platform
