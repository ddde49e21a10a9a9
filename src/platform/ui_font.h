#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The Japanese Gothic faces the window may be drawn in, best first. On Windows the system's own
// user-interface faces (Yu Gothic UI, Meiryo UI, MS UI Gothic), then the free faces a Linux host
// lends to Wine; elsewhere the usual free faces (Noto Sans CJK JP, IPA Gothic, VL Gothic, Takao
// Gothic).
QStringList japaneseUiFaces();

// The first of candidates that families holds; empty when none.
QString firstInstalledFace(const QStringList& candidates, const QStringList& families);

// The face the window is drawn in, as the program found it at start: the system's, the one the
// package brings (its fonts folder), or none (family empty: Japanese text shows as empty boxes).
struct UiFaceInUse {
    bool known = false; // false until the window's program has looked (tools, tests)
    QString family;
    bool bundled = false;
};
const UiFaceInUse& uiFaceInUse();
void setUiFaceInUse(const UiFaceInUse& face);

// The line the status bar and "バージョン情報" show for it; empty while not known. Without a
// Japanese face it is in ASCII, which every face can draw.
QString uiFaceNote(const UiFaceInUse& face);

// The folder of the fonts a package brings beside its programs ("fonts").
QString bundledFontFolder();

// The one folder whose fonts the tools draw with on Windows (Qt's offscreen platform there reads a
// single folder, by default one inside Qt's own that a package does not have): the fonts the
// package brings in programFolder/fonts, so that a chart looks the same on every machine, else the
// system's fonts folder.
QString toolFontFolder(const QString& programFolder, const QString& systemFontFolder);

} // namespace velmora
