/*
 * Turns a template's face name and point size into a Qt font and into the base units of its
 * dialog. Faces fall into two classes, the black Latin one and everything else, and DialogFont and
 * BaseUnitsOf both branch on that same test. The Japanese family is picked from the installed
 * fonts at the first request and kept for the rest of the process, so the Qt application object
 * must exist by then.
 */
#include "platform/qt/qt_fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include "platform/geometry.h"

namespace platform {
namespace {

constexpr int32_t kPixelsPerInch = 96;
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kInterfacePointSize = 9;

// Latin faces of the templates that stand for a heavy sans; every other face is Japanese.
bool IsBlackLatinFace(const std::string& faceName) {
    return faceName == "Arial Black";
}

QString PickJapaneseFamily() {
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    for (const QString& preferred :
         {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")}) {
        // The full family list is searched too, so a preferred font counts even when Qt does not
        // list it under Japanese.
        if (japanese.contains(preferred) || QFontDatabase::families().contains(preferred)) {
            return preferred;
        }
    }
    for (const QString& family : japanese) {
        if (family.contains(QStringLiteral("Gothic"), Qt::CaseInsensitive) ||
            family.contains(QStringLiteral("ゴシック")) ||
            family.contains(QStringLiteral("Sans"), Qt::CaseInsensitive)) {
            return family;
        }
    }
    return japanese.isEmpty() ? QString() : japanese.first();
}

}  // namespace

QString JapaneseGothicFamily() {
    static const QString family = PickJapaneseFamily();
    return family;
}

QFont DialogFont(const std::string& faceName, int32_t pointSize) {
    QFont font;
    if (IsBlackLatinFace(faceName)) {
        font.setFamily(QStringLiteral("Sans Serif"));
        font.setWeight(QFont::Bold);
    } else if (!JapaneseGothicFamily().isEmpty()) {
        font.setFamily(JapaneseGothicFamily());
    }
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(MulDiv(pointSize, kPixelsPerInch, kPointsPerInch));
    return font;
}

BaseUnits BaseUnitsOf(const std::string& faceName, int32_t pointSize) {
    if (!IsBlackLatinFace(faceName) && pointSize == kInterfacePointSize) {
        return BaseUnits{};
    }
    const QFontMetrics metrics(DialogFont(faceName, pointSize));
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int32_t count = static_cast<int32_t>(letters.size());
    // Adding half the count rounds the mean letter width to the nearest pixel: 340 pixels over 52
    // letters give 366 / 52 = 7, where plain division would give 6.
    return BaseUnits{(metrics.horizontalAdvance(letters) + count / 2) / count, metrics.height()};
}

QFont InterfaceFont() {
    return DialogFont(std::string(), kInterfacePointSize);
}

}  // namespace platform
