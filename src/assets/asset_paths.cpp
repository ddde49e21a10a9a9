/*
 * Builds paths under the asset root and refuses any folder or file name that could leave its
 * folder or that Windows would open as something else. Every builder returns an empty string when
 * a name fails or its base folder is empty. defaultRoot takes the root from the option first, then
 * the VELMORA_ASSET_ROOT variable, then an installed folder found on disk, then a fixed path.
 */
#include "assets/asset_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
// Windows opens a device, not a file, for these names, alone or before an extension ("NUL.bmp"),
// and whatever blanks stand before the extension.
bool isDeviceName(const QString& name) {
    // Only the part before the first dot counts, so "nul.tar.gz" is checked as "nul".
    const qsizetype dot = name.indexOf(u'.');
    QStringView stem = QStringView(name).left(dot < 0 ? name.size() : dot);
    while (stem.endsWith(u' '))
        stem.chop(1);
    for (const char16_t* device : {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"})
        if (stem.compare(QStringView(device), Qt::CaseInsensitive) == 0) return true;
    // A port name must be exactly three letters and one digit, where the superscript one, two and
    // three also count as digits. So "com3.txt" is refused, while "com10" (five characters)
    // passes.
    if (stem.size() != 4) return false;
    const QStringView port = stem.left(3);
    const char16_t digit = stem[3].unicode();
    const bool portDigit =
        (digit >= u'0' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' || digit == u'\u00B3';
    return portDigit &&
           (port.compare(u"COM", Qt::CaseInsensitive) == 0 || port.compare(u"LPT", Qt::CaseInsensitive) == 0);
}
} // namespace

bool isPlainName(const QString& name) {
    if (name.isEmpty() || name == u"."_s || name == u".."_s)
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    // Windows drops a name's last dots and blanks ("..." and ".. " would name another folder) and
    // turns device names into devices: neither can be a file of the install folder there.
    if (name.endsWith(u'.') || name.endsWith(u' ') || isDeviceName(name)) return false;
    return true;
}

// Without this check, an empty dir would give "/sub", a path at the file system root.
QString AssetPaths::join(const QString& dir, const QString& sub) {
    if (dir.isEmpty())
        return {};
    return QDir::toNativeSeparators(dir + u'/' + sub);
}

QString AssetPaths::routeMaterialDir() const { return root_.isEmpty() ? QString() : join(root_, u"路線素材"_s); }
QString AssetPaths::trainsDir() const { return root_.isEmpty() ? QString() : join(root_, u"列車"_s); }

QString AssetPaths::routeDir(const QString& routeFolder) const {
    return isPlainName(routeFolder) ? join(routeMaterialDir(), routeFolder) : QString();
}

QString AssetPaths::trainDir(const QString& trainFolder) const {
    return isPlainName(trainFolder) ? join(trainsDir(), trainFolder) : QString();
}

// Name and extension are checked together, so "NUL" with ".bmp" is refused just as a name with a
// slash is.
QString AssetPaths::file(const QString& dir, const QString& name, const QString& ext) {
    if (dir.isEmpty() || !isPlainName(name + ext))
        return {};
    return join(dir, name + ext);
}

QString AssetPaths::dayOncoming() { return u"day/対向車"_s; }
QString AssetPaths::dayTrack() { return u"day/線路"_s; }
QString AssetPaths::dayStation() { return u"day/駅"_s; }
QString AssetPaths::dayNear() { return u"day/近景背景"_s; }
QString AssetPaths::dayFar() { return u"day/遠景背景"_s; }

QString AssetPaths::defaultRoot(const QString& option) {
    if (!option.isEmpty())
        return QDir::toNativeSeparators(option);
    const QString env = qEnvironmentVariable("VELMORA_ASSET_ROOT");
    if (!env.isEmpty())
        return QDir::toNativeSeparators(env);
    const QString game = installedGameFolder();
    if (!game.isEmpty())
        return game;
#ifdef Q_OS_WIN
    // The fixed folder on the current drive (not the system drive that QDir::rootPath() names).
    return QDir::toNativeSeparators(gameFolderOnDriveOf(QDir::currentPath()));
#else
    return u"/Program Files/Velmora4"_s;
#endif
}

// "D:\x" gives "D:/Program Files/Velmora4", "\\srv\share\x" gives "//srv/share/Program
// Files/Velmora4", and anything else gives "/Program Files/Velmora4". Only ASCII letters count as
// drive letters.
QString AssetPaths::gameFolderOnDriveOf(const QString& dir) {
    // Either separator, on every system (QDir::fromNativeSeparators turns "\\" only on Windows).
    const QString d = QString(dir).replace(u'\\', u'/');
    QString root = u"/"_s;
    if (d.size() >= 2 && d[1] == u':' && d[0].isLetter() && d[0].unicode() < 0x80) {
        root = d.left(2) + u'/';
    } else if (d.startsWith(u"//"_s)) {
        const QStringList parts = d.mid(2).split(u'/');
        if (parts.size() >= 2 && !parts[0].isEmpty() && !parts[1].isEmpty())
            root = u"//"_s + parts[0] + u'/' + parts[1] + u'/';
    }
    return root + u"Program Files/Velmora4"_s;
}

QString AssetPaths::installedGameFolder() {
#ifdef Q_OS_WIN
    const QString fixed = QDir::toNativeSeparators(gameFolderOnDriveOf(QDir::currentPath()));
    return QFileInfo(fixed).isDir() ? fixed : QString();
#else
    // Off Windows, the folder is looked for under the WINEPREFIX prefix first, then under ~/.wine;
    // the result is empty when neither exists.
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (!prefix.isEmpty()) {
        const QString p = prefix + u"/drive_c/Program Files/Velmora4"_s;
        if (QFileInfo(p).isDir())
            return p;
    }
    const QString home = QDir::homePath() + u"/.wine/drive_c/Program Files/Velmora4"_s;
    if (QFileInfo(home).isDir())
        return home;
    return {};
#endif
}

} // namespace velmora
