#pragma once

#include "editor/state/editor_ui.h"

#include <QFileDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace velmora {

// The editor's dialogs as real Qt dialogs: QMessageBox for messages and the Yes/No question,
// QFileDialog for open and save. The window plugs in focus, the help windows and the end.
class WidgetUi : public EditorUi {
public:
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    void message(const QString& text, const QString& title, MessageIcon icon) override;
    bool question(const QString& text, const QString& title) override;
    SaveChoice askSave(const QString& text, const QString& title) override;
    bool discardAnyway(const QString& text, const QString& title) override;
    QString fileDialog(FileDialogMode mode, const QString& filter) override;
    QString folderDialog(const QString& title) override;
    void focusChanged(const QString& control) override;
    void showHelpWindow() override;
    void showSimpleHelpWindow() override;
    void quit() override;
    void showCell(const QString& grid, int row, int col) override;
    std::optional<bool> wholeInView(const QString& control) override;
    std::optional<bool> rowInView(const QString& grid, int row, int col) override;
    void statusMessage(const QString& text) override;
    // "バージョン情報": the text with OK and "Qt について", which opens Qt's own box over it.
    void about(const QString& text);

    // ".csv|*.csv" as Qt writes it: ".csv (*.csv)".
    static QString qtFilter(const QString& filter);
    // Makes a file dialog one of the main window's own, its columns wide enough for their texts.
    static void fitFileDialog(QFileDialog& dialog);

    std::function<void(const QString&)> onFocus;
    std::function<void()> onHelpWindow;
    std::function<void()> onSimpleHelpWindow;
    std::function<void()> onQuit;
    std::function<void(const QString& grid, int row, int col)> onShowCell;
    std::function<bool(const QString& control)> onWholeInView;
    std::function<bool(const QString& grid, int row, int col)> onRowInView;
    // The folder a file dialog starts in, and the path the user chose in one.
    std::function<QString()> dialogFolder;
    std::function<void(const QString& path)> onFileChosen;
    std::function<void(const QString&)> onStatus;
    // Stand-ins for the modal dialogs, for driving the window without a person (benchmarks):
    // when set, they answer instead of a dialog being shown.
    std::function<void(const QString& text, const QString& title, MessageIcon icon)> answerMessage;
    std::function<QString(FileDialogMode mode)> answerFileDialog;
    std::function<SaveChoice(const QString& text)> answerSave;
    std::function<QString()> answerFolderDialog;

private:
    QPointer<QWidget> parent_;
};

} // namespace velmora
