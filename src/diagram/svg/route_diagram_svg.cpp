#include "diagram/svg/route_diagram_svg.h"

#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgGenerator>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// A text as XML character data: the five special characters escaped, and the characters XML 1.0
// cannot hold (controls, lone surrogates) replaced by U+FFFD.
QString xmlText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        const char16_t u = c.unicode();
        if (c.isSurrogate() || (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF)
            out += QChar(0xFFFD);
        else if (u == '&')
            out += u"&amp;"_s;
        else if (u == '<')
            out += u"&lt;"_s;
        else if (u == '>')
            out += u"&gt;"_s;
        else if (u == '"')
            out += u"&quot;"_s;
        else if (u == '\'')
            out += u"&apos;"_s;
        else
            out += c;
    }
    return out;
}

QString number(double v) {
    return QString::number(v, 'f', 2).remove(QRegularExpression(u"\\.?0+$"_s));
}

// One text of the diagram as one element: a name is found and read back whole, whatever scripts
// it mixes (the painter's SVG output splits a text where its font changes).
QString textElement(const DiagramText& t) {
    QStringList families;
    for (const QString& f : t.font.families())
        families << (f.contains(u' ') ? u"'%1'"_s.arg(f) : f);
    families << u"sans-serif"_s;
    QString transform = u"translate(%1,%2)"_s.arg(number(t.at.x()), number(t.at.y()));
    if (t.angle != 0) transform += u" rotate(%1)"_s.arg(number(t.angle));
    return u"<text x=\"0\" y=\"0\" transform=\"%1\" font-family=\"%2\" font-size=\"%3\"%4 fill=\"%5\">%6</text>\n"_s.arg(
        transform, xmlText(families.join(u","_s)), QString::number(t.font.pixelSize()),
        t.font.bold() ? u" font-weight=\"bold\""_s : QString(), t.colour.name(), xmlText(t.text));
}

} // namespace

bool writeRouteDiagramSvg(const RouteDiagram& diagram, const QString& path, const QSize& size,
                          QString* error) {
    QBuffer picture;
    picture.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&picture);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(diagram.routeName.isEmpty() ? u"路線図"_s : diagram.routeName);
    QString texts;
    QPainter p;
    if (!p.begin(&svg)) {
        if (error) *error = u"cannot write %1"_s.arg(path);
        return false;
    }
    paintRouteDiagram(p, QRectF(QPointF(0, 0), QSizeF(size)), diagram, std::nullopt,
                      [&texts](const DiagramText& t) { texts += textElement(t); });
    p.end();
    QByteArray bytes = picture.data();
    const qsizetype end = bytes.lastIndexOf("</svg>");
    if (end < 0) {
        if (error) *error = u"cannot write %1"_s.arg(path);
        return false;
    }
    bytes.insert(end, texts.toUtf8());
    // Written whole or not at all: an existing file is replaced only when the picture is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = u"cannot write %1: %2"_s.arg(path, file.errorString());
        return false;
    }
    return true;
}

void installRouteDiagramSvg() {
    setDiagramSvgWriter(&writeRouteDiagramSvg);
}

} // namespace velmora
