/*
 * Picks the editor's icon: the installed SVG relative to the program's directory, else the theme
 * icon, else the built-in resource.
 */
#include "gui/app_icon.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

QIcon editorIcon() {
    const QString installed =
        QCoreApplication::applicationDirPath() + u"/../share/icons/hicolor/scalable/apps/velmora-maker.svg"_s;
    if (QFileInfo(installed).isFile()) {
        // An unreadable file gives a null icon and falls through to the theme lookup.
        QIcon icon(installed);
        if (!icon.isNull()) return icon;
    }
    return QIcon::fromTheme(u"velmora-maker"_s, QIcon(u":/icons/velmora-maker.svg"_s));
}

} // namespace velmora
