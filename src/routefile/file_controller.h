#pragma once

#include <QObject>
#include <QString>

namespace velmora {

class Editor;
struct RouteDocument;

// Save and Load of the main window: the file dialog, the progress bar, the messages,
// and applying a route that was read whole into the editor's controls and grids.
class FileController : public QObject {
    Q_OBJECT
public:
    explicit FileController(Editor& editor);

    // "保存" and "読み込み". A given path stands in for the file dialog's answer: the editor's
    // other ways of saving and opening (上書き保存, the recent list, a dropped file, the command
    // line) run these same procedures.
    void save(const QString& givenPath = QString());
    void load(const QString& givenPath = QString());
    // Steps 4 to 9 of a load, from a document read whole; public for the tools and tests.
    void apply(const RouteDocument& read);

signals:
    // A route was read from or written to this file (its path as the procedure used it).
    void loaded(const QString& path);
    void saved(const QString& path);

private:
    Editor& ed_;
};

} // namespace velmora
