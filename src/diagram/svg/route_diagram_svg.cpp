#include "diagram/svg/route_diagram_svg.h"

#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

bool writeRouteDiagramSvg(const RouteDiagram& diagram, const QString& path, const QSize& size,
                          QString* error) {
    // Written whole or not at all: an existing file is replaced only when the picture is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = u"cannot write %1: %2"_s.arg(path, file.errorString());
        return false;
    }
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(diagram.routeName.isEmpty() ? u"路線図"_s : diagram.routeName);
    QPainter p;
    if (!p.begin(&svg)) {
        file.cancelWriting();
        if (error) *error = u"cannot write %1"_s.arg(path);
        return false;
    }
    paintRouteDiagram(p, QRectF(QPointF(0, 0), QSizeF(size)), diagram);
    p.end();
    if (!file.commit()) {
        if (error) *error = u"cannot write %1: %2"_s.arg(path, file.errorString());
        return false;
    }
    return true;
}

void installRouteDiagramSvg() {
    setDiagramSvgWriter(&writeRouteDiagramSvg);
}

} // namespace velmora
