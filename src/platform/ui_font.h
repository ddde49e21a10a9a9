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

} // namespace velmora
