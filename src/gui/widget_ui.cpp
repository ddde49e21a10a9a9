#include "gui/widget_ui.h"

#include "gui/owned_window.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QSpacerItem>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>
#include <QPushButton>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
// A message box is as wide as its text, which may be narrower than its title ("保存しました" under
// "保存完了"): the window manager would cut the title. A spacer row keeps room for the whole title,
// its window icon and the close button.
void keepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 120;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}
} // namespace

void WidgetUi::message(const QString& text, const QString& title, MessageIcon icon) {
    if (answerMessage)
        return answerMessage(text, title, icon);
    QMessageBox::Icon qtIcon = QMessageBox::Warning;
    if (icon == MessageIcon::Information)
        qtIcon = QMessageBox::Information;
    else if (icon == MessageIcon::Critical)
        qtIcon = QMessageBox::Critical;
    QMessageBox box(qtIcon, title, text, QMessageBox::Ok, parent_);
    box.setObjectName(u"MessageBox"_s);
    box.setWindowFlags(kOwnedWindowFlags);
    keepTitleWhole(box);
    box.exec();
}

void WidgetUi::about(const QString& text) {
    const QString title = u"バージョン情報"_s;
    if (answerMessage)
        return answerMessage(text, title, MessageIcon::Information);
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent_);
    box.setObjectName(u"AboutBox"_s);
    box.setWindowFlags(kOwnedWindowFlags);
    QPushButton* qt = box.addButton(u"Qt について"_s, QMessageBox::ActionRole);
    qt->setObjectName(u"AboutQtButton"_s);
    // Qt's box opens over this one, which stays: the button does not end the dialog.
    QObject::disconnect(qt, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(qt, &QAbstractButton::clicked, &box, [&box] { QMessageBox::aboutQt(&box, u"Qt について"_s); });
    box.setDefaultButton(QMessageBox::Ok);
    keepTitleWhole(box);
    box.exec();
}

bool WidgetUi::question(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent_);
    box.setObjectName(u"MessageBox"_s);
    box.setWindowFlags(kOwnedWindowFlags);
    box.setDefaultButton(QMessageBox::Yes);
    keepTitleWhole(box);
    return box.exec() == QMessageBox::Yes;
}

SaveChoice WidgetUi::askSave(const QString& text, const QString& title) {
    if (answerSave)
        return answerSave(text);
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    parent_);
    box.setObjectName(u"MessageBox"_s);
    box.button(QMessageBox::Save)->setText(u"保存"_s);
    box.button(QMessageBox::Discard)->setText(u"保存しない"_s);
    box.button(QMessageBox::Cancel)->setText(u"キャンセル"_s);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save: return SaveChoice::Save;
    case QMessageBox::Discard: return SaveChoice::Discard;
    default: return SaveChoice::Cancel;
    }
}

bool WidgetUi::discardAnyway(const QString& text, const QString& title) {
    if (answerSave)
        return answerSave(text) == SaveChoice::Discard;
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Discard | QMessageBox::Cancel, parent_);
    box.setObjectName(u"MessageBox"_s);
    box.button(QMessageBox::Discard)->setText(u"保存しない"_s);
    box.button(QMessageBox::Cancel)->setText(u"キャンセル"_s);
    // Keeping the route is the answer that loses nothing.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Discard;
}

QString WidgetUi::qtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + u" ("_s + parts[i + 1] + u')';
    return out.isEmpty() ? filter : out.join(u";;"_s);
}

void WidgetUi::fitFileDialog(QFileDialog& dialog) {
    dialog.setWindowFlags(kOwnedWindowFlags);
    // Qt's own dialog (the native ones size themselves): each detail column as wide as its
    // caption and its entries, the name column taking the rest, the dialog wide enough for all.
    auto* details = dialog.findChild<QTreeView*>(u"treeView"_s);
    if (!details) return;
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    int wanted = 0;
    for (int c = 0; c < header->count(); ++c)
        wanted +=
            qMax(header->sectionSizeHint(c), static_cast<QAbstractItemView*>(details)->sizeHintForColumn(c));
    const int extra = dialog.sizeHint().width() - details->sizeHint().width();
    dialog.resize(qMax(dialog.width(), wanted + qMax(0, extra) + 240), dialog.height());
    // Never wider or taller than the screen's free area (a large scale, a small screen); Qt
    // centres it over the window when it opens.
    if (const QScreen* screen = dialog.parentWidget() ? dialog.parentWidget()->screen() : dialog.screen())
        dialog.resize(dialog.size().boundedTo(screen->availableGeometry().size() - QSize(16, 48)));
}

QString WidgetUi::fileDialog(FileDialogMode mode, const QString& filter) {
    if (answerFileDialog) return answerFileDialog(mode);
    QFileDialog dialog(parent_, kOwnedWindowFlags);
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
    if (dialogFolder) dialog.setDirectory(dialogFolder());
    fitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString chosen = dialog.selectedFiles().first();
    if (onFileChosen) onFileChosen(chosen);
    return chosen;
}

QString WidgetUi::folderDialog(const QString& title) {
    if (answerFolderDialog)
        return answerFolderDialog();
    QFileDialog dialog(parent_, title);
    dialog.setObjectName(u"FolderDialog"_s);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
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

void WidgetUi::showCell(const QString& grid, int row, int col) {
    if (onShowCell)
        onShowCell(grid, row, col);
}

std::optional<bool> WidgetUi::rowInView(const QString& grid, int row, int col) {
    if (onRowInView) return onRowInView(grid, row, col);
    return std::nullopt;
}

std::optional<bool> WidgetUi::wholeInView(const QString& control) {
    if (onWholeInView) return onWholeInView(control);
    return std::nullopt;
}

void WidgetUi::quit() {
    if (onQuit)
        onQuit();
}

void WidgetUi::statusMessage(const QString& text) {
    if (onStatus)
        onStatus(text);
}

} // namespace velmora
