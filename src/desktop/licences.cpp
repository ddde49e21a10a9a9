#include "desktop/licences.h"

using namespace Qt::Literals::StringLiterals;

namespace velmora {

QString licenceNotice(const QString& qtVersion, const QString& bundledFont) {
    QString text = u"ライセンス: MIT ライセンス\nCopyright (c) 2026 The VelmoraMaker developers\n"
                   u"Qt %1: LGPL-3.0（動的リンク）"_s.arg(qtVersion);
    if (!bundledFont.isEmpty())
        text += u"\n%1 フォント: SIL Open Font License 1.1（同梱）"_s.arg(bundledFont);
#ifdef Q_OS_WIN
    // Where the package keeps the licence texts.
    text += u"\nライセンス文: LICENSE.txt、licences フォルダ"_s;
#endif
    return text;
}

} // namespace velmora
