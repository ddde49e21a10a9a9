#pragma once

#include <QString>

namespace velmora {

// The licences "バージョン情報" names: the editor's own (MIT, as LICENSE says) and those of what a
// package carries with it: Qt, always linked dynamically, and the Japanese font where the package
// bundles one (bundledFont is its family name; empty where the system's font is used, as on Debian).
QString licenceNotice(const QString& qtVersion, const QString& bundledFont);

} // namespace velmora
