#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

namespace velmora {

class Editor;
class GridView;

// Creates one widget per control of the window layout, names it after its control, puts it
// into its container at the layout's place and binds it to the editor's model of that name.
class WidgetBinder {
public:
    // Widgets whose container is the window go into windowArea.
    WidgetBinder(Editor& editor, QWidget* windowArea);

    QWidget* widget(const QString& name) const { return widgets_.value(name); }
    GridView* grid(const QString& name) const;
    const QHash<QString, QWidget*>& widgets() const { return widgets_; }
    // Gives the keyboard focus to the widget of a control.
    void focus(const QString& name) const;

private:
    QWidget* create(Editor& editor, const QString& name);
    QHash<QString, QWidget*> widgets_;
};

} // namespace velmora
