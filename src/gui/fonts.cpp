#include "gui/fonts.h"
#include "platform/ui_font.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// The Japanese faces of the fonts the package brings, loaded into the program only.
QStringList loadBundledFaces() {
    QStringList faces;
    const QDir folder(bundledFontFolder());
    for (const QString& file : folder.entryList({u"*.otf"_s, u"*.ttf"_s, u"*.ttc"_s}, QDir::Files, QDir::Name)) {
        const int id = QFontDatabase::addApplicationFont(folder.filePath(file));
        if (id < 0) continue;
        for (const QString& family : QFontDatabase::applicationFontFamilies(id))
            if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese) && !faces.contains(family))
                faces << family;
    }
    return faces;
}

} // namespace

void useJapaneseGothicFonts() {
    const QStringList families = QFontDatabase::families();
    QStringList present;
    for (const QString& f : japaneseUiFaces())
        if (!firstInstalledFace({f}, families).isEmpty())
            present << f;
    // A machine without a Japanese face (Windows without its Japanese fonts, a bare Wine prefix):
    // the face the package brings.
    const bool bundled = present.isEmpty();
    if (bundled) present = loadBundledFaces();
    setUiFaceInUse({true, present.value(0), bundled && !present.isEmpty()});
    if (present.isEmpty()) {
        // Said where it can be read without the font; the status bar says it too.
        std::fprintf(stderr, "velmora-maker: %s\n", qPrintable(uiFaceNote(uiFaceInUse())));
        return;
    }
    for (const QString& windowsFace : {u"HGPｺﾞｼｯｸE"_s, u"ＭＳ Ｐゴシック"_s, u"ＭＳ ゴシック"_s, u"MS UI Gothic"_s})
        QFont::insertSubstitutions(windowsFace, present);
    QFont font(present.first());
    font.setPointSizeF(9);
    QApplication::setFont(font);
}

} // namespace velmora
