#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QIODevice;

namespace velmora {

class Editor;
struct RouteDocument;

// The path a route is saved under: a name typed without any suffix gets ".csv", so that the game and
// the open dialog's filter see the file; a name with a suffix of its own is used as typed.
QString withRouteSuffix(const QString& path);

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

    // How a save puts its bytes into the temporary file it opened: true when all were written.
    // Tests put a writer here that fails half-way, as a full disk would.
    using ByteWriter = std::function<bool(QIODevice& file, const QByteArray& bytes)>;
    void setByteWriter(ByteWriter writer) { writeBytes_ = std::move(writer); }

  private:
    Editor& ed_;
    ByteWriter writeBytes_;
};

} // namespace velmora
