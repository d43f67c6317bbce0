#pragma once
// The UTF-8 strings of the platform interfaces to and from Qt's strings.

#include <QString>
#include <string>

namespace platform {

inline QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

inline std::string FromQString(const QString& text) {
    return text.toStdString();
}

}  // namespace platform
