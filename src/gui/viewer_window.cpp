#include "gui/viewer_window.h"

#include "gui/owned_window.h"
#include "gui/twips.h"
#include "screen/window_fit.h"
#include "viewer/viewer.h"
#include "viewer/viewer_placement.h"

#include <QCloseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QPixmap>
#include <QFontMetricsF>
#include <QStyle>
#include <QtMath>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
constexpr int kDisplayWidth = 1000;
constexpr int kDisplayHeight = 350;
constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 24;
} // namespace

// The picture: each of its pixels is one pixel of the screen, or a whole square of them where
// the screen's scale is 2 or more; never a fraction of a scale, which would smooth it.
class ViewerDisplay : public QLabel {
  public:
    using QLabel::QLabel;
    // Screen pixels per picture pixel, each way.
    static int multiple(double devicePixelRatio) { return qMax(1, qFloor(devicePixelRatio + 1e-6)); }
    // The picture's size in the window's (logical) pixels at this screen's scale.
    QSize pictureSize() const {
        const double ratio = devicePixelRatioF();
        const int n = multiple(ratio);
        return {qCeil(kDisplayWidth * n / ratio - 1e-6), qCeil(kDisplayHeight * n / ratio - 1e-6)};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        QPixmap frame = pixmap();
        if (frame.isNull()) return;
        const double ratio = devicePixelRatioF();
        frame.setDevicePixelRatio(ratio / multiple(ratio));
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawPixmap(QPointF(0, 0), frame);
    }
};

ViewerWindow::ViewerWindow(Viewer& viewer, QWidget* owner)
    : QWidget(owner, kOwnedWindowFlags), viewer_(viewer) {
    setObjectName(u"ViewerWindow"_s);
    setWindowTitle(Viewer::caption());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    setPalette(pal);
    // On a screen too small for the window (a large scale), the window keeps to the screen and
    // its content scrolls.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"ViewerScroll"_s);
    // A Tab stop (its keys scroll the picture): a reader names it as the window.
    scroll->setAccessibleName(Viewer::caption());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setPalette(pal);
    scroll->setAutoFillBackground(true);
    content_ = new QWidget;
    content_->setObjectName(u"ViewerContent"_s);
    content_->setPalette(pal);
    content_->setAutoFillBackground(true);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    display_ = new ViewerDisplay(content_);
    display_->setObjectName(u"Picture6"_s);
    display_->setToolTip(Viewer::displayToolTip());
    display_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The layer buttons are as wide as the widest caption needs in the window's font.
    const int padding = 2 * (style()->pixelMetric(QStyle::PM_ButtonMargin) +
                             style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    buttonWidth_ = kButtonWidth;
    typeWidth_ = 52;
    for (int i = 0; i < Viewer::kButtonCount; ++i) {
        const int need = qCeil(QFontMetricsF(font()).horizontalAdvance(Viewer::buttonCaption(i))) + padding;
        int& width = Viewer::buttonRow(i) == Viewer::ButtonRow::StationType ? typeWidth_ : buttonWidth_;
        width = qMax(width, need);
    }
    buttons_.resize(Viewer::kButtonCount);
    for (int i = 0; i < Viewer::kButtonCount; ++i) {
        auto* b = new QPushButton(Viewer::buttonCaption(i), content_);
        b->setObjectName(u"Command1(%1)"_s.arg(i));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { viewer_.clickButton(i); });
        buttons_[i] = b;
    }
    typeLabel_ = new QLabel(Viewer::stationTypeLabel(), content_);
    typeLabel_->setObjectName(u"Label1"_s);
    typeLabel_->setAlignment(Qt::AlignCenter);
    QPalette lp = typeLabel_->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    typeLabel_->setPalette(lp);
    layOut();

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

void ViewerWindow::layOut() {
    // Hide buttons in the upper row under the display, show buttons in the row below it,
    // the station-type buttons at the right of the lower row under their label.
    const QSize picture = static_cast<ViewerDisplay*>(display_)->pictureSize();
    display_->setGeometry(QRect(QPoint(0, 0), picture));
    const int upperTop = picture.height() + 4;
    const int lowerTop = upperTop + kButtonHeight + 2;
    int upperX = 4, lowerX = 4, typeX = 4 + 8 * buttonWidth_ + 16;
    for (int i = 0; i < Viewer::kButtonCount; ++i) {
        QPushButton* b = buttons_[i];
        switch (Viewer::buttonRow(i)) {
        case Viewer::ButtonRow::Upper:
            b->setGeometry(upperX, upperTop, buttonWidth_, kButtonHeight);
            upperX += buttonWidth_;
            break;
        case Viewer::ButtonRow::Lower:
            b->setGeometry(lowerX, lowerTop, buttonWidth_, kButtonHeight);
            lowerX += buttonWidth_;
            break;
        case Viewer::ButtonRow::StationType:
            b->setGeometry(typeX, lowerTop, typeWidth_, kButtonHeight);
            typeX += typeWidth_;
            break;
        }
    }
    typeLabel_->setGeometry(4 + 8 * buttonWidth_ + 16, upperTop,
                            qMax(3 * typeWidth_, typeLabel_->sizeHint().width()), kButtonHeight);
    // The content grows with the window; below the buttons' size it scrolls. The picture may be
    // cut at the right (a small window), never scaled.
    content_->setMinimumSize(contentSize());
    layoutRatio_ = devicePixelRatioF();
}

bool ViewerWindow::event(QEvent* e) {
    // Moved to a screen of another scale: the picture keeps whole screen pixels.
    if ((e->type() == QEvent::ScreenChangeInternal || e->type() == QEvent::Show) &&
        !qFuzzyCompare(layoutRatio_, devicePixelRatioF()))
        layOut();
    return QWidget::event(e);
}

QSize ViewerWindow::contentSize() const {
    // The buttons and the label; the display is left out, it may be cut at the right.
    QRect all;
    for (const QWidget* w : content_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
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
    QSize fitted = size;
    if (screen) {
        // Larger than the screen's free area (a large scale): as large as the area, and the
        // content scrolls.
        fitted = size.boundedTo(screen->availableGeometry().size() - frame).expandedTo(QSize(200, 120));
        place = viewerPlacement(QRect(at, fitted + frame), screen->geometry(), screen->availableGeometry()).topLeft();
        if (this->screen() != screen)
            setScreen(screen);
    }
    resize(fitted);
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
