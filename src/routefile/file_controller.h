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

    // True when the route was written (false: cancelled, refused or failed).
    bool save();
    // Load; with a path, that file without the dialog (a reload). True when a route was applied.
    bool load(const QString& path = QString());
    // Steps 4 to 9 of a load, from a document read whole; public for the tools and tests.
    void apply(const RouteDocument& read);

private:
    Editor& ed_;
};

} // namespace velmora
