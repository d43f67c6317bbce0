#pragma once
// Window icons from icon resources.

#include <QIcon>
#include <QImage>
#include <initializer_list>

#include "platform/resources.h"

namespace platform {

// The image's 0xAARRGGBB pixels as a Qt image.
QImage ToQImage(const IconImage& image);

// One icon holding every image given that has pixels.
QIcon IconOf(std::initializer_list<const IconImage*> images);

}  // namespace platform
