/*
 * Picks, from a fixed list of free Japanese Gothic families, those installed, maps the Windows
 * Gothic face names onto them and makes the first one the 9-point application font; with none
 * installed, nothing changes.
 */
#include "app/widgets/fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

void useJapaneseGothicFonts() {
    const QStringList candidates = {u"Noto Sans CJK JP"_s, u"Noto Sans JP"_s, u"IPAPGothic"_s, u"IPAGothic"_s,
                                    u"VL PGothic"_s, u"TakaoPGothic"_s};
    const QStringList families = QFontDatabase::families();
    QStringList present;
    for (const QString& f : candidates)
        if (families.contains(f))
            present << f;
    if (present.isEmpty())
        return;
    // Each Windows face gets every installed candidate in list order, so a text naming it falls
    // back through them.
    for (const QString& windowsFace : {u"HGPｺﾞｼｯｸE"_s, u"ＭＳ Ｐゴシック"_s, u"ＭＳ ゴシック"_s, u"MS UI Gothic"_s})
        QFont::insertSubstitutions(windowsFace, present);
    QFont font(present.first());
    font.setPointSizeF(9);
    QApplication::setFont(font);
}

} // namespace velmora
