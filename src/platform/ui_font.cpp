#include "platform/ui_font.h"

#include <QtGlobal>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

QStringList japaneseUiFaces() {
    const QStringList free = {u"Noto Sans CJK JP"_s, u"Noto Sans JP"_s, u"IPAPGothic"_s, u"IPAGothic"_s,
                              u"VL PGothic"_s, u"TakaoPGothic"_s};
#ifdef Q_OS_WIN
    return QStringList{u"Yu Gothic UI"_s, u"Meiryo UI"_s, u"MS UI Gothic"_s} + free;
#else
    return free;
#endif
}

QString firstInstalledFace(const QStringList& candidates, const QStringList& families) {
    for (const QString& f : candidates)
        if (families.contains(f, Qt::CaseInsensitive)) return f;
    return {};
}

} // namespace velmora
