/*
 * Carries the editor's messages, yes/no questions and file choices to modal Qt boxes parented to
 * parent_. When an answer function such as answerMessage or answerFileDialog is set, it answers
 * instead and no box appears. Focus, help-window and quit calls go to optional callbacks and do
 * nothing when those are unset.
 */
#include "app/widgets/widget_ui.h"

#include <QFileDialog>
#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

void WidgetUi::message(const QString& text, const QString& title, MessageIcon icon) {
    if (answerMessage)
        return answerMessage(text, title, icon);
    // Any icon other than Information or Critical is shown as a warning.
    QMessageBox::Icon qtIcon = QMessageBox::Warning;
    if (icon == MessageIcon::Information)
        qtIcon = QMessageBox::Information;
    else if (icon == MessageIcon::Critical)
        qtIcon = QMessageBox::Critical;
    QMessageBox box(qtIcon, title, text, QMessageBox::Ok, parent_);
    box.setObjectName(u"MessageBox"_s);
    box.exec();
}

bool WidgetUi::question(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent_);
    box.setObjectName(u"MessageBox"_s);
    box.setDefaultButton(QMessageBox::Yes);
    // Closing the box any way other than Yes counts as No.
    return box.exec() == QMessageBox::Yes;
}

// Turns "name|pattern" pairs into Qt's filter form: "CSV|*.csv|All|*.*" becomes "CSV (*.csv);;All
// (*.*)". An odd last part is dropped, and text with no bar comes back unchanged.
QString WidgetUi::qtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + u" ("_s + parts[i + 1] + u')';
    return out.isEmpty() ? filter : out.join(u";;"_s);
}

QString WidgetUi::fileDialog(FileDialogMode mode, const QString& filter) {
    if (answerFileDialog)
        return answerFileDialog(mode);
    QFileDialog dialog(parent_);
    dialog.setObjectName(u"FileDialog"_s);
    dialog.setNameFilter(qtFilter(filter));
    // A name typed without a suffix gets ".csv" (the editor adds it too); set here as well so that
    // the dialog asks about replacing the file that is actually written.
    dialog.setDefaultSuffix(mode == FileDialogMode::Save ? u"csv"_s : QString());
    if (mode == FileDialogMode::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    // A cancelled dialog or an empty selection gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void WidgetUi::focusChanged(const QString& control) {
    if (onFocus)
        onFocus(control);
}

void WidgetUi::showHelpWindow() {
    if (onHelpWindow)
        onHelpWindow();
}

void WidgetUi::showSimpleHelpWindow() {
    if (onSimpleHelpWindow)
        onSimpleHelpWindow();
}

void WidgetUi::quit() {
    if (onQuit)
        onQuit();
}

} // namespace velmora
