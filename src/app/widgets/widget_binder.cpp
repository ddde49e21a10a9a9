/*
 * Builds the window's widgets from the layout in two passes. The first makes one widget per layout
 * control that the editor has a model for and files it by name. The second puts each into its
 * named container (or windowArea), places, colours and shows it. Two passes are needed because a
 * container listed after its children would not exist yet when they are placed.
 */
#include "app/widgets/widget_binder.h"

#include "app/editor.h"
#include "app/window_layout.h"
#include "app/widgets/control_widgets.h"
#include "app/widgets/grid_view.h"
#include "app/widgets/twips.h"

using namespace Qt::Literals::StringLiterals;

namespace velmora {

WidgetBinder::WidgetBinder(Editor& editor, QWidget* windowArea) {
    const QVector<ControlSpec>& layout = mainWindowLayout();
    for (const ControlSpec& spec : layout) {
        // create returns null when the editor has no control of that name or its kind has no
        // widget; such entries are never stored, so the second pass skips them too.
        QWidget* w = create(editor, spec.name);
        if (!w)
            continue;
        w->setObjectName(spec.name);
        widgets_.insert(spec.name, w);
    }
    // Containers first exist, then everything is put into its container at its place.
    for (const ControlSpec& spec : layout) {
        QWidget* w = widgets_.value(spec.name);
        if (!w)
            continue;
        // A parent name with no widget falls back to windowArea as well, so no widget is left
        // without a parent.
        QWidget* parent = spec.parent.isEmpty() ? windowArea : widgets_.value(spec.parent, windowArea);
        w->setParent(parent);
        // A null geometry means the control has no place in the window. It still gets its parent
        // and stays reachable by name, but is hidden.
        if (spec.geometry.isNull()) {
            w->hide();
            continue;
        }
        // Twips are divided by 15 and rounded: a left of 1440 twips becomes 96 pixels.
        const QRect g = geometryInTwips(spec) ? twipsToPx(spec.geometry) : spec.geometry;
        w->setGeometry(g);
        if (auto* p = qobject_cast<PictureWidget*>(w)) {
            p->refresh();
            p->setAutoFillBackground(true); // boxes in the window's light grey unless coloured
        }
        // Colours of the boxes that the layout gives; labels take theirs from the model.
        if (!qobject_cast<LabelWidget*>(w) && spec.back.isValid()) {
            // A box's colour is its own background only; what stands in it keeps its own.
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, spec.back);
            // Inputs and buttons also get Base and Button, the colours of their field and face,
            // which Window alone would not change.
            if (!qobject_cast<PictureWidget*>(w)) {
                pal.setColor(QPalette::Base, spec.back);
                pal.setColor(QPalette::Button, spec.back);
            }
            w->setPalette(pal);
            w->setAutoFillBackground(true);
        }
        // A tooltip the widget already has from its model is kept; the layout's text is only the
        // fallback.
        if (!spec.toolTip.isEmpty() && w->toolTip().isEmpty())
            w->setToolTip(spec.toolTip);
        w->show();
    }
}

QWidget* WidgetBinder::create(Editor& editor, const QString& name) {
    Control* c = editor.control(name);
    if (!c)
        return nullptr;
    switch (c->kind()) {
    case ControlKind::TextBox: {
        auto* w = new TextBoxWidget(*static_cast<TextBox*>(c));
        // The check means that taking focus for the control the editor already has does not call
        // setFocus again.
        QObject::connect(w, &TextBoxWidget::focusTaken, &editor, [&editor, name] {
            if (editor.focus() != name)
                editor.setFocus(name);
        });
        return w;
    }
    case ControlKind::ListBox: return new ListBoxWidget(*static_cast<ListBox*>(c));
    case ControlKind::ComboBox: return new ComboBoxWidget(*static_cast<ComboBox*>(c));
    case ControlKind::Label: {
        auto* w = new LabelWidget(*static_cast<Label*>(c));
        if (name == u"Line1"_s || name.startsWith(u"Line"_s))
            w->setMouseTracking(false);
        if (name.startsWith(u"Label8("_s) || name.startsWith(u"Label5("_s) || name.startsWith(u"Label2("_s) ||
            name == u"Label3"_s)
            w->setAlignment(Qt::AlignCenter);
        return w;
    }
    case ControlKind::Button: return new ButtonWidget(*static_cast<Button*>(c));
    case ControlKind::Grid: return new GridView(*static_cast<GridControl*>(c));
    case ControlKind::Picture: {
        // Only Picture1 and Picture2 get the twips flag, and only Picture2 becomes a drag surface.
        const bool twips = name == u"Picture1"_s || name == u"Picture2"_s;
        auto* w = new PictureWidget(*static_cast<Picture*>(c), twips);
        w->setDragSurface(name == u"Picture2"_s);
        return w;
    }
    case ControlKind::ProgressBar: return new ProgressWidget(*static_cast<ProgressBar*>(c));
    }
    // Reached for a kind the switch does not list; the constructor then skips that control.
    return nullptr;
}

// Null both for an unknown name and for a widget that is not a grid.
GridView* WidgetBinder::grid(const QString& name) const { return qobject_cast<GridView*>(widgets_.value(name)); }

void WidgetBinder::focus(const QString& name) const {
    if (QWidget* w = widgets_.value(name))
        w->setFocus(Qt::OtherFocusReason);
}

} // namespace velmora
