#pragma once

#include <QObject>
#include <QString>

namespace velmora {

class EditorState;

// The context help: label hovers write the HelpWindow text; the two help buttons.
// The texts live in EditorState::helpText and EditorState::simpleHelpText; the windows show them.
class HelpController : public QObject {
    Q_OBJECT
  public:
    explicit HelpController(EditorState& editor);

    // The pointer moved over a label: its help text, when it has one, replaces the HelpWindow text.
    void labelHovered(const QString& label);
    // Command9 and Command11.
    void helpWindowClick();
    void simpleHelpClick();
    // Closing the HelpWindow discards its text; the next opening shows an empty box
    // unless a label was hovered meanwhile.
    void helpWindowClosed();

  signals:
    // Written on every hover of a label with an entry, also with the same text, so that a
    // scrolled box returns to its top.
    void helpTextWritten(const QString& text);
    void simpleHelpTextWritten(const QString& text);

  private:
    EditorState& ed_;
};

} // namespace velmora
