#pragma once

#include "viewer/compose_cycle.h"
#include "viewer/compositor.h"
#include "viewer/viewer_host.h"
#include "viewer/viewer_scene.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include <array>

namespace velmora {

// The Viewer window's behaviour without its widgets: the load step, the 19 layer and
// station-type buttons, closing and reopening, and the paced compose cycle that renders
// the scene of the main window into the back buffer. The window shows backBuffer() when
// frameReady is emitted and forwards its button clicks and its close request.
class Viewer : public QObject, public ViewerPort {
    Q_OBJECT
  public:
    // Numbered as the hidden layer pictures Picture1(1) to Picture1(7).
    enum class Layer { Station = 1, Crew = 2, Near = 3, Track = 4, Oncoming = 5, Light = 6, Far = 7 };
    // Hide buttons stand in the upper row under the display, show buttons in the lower row,
    // the station-type buttons at the right of the lower row.
    enum class ButtonRow { Upper, Lower, StationType };
    static constexpr int kButtonCount = 19;

    explicit Viewer(ViewerHost& host, QObject* parent = nullptr);

    // Open or refresh: ViewerClosed = 0, on the first call StartRequest = 1, then the load step.
    void main() override;
    // CrewPosRow changed: nothing to do, the next frame reads it.
    void indexLoad() override {}
    // Runs on every main() and when the window is created: show unless closed, reload the
    // switched-on layers from their files, start the compose cycle when requested.
    void loadStep();
    // The user closes the window (Form_QueryUnload).
    void queryUnload();
    // Command1(index), index 0..18; other indexes do nothing.
    void clickButton(int index);

    // Composes one frame into the back buffer now and emits frameReady; the cycle calls it.
    void composeFrame();
    // The scene as pixels: images, switches and the positions read from the host's boxes.
    FramePlan framePlan() const;

    const QImage& backBuffer() const { return back_; }
    const QImage& layerImage(Layer layer) const { return layers_[index(layer)]; }
    bool isLoaded(Layer layer) const { return loaded_[index(layer)]; }
    bool isShown() const { return shown_; }
    bool viewerClosed() const { return viewerClosed_; }
    bool firstOpened() const { return firstOpened_; }
    ComposeCycle& cycle() { return cycle_; }
    const ComposeCycle& cycle() const { return cycle_; }

    // The file a layer is loaded from under the current scene and combos; empty when a
    // name on the way is empty or not a plain name.
    QString layerPath(Layer layer) const;

    // Fixed texts and geometry of the window.
    static QString caption();
    static QString buttonCaption(int index);
    static ButtonRow buttonRow(int index);
    static QString stationTypeLabel();
    static QString displayToolTip();
    static QRect defaultGeometryTwips(); // left, top, width, height

  signals:
    // The window is to be shown (modeless, owned by the main window); also on a refresh.
    void showRequested();
    // The window is to be closed and destroyed.
    void unloaded();
    void frameReady(const QImage& frame);

  private:
    static int index(Layer layer) { return int(layer); }
    int& layerSwitch(Layer layer);
    void loadLayer(Layer layer);
    void setIfLoaded(Layer layer, int value);

    ViewerHost& host_;
    QImage back_;
    std::array<QImage, 8> layers_;
    std::array<bool, 8> loaded_{};
    bool viewerClosed_ = false;
    bool firstOpened_ = false;
    bool shown_ = false;
    ComposeCycle cycle_;
};

} // namespace velmora
