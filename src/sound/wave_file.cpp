/*
 * Checks a file's RIFF WAVE header and words the message that refuses a wave too large for the
 * preview.
 */
#include "sound/wave_file.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

bool isWaveFile(const QString& path) {
    if (path.isEmpty()) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // A file shorter than twelve bytes fails the size test.
    const QByteArray head = f.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

QString tooLargeWaveMessage(const QString& path, qint64 bytes) {
    // 35651584 bytes gives "34.0".
    const QString size = QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
    return u"音声ファイルが大きすぎるため視聴できません(%1MBまで)\r\n%2\r\nサイズ: %3MB (%4バイト)"_s
        .arg(kMaxPreviewWaveBytes / (1024 * 1024))
        .arg(QDir::toNativeSeparators(path), size)
        .arg(bytes);
}

} // namespace velmora
