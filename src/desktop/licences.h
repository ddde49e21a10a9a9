#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The licences "バージョン情報" names: the editor's own (MIT, as LICENSE says) and those of what a
// package carries with it: Qt, always linked dynamically, and the Japanese font where the package
// bundles one (bundledFont is its family name; empty where the system's font is used, as on Debian).
QString licenceNotice(const QString& qtVersion, const QString& bundledFont);

// Qt's own notice, as the LGPL-3.0 asks of a program that uses the library: Qt's copyright, its
// licence, where its source is had and where the texts of the LGPL-3.0 and the GPL-3.0 it builds
// on are to be read on this system (licenceTextFiles).
QString qtNotice(const QString& qtVersion);
QStringList licenceTextFiles();

} // namespace velmora
