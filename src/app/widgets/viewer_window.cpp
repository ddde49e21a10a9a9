#include "app/widgets/viewer_window.h"

#include "app/widgets/owned_window.h"
#include "app/widgets/twips.h"
#include "viewer/viewer.h"
#include "viewer/viewer_placement.h"

#include <QCloseEvent>
#include <QPixmap>
#include <QFontMetricsF>
#include <QStyle>
#include <QtMath>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
constexpr int kDisplayWidth = 1000;
constexpr int kDisplayHeight = 350;
constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 24;
} // namespace

ViewerWindow::ViewerWindow(Viewer& viewer, QWidget* owner)
    : QWidget(owner, kOwnedWindowFlags), viewer_(viewer) {
    setObjectName(u"ViewerWindow"_s);
    setWindowTitle(Viewer::caption());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    setPalette(pal);

    display_ = new QLabel(this);
    display_->setObjectName(u"Picture6"_s);
    display_->setToolTip(Viewer::displayToolTip());
    display_->setGeometry(0, 0, kDisplayWidth, kDisplayHeight);
    display_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    display_->setAutoFillBackground(true);
    QPalette black = display_->palette();
    black.setColor(QPalette::Window, Qt::black);
    display_->setPalette(black);

    // Hide buttons in the upper row under the display, show buttons in the row below it,
    // the station-type buttons at the right of the lower row under their label.
    const int upperTop = kDisplayHeight + 4;
    const int lowerTop = upperTop + kButtonHeight + 2;
    // The layer buttons are as wide as the widest caption needs in the window's font.
    const int padding = 2 * (style()->pixelMetric(QStyle::PM_ButtonMargin) +
                             style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    int buttonWidth = kButtonWidth;
    int typeWidth = 52;
    for (int i = 0; i < Viewer::kButtonCount; ++i) {
        const int need = qCeil(QFontMetricsF(font()).horizontalAdvance(Viewer::buttonCaption(i))) + padding;
        int& width = Viewer::buttonRow(i) == Viewer::ButtonRow::StationType ? typeWidth : buttonWidth;
        width = qMax(width, need);
    }
    int upperX = 4, lowerX = 4, typeX = 4 + 8 * buttonWidth + 16;
    buttons_.resize(Viewer::kButtonCount);
    for (int i = 0; i < Viewer::kButtonCount; ++i) {
        auto* b = new QPushButton(Viewer::buttonCaption(i), this);
        b->setObjectName(u"Command1(%1)"_s.arg(i));
        b->setAutoDefault(false);
        switch (Viewer::buttonRow(i)) {
        case Viewer::ButtonRow::Upper:
            b->setGeometry(upperX, upperTop, buttonWidth, kButtonHeight);
            upperX += buttonWidth;
            break;
        case Viewer::ButtonRow::Lower:
            b->setGeometry(lowerX, lowerTop, buttonWidth, kButtonHeight);
            lowerX += buttonWidth;
            break;
        case Viewer::ButtonRow::StationType:
            b->setGeometry(typeX, lowerTop, typeWidth, kButtonHeight);
            typeX += typeWidth;
            break;
        }
        connect(b, &QPushButton::clicked, this, [this, i] { viewer_.clickButton(i); });
        buttons_[i] = b;
    }
    auto* typeLabel = new QLabel(Viewer::stationTypeLabel(), this);
    typeLabel->setObjectName(u"Label1"_s);
    typeLabel->setGeometry(4 + 8 * buttonWidth + 16, upperTop,
                           qMax(3 * typeWidth, typeLabel->sizeHint().width()), kButtonHeight);
    typeLabel->setAlignment(Qt::AlignCenter);
    QPalette lp = typeLabel->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    typeLabel->setPalette(lp);

    const QRect g = Viewer::defaultGeometryTwips();
    setGeometryTwips(g.x(), g.y(), g.width(), g.height());

    connect(&viewer_, &Viewer::showRequested, this, [this] {
        // Opened on the screen that holds the main window now, and placed again once its frame
        // is known; a hand-over to the open window leaves it where the user put it.
        const bool opening = !isVisible();
        if (opening)
            applyPlace();
        show();
        if (opening)
            applyPlace();
        raise();
    });
    connect(&viewer_, &Viewer::unloaded, this, [this] { closeQuietly(); });
    connect(&viewer_, &Viewer::frameReady, this, &ViewerWindow::showFrame);
}

QSize ViewerWindow::contentSize() const {
    // The buttons and the label; the display is left out, it may be cut at the right.
    QRect all;
    for (const QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != display_) all |= w->geometry();
    return {all.right() + 1 + 4, all.bottom() + 1 + 4};
}

void ViewerWindow::setGeometryTwips(int left, int top, int width, int height) {
    placeTwips_ = QRect(left, top, width, height);
    applyPlace();
}

void ViewerWindow::applyPlace() {
    QWidget* owner = parentWidget();
    QScreen* screen = owner ? owner->screen() : this->screen();
    // A size too small for the button rows (the "S" size) grows to hold them: no button is cut.
    // The display keeps its 1000 x 350 pixels (never scaled) and is cut at the right instead.
    const QSize content = contentSize();
    const QSize size(qMax(twipsToPx(placeTwips_.width()), content.width()),
                     qMax(twipsToPx(placeTwips_.height()), content.height()));
    const QPoint at(twipsToPx(placeTwips_.left()), twipsToPx(placeTwips_.top()));
    // The whole window, its frame included (known once it has been shown), stays on the screen.
    // Before the window manager has framed it, room for a generous frame is kept.
    QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize();
    if (frame.isEmpty())
        frame = QSize(16, 16 + style()->pixelMetric(QStyle::PM_TitleBarHeight));
    QPoint place = at;
    if (screen) {
        place = viewerPlacement(QRect(at, size + frame), screen->geometry(), screen->availableGeometry()).topLeft();
        if (this->screen() != screen)
            setScreen(screen);
    }
    resize(size);
    move(place);
}

void ViewerWindow::showFrame(const QImage& frame) {
    // A frame nobody can see is not converted for the display.
    if (isVisible() && !isMinimized()) display_->setPixmap(QPixmap::fromImage(frame));
}

void ViewerWindow::closeQuietly() {
    closingQuietly_ = true;
    close();
    closingQuietly_ = false;
}

void ViewerWindow::closeEvent(QCloseEvent* e) {
    e->accept();
    if (!closingQuietly_)
        viewer_.queryUnload();
}

} // namespace velmora
