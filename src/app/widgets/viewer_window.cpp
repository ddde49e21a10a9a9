#include "app/widgets/viewer_window.h"

#include "app/widgets/twips.h"
#include "viewer/viewer.h"
#include "viewer/viewer_placement.h"

#include <QCloseEvent>
#include <QPixmap>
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
    : QWidget(owner, Qt::Window), viewer_(viewer) {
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
    int upperX = 4, lowerX = 4, typeX = 4 + 8 * kButtonWidth + 16;
    buttons_.resize(Viewer::kButtonCount);
    for (int i = 0; i < Viewer::kButtonCount; ++i) {
        auto* b = new QPushButton(Viewer::buttonCaption(i), this);
        b->setObjectName(u"Command1(%1)"_s.arg(i));
        b->setAutoDefault(false);
        switch (Viewer::buttonRow(i)) {
        case Viewer::ButtonRow::Upper:
            b->setGeometry(upperX, upperTop, kButtonWidth, kButtonHeight);
            upperX += kButtonWidth;
            break;
        case Viewer::ButtonRow::Lower:
            b->setGeometry(lowerX, lowerTop, kButtonWidth, kButtonHeight);
            lowerX += kButtonWidth;
            break;
        case Viewer::ButtonRow::StationType:
            b->setGeometry(typeX, lowerTop, 52, kButtonHeight);
            typeX += 52;
            break;
        }
        connect(b, &QPushButton::clicked, this, [this, i] { viewer_.clickButton(i); });
        buttons_[i] = b;
    }
    auto* typeLabel = new QLabel(Viewer::stationTypeLabel(), this);
    typeLabel->setObjectName(u"Label1"_s);
    typeLabel->setGeometry(4 + 8 * kButtonWidth + 16, upperTop, 156, kButtonHeight);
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

void ViewerWindow::setGeometryTwips(int left, int top, int width, int height) {
    placeTwips_ = QRect(left, top, width, height);
    applyPlace();
}

void ViewerWindow::applyPlace() {
    QWidget* owner = parentWidget();
    QScreen* screen = owner ? owner->screen() : this->screen();
    const QSize size(twipsToPx(placeTwips_.width()), twipsToPx(placeTwips_.height()));
    const QPoint at(twipsToPx(placeTwips_.left()), twipsToPx(placeTwips_.top()));
    // The whole window, its frame included (known once it has been shown), stays on the screen.
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize();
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
