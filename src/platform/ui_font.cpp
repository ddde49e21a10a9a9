/*
 * Lists the Japanese faces to try, records the face the window settled on, and picks the font
 * folders for the window and the tools. The record is a function-local static that setUiFaceInUse
 * fills and marks known, and that uiFaceInUse and uiFaceNote read.
 */
#include "platform/ui_font.h"

#include <QCoreApplication>
#include <QDir>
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
    // The match ignores case but returns the candidate's own spelling, so the candidates' order
    // decides between installed faces.
    for (const QString& f : candidates)
        if (families.contains(f, Qt::CaseInsensitive)) return f;
    return {};
}

namespace {
UiFaceInUse& faceRecord() {
    // Built on first use, so it does not depend on static initialization order.
    static UiFaceInUse face;
    return face;
}
} // namespace

const UiFaceInUse& uiFaceInUse() { return faceRecord(); }

void setUiFaceInUse(const UiFaceInUse& face) {
    faceRecord() = face;
    // Marked known whatever the caller passed in known.
    faceRecord().known = true;
}

QString uiFaceNote(const UiFaceInUse& face) {
    if (!face.known) return {};
    if (face.family.isEmpty())
        return u"No Japanese font found: Japanese text shows as boxes. Install a Japanese font "
               u"(for example Noto Sans CJK JP) and start again."_s;
    return face.bundled ? u"フォント: %1（同梱）"_s.arg(face.family) : u"フォント: %1"_s.arg(face.family);
}

QString bundledFontFolder() { return QDir(QCoreApplication::applicationDirPath()).filePath(u"fonts"_s); }

QString toolFontFolder(const QString& programFolder, const QString& systemFontFolder) {
    const QDir bundled(QDir(programFolder).filePath(u"fonts"_s));
    // The bundled folder wins only when it holds at least one .otf, .ttf or .ttc file; a missing
    // or empty one falls back to the system folder.
    if (!bundled.entryList({u"*.otf"_s, u"*.ttf"_s, u"*.ttc"_s}, QDir::Files).isEmpty())
        return bundled.absolutePath();
    return systemFontFolder;
}

} // namespace velmora
