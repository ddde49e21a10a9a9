/*
 * Connects label hovers and the two help buttons to the help texts kept in EditorState. A hover
 * over a label that has an entry rewrites EditorState::helpText and announces it. Command11 fills
 * simpleHelpText before its window opens, so that window always shows freshly written text.
 */
#include "editor/help/help_controller.h"

#include "editor/state/editor_state.h"
#include "help/help_texts.h"

using namespace Qt::Literals::StringLiterals;

namespace velmora {

HelpController::HelpController(EditorState& editor) : ed_(editor) {
    for (Control* c : ed_.controls()) {
        auto* label = qobject_cast<Label*>(c);
        if (!label) continue;
        const QString& base = label->baseName();
        // Labels are matched by whole array through their base name, except Label3, where only the
        // control whose full name is exactly Label3 gets hover help.
        const bool hoverHelp = base == u"Label1"_s || base == u"Label2"_s || base == u"Label4"_s ||
                               base == u"Label8"_s || label->name() == u"Label3"_s;
        if (hoverHelp) connect(label, &Label::hovered, this, [this, label] { labelHovered(label->name()); });
    }
    connect(&ed_.button(u"Command9"_s), &Button::clicked, this, [this] { helpWindowClick(); });
    connect(&ed_.button(u"Command11"_s), &Button::clicked, this, [this] { simpleHelpClick(); });
}

void HelpController::labelHovered(const QString& label) {
    const std::optional<QString> text = helpTextFor(label);
    // A label without an entry leaves the previous text in place.
    if (!text) return;
    ed_.helpText = *text;
    emit helpTextWritten(ed_.helpText);
}

void HelpController::helpWindowClick() {
    ed_.ui().showHelpWindow();
}

void HelpController::simpleHelpClick() {
    ed_.simpleHelpText = simpleHelpText();
    emit simpleHelpTextWritten(ed_.simpleHelpText);
    ed_.ui().showSimpleHelpWindow();
}

void HelpController::helpWindowClosed() {
    ed_.helpText.clear();
}

} // namespace velmora
