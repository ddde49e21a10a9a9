#pragma once

#include <QPlainTextEdit>
#include <QWidget>

namespace velmora {

// The HelpWindow and simple-help windows: one read-and-write text box Text20 with a vertical
// scroll bar, in the help font and the window's colour. Modeless, owned by the main window.
class HelpTextWindow : public QWidget {
    Q_OBJECT
public:
    HelpTextWindow(const QString& caption, QRgb background, const QString& objectName, QWidget* owner);

    QPlainTextEdit* box() const { return box_; }
    // Replaces the whole content, and the box starts again at its top, when the text differs
    // from the one shown.
    void setHelpText(const QString& text);
    // The text as the editor wrote it (line breaks as carriage return and line feed).
    QString helpText() const { return text_; }

private:
    QPlainTextEdit* box_;
    QString text_;
};

} // namespace velmora
