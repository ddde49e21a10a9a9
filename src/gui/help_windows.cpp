#include "gui/help_windows.h"

#include "gui/owned_window.h"
#include "help/help_texts.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

HelpTextWindow::HelpTextWindow(const QString& caption, QRgb background, const QString& objectName,
                               QWidget* owner)
    : QWidget(owner, kOwnedWindowFlags) {
    setObjectName(objectName);
    setWindowTitle(caption);
    box_ = new QPlainTextEdit(this);
    box_->setObjectName(kHelpBoxName.toString());
    box_->setAccessibleName(caption); // the window's one Tab stop, named as the window
    box_->setFont(helpFont());
    box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette pal = box_->palette();
    pal.setColor(QPalette::Base, QColor(background));
    pal.setColor(QPalette::Text, Qt::black);
    box_->setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box_);
    // Its first size; the window keeps within the screen (a large scale makes it smaller, and the
    // text box scrolls), and the user may resize it.
    setMinimumSize(200, 150);
    resize(objectName == u"SimpleHelpWindow"_s ? QSize(600, 560) : QSize(380, 420));
}

void HelpTextWindow::setHelpText(const QString& text) {
    // Every pointer move over a label writes its text again: the same text keeps the place the
    // reader scrolled to.
    QString shown = text;
    shown.replace(u"\r\n"_s, u"\n"_s);
    if (text == text_ && box_->toPlainText() == shown) return;
    text_ = text;
    box_->setPlainText(shown);
    box_->moveCursor(QTextCursor::Start);
}

} // namespace velmora
