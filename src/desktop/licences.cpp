/*
 * Builds the about box's texts: the editor's licence, Qt's licence and, when the package bundles a
 * font, the font's licence. It also builds the notice Qt's licence asks for, which says where the
 * full licence texts can be read.
 */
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

QStringList licenceTextFiles() {
#ifdef Q_OS_WIN
    // On Windows, the full texts are given as web addresses rather than as files on this system.
    return {u"https://www.gnu.org/licenses/lgpl-3.0.html"_s, u"https://www.gnu.org/licenses/gpl-3.0.html"_s};
#else
    // Debian's copies of the common licences (the package base-files, always installed).
    return {u"/usr/share/common-licenses/LGPL-3"_s, u"/usr/share/common-licenses/GPL-3"_s};
#endif
}

QString qtNotice(const QString& qtVersion) {
    const QStringList files = licenceTextFiles();
    // A list shorter than two would leave value() to supply empty strings, so the notice is still
    // built either way.
    return u"このプログラムは Qt %1 を使用しています。\n"
           u"Qt: Copyright (C) The Qt Company Ltd. and other contributors.\n"
           u"Qt は GNU Lesser General Public License v3（LGPL-3.0）の下で使用しています。"
           u"Qt のソースコードは https://download.qt.io/ から入手できます。\n"
           u"LGPL-3.0 の全文: %2\nGPL-3.0 の全文: %3"_s.arg(qtVersion, files.value(0), files.value(1));
}

} // namespace velmora
