#include "gui/fonts.h"
#include "platform/ui_font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

void useJapaneseGothicFonts() {
    const QStringList families = QFontDatabase::families();
    QStringList present;
    for (const QString& f : japaneseUiFaces())
        if (!firstInstalledFace({f}, families).isEmpty())
            present << f;
    if (present.isEmpty())
        return;
    for (const QString& windowsFace : {u"HGPｺﾞｼｯｸE"_s, u"ＭＳ Ｐゴシック"_s, u"ＭＳ ゴシック"_s, u"MS UI Gothic"_s})
        QFont::insertSubstitutions(windowsFace, present);
    QFont font(present.first());
    font.setPointSizeF(9);
    QApplication::setFont(font);
}

} // namespace velmora
