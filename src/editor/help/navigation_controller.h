#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

namespace velmora {

class EditorState;
class GridControl;

// One step of a panel slide: panel `panel` of its array stands at `left` (canvas pixels).
struct PanelStep {
    int panel = 0;
    int left = 0;
    bool operator==(const PanelStep&) const = default;
};

// Where the Viewer window goes for one of its two sizes, in twips on the screen.
struct ViewerGeometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ViewerGeometry&) const = default;
};

// Moving around the canvas: shortcuts, dragging, panels, box and column labels, paging,
// column freezing of the oncoming grids and the Viewer sizes. The canvas top (twips) lives
// in Picture2's top, the panel positions (pixels) in the lefts of Picture11 and Picture4.
class NavigationController : public QObject {
    Q_OBJECT
  public:
    static constexpr int kCanvasBottom = -48360;
    static constexpr int kParked = 950;
    static constexpr int kOncomingShown = 8;
    static constexpr int kInputShown = 232;
    // The wheel moves the canvas 720 twips (48 pixels) a notch of 120 eighths of a degree;
    // Page Up and Page Down move it by the viewport's height less one wheel step, so that a
    // strip of what was seen stays in view.
    static constexpr int kWheelNotch = 120;
    static constexpr int kWheelStep = 720;
    static constexpr int kPageStep = 9600;

    explicit NavigationController(EditorState& editor);

    int canvasTop() const;
    bool dragging() const { return dragging_; }

    // The moves that show panel k of an array whose panels stand at lefts, one pixel a step
    // in the order they are made; empty when panel k is not parked.
    static QList<PanelStep> slideSteps(const QList<int>& lefts, int k, int shown);
    // The Viewer window for size 0 ("S") and 1 ("Ｌ").
    static ViewerGeometry viewerGeometry(int size);
    // Whether a label is one of the column labels of the route-data boxes.
    static bool isColumnLabel(const QString& name);

    // The keyboard focus moved to something that stands from top to bottom (canvas pixels) on
    // the canvas: the canvas moves as little as it must to show it in a viewport of that height,
    // with a small margin; a control taller than the viewport shows its top.
    void bringIntoView(int top, int bottom, int viewportHeight);

    // The actions behind the events, public for the window and the tests.
    void shortcutClick(int k);
    void canvasPress(double y);
    void canvasMove(double y);
    void canvasRelease();
    // Wheel and paging keys: the canvas moves within the drag's limits. False when it did not
    // move (already at that end), so that the window can hand the event on.
    bool canvasWheel(int angleDelta);
    bool canvasPage(int pages);
    void oncomingLabelClick(int k);
    void boxLabelClick(int j);
    void columnLabelClick(const QString& label);
    void pageClick(int i);
    void oncomingGridScroll();
    void viewerSizeClick(int size);
    void runningSoundDblClick();

  signals:
    // A slide has been made: the end positions are already in place; steps lets the window
    // draw the way there (it must not wait for it). panelArray is "Picture11" or "Picture4".
    void panelsSlid(const QString& panelArray, const QList<PanelStep>& steps);
    // A canvas drag began (the pointer becomes a crosshair) or ended (back to the arrow).
    void dragChanged(bool dragging);
    // The open Viewer is to take this place and size: width, height, top, left in this order.
    void viewerGeometryRequested(const ViewerGeometry& geometry);

  private:
    void setCanvasTop(int twips);
    // Shows panel k of the array (Picture11 or Picture4) with the slide.
    void showPanel(const QString& panelArray, int count, int k, int shown);
    void highlight(const QString& array, int from, int to, int chosen, const QColor& colour);
    void setRouteColumns(int fixedCols, int leftCol);
    // The grid of shortcut k's section (the oncoming one shown now); none for the basic settings.
    const GridControl* sectionGrid(int k) const;

    EditorState& ed_;
    bool dragging_ = false;
    float pressY_ = 0;
    float offset_ = 0;
};

} // namespace velmora
