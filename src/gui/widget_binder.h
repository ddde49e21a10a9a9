#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

namespace velmora {

class Editor;
class GridView;

struct ControlSpec;

// Creates one widget per control of the window layout, names it after its control, puts it
// into its container at the layout's place and binds it to the editor's model of that name.
//
// The canvas is many screens tall and only its top is in view at start-up: the widgets of the
// sections below it are built by finish(), which the window calls right after its first paint.
// Every look-up finishes first, so callers always find every widget.
class WidgetBinder {
public:
    // Widgets whose container is the window go into windowArea.
    WidgetBinder(Editor& editor, QWidget* windowArea);

    QWidget* widget(const QString& name) {
        finish();
        return widgets_.value(name);
    }
    GridView* grid(const QString& name);
    const QHash<QString, QWidget*>& widgets() {
        finish();
        return widgets_;
    }
    // Gives the keyboard focus to the widget of a control.
    void focus(const QString& name);

    // Draws every widget at a zoom factor: places, sizes and the font times f (the layout's
    // values at 1); captions that need more room than that get it.
    void setZoom(double f);
    double zoom() const { return zoom_; }
    // The size the window's controls take at the zoom, with a margin at the right and bottom.
    QSize extent() const;

    // Builds the widgets still waiting below the visible part of the canvas.
    void finish();
    bool finished() const { return pending_.isEmpty(); }
    // The widget that takes the keyboard focus for a control (a grid's scrolling part).
    QWidget* focusTarget(const QString& name);
    // The widgets that Tab visits, in reading order (a grid as itself, not its scrolling part).
    const QList<QWidget*>& focusChain();

private:
    void build(const QVector<const ControlSpec*>& specs);
    QWidget* create(const QString& name);
    // Puts a widget at its layout place and size at the zoom.
    void place(QWidget* w);

    Editor& editor_;
    QWidget* area_;
    QHash<QString, QWidget*> widgets_;
    QVector<const ControlSpec*> pending_;
    // Each shown widget's place and size at 100 %, in pixels of its container.
    QHash<QWidget*, QRect> layoutRects_;
    double zoom_ = 1.0;
    QList<QWidget*> focusChain_;
};

} // namespace velmora
