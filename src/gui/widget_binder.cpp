#include "gui/widget_binder.h"

#include "editor/access/keyboard_access.h"
#include "editor/editing/table_editing.h"
#include "editor/editor.h"
#include "editor/state/window_layout.h"
#include "gui/control_widgets.h"
#include "gui/grid_view.h"
#include "gui/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
// The control's section on the canvas: the ancestor that stands on the canvas itself; nullptr
// for controls outside the canvas.
const ControlSpec* canvasAncestor(const ControlSpec& spec, const QHash<QString, const ControlSpec*>& byName) {
    const ControlSpec* s = &spec;
    while (s && !s->parent.isEmpty()) {
        if (s->parent == u"Picture2"_s)
            return s;
        s = byName.value(s->parent);
    }
    return nullptr;
}

int topInPixels(const ControlSpec& spec) {
    return geometryInTwips(spec) ? twipsToPx(spec.geometry.top()) : spec.geometry.top();
}
} // namespace

WidgetBinder::WidgetBinder(Editor& editor, QWidget* windowArea) : editor_(editor), area_(windowArea) {
    const QVector<ControlSpec>& layout = mainWindowLayout();
    QHash<QString, const ControlSpec*> byName;
    for (const ControlSpec& spec : layout)
        byName.insert(spec.name, &spec);
    // What the viewport shows of the canvas at start-up is built now, the rest after the first paint.
    const ControlSpec* viewport = byName.value(u"Picture1"_s);
    const int visibleBottom = viewport ? twipsToPx(viewport->geometry.height()) : 0;
    const int canvasTop = editor.picture(u"Picture2"_s).top();
    QVector<const ControlSpec*> now;
    for (const ControlSpec& spec : layout) {
        const ControlSpec* section = canvasAncestor(spec, byName);
        if (section && !section->geometry.isNull() && twipsToPx(canvasTop) + topInPixels(*section) >= visibleBottom)
            pending_.append(&spec);
        else
            now.append(&spec);
    }
    build(now);
}

void WidgetBinder::finish() {
    if (pending_.isEmpty())
        return;
    const QVector<const ControlSpec*> rest = std::exchange(pending_, {});
    build(rest);
}

QWidget* WidgetBinder::focusTarget(const QString& name) {
    QWidget* w = widget(name);
    if (auto* g = qobject_cast<GridView*>(w)) return g->scrollView();
    return w;
}

const QList<QWidget*>& WidgetBinder::focusChain() {
    if (focusChain_.isEmpty()) {
        // The window walks this list itself: Qt's own chain follows the order of creation. A grid
        // is listed as itself, so that its views are made only when the focus reaches it.
        for (const QString& name : focusOrder(mainWindowLayout()))
            if (QWidget* w = widget(name))
                focusChain_.append(w);
    }
    return focusChain_;
}

void WidgetBinder::build(const QVector<const ControlSpec*>& specs) {
    static const QHash<QString, QString> names = accessibleNames(mainWindowLayout());
    for (const ControlSpec* spec : specs) {
        QWidget* w = create(spec->name);
        if (!w)
            continue;
        w->setObjectName(spec->name);
        widgets_.insert(spec->name, w);
        // What a screen reader says for the box: the caption that names it, or its table's name.
        const QString name = names.value(spec->name);
        if (name.isEmpty()) continue;
        if (auto* combo = qobject_cast<ComboBoxWidget*>(w))
            combo->setReaderName(name);
        else
            w->setAccessibleName(name); // a grid gives it to its views when it makes them
    }
    // Containers first exist, then everything is put into its container at its place.
    for (const ControlSpec* specPtr : specs) {
        const ControlSpec& spec = *specPtr;
        QWidget* w = widgets_.value(spec.name);
        if (!w)
            continue;
        QWidget* parent = spec.parent.isEmpty() ? area_ : widgets_.value(spec.parent, area_);
        w->setParent(parent);
        if (spec.geometry.isNull()) {
            w->hide();
            continue;
        }
        const QRect g = geometryInTwips(spec) ? twipsToPx(spec.geometry) : spec.geometry;
        layoutRects_.insert(w, g);
        place(w);
        if (auto* p = qobject_cast<PictureWidget*>(w))
            p->setAutoFillBackground(true); // boxes in the window's light grey unless coloured
        // Colours of the boxes that the layout gives; labels take theirs from the model.
        if (!qobject_cast<LabelWidget*>(w) && spec.back.isValid()) {
            // A box's colour is its own background only; what stands in it keeps its own.
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, spec.back);
            if (!qobject_cast<PictureWidget*>(w)) {
                pal.setColor(QPalette::Base, spec.back);
                pal.setColor(QPalette::Button, spec.back);
            }
            w->setPalette(pal);
            w->setAutoFillBackground(true);
        }
        if (!spec.toolTip.isEmpty() && w->toolTip().isEmpty())
            w->setToolTip(spec.toolTip);
        w->show();
    }
}

QWidget* WidgetBinder::create(const QString& name) {
    Editor& editor = editor_;
    Control* c = editor.control(name);
    if (!c)
        return nullptr;
    switch (c->kind()) {
    case ControlKind::TextBox: {
        auto* w = new TextBoxWidget(*static_cast<TextBox*>(c));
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
        w->setKeyboardActivation(isKeyboardLabel(name));
        return w;
    }
    case ControlKind::Button: return new ButtonWidget(*static_cast<Button*>(c));
    case ControlKind::Grid: {
        auto* g = new GridView(*static_cast<GridControl*>(c));
        g->setEditing(&editor_.editing());
        return g;
    }
    case ControlKind::Picture: {
        const bool twips = name == u"Picture1"_s || name == u"Picture2"_s;
        auto* w = new PictureWidget(*static_cast<Picture*>(c), twips);
        w->setDragSurface(name == u"Picture2"_s);
        // The canvas takes the keys for paging when clicked: a reader names it too.
        if (name == u"Picture2"_s) w->setAccessibleName(u"設定画面"_s);
        return w;
    }
    case ControlKind::ProgressBar: return new ProgressWidget(*static_cast<ProgressBar*>(c));
    }
    return nullptr;
}

void WidgetBinder::place(QWidget* w) {
    const QRect b = layoutRects_.value(w);
    if (auto* p = qobject_cast<PictureWidget*>(w)) {
        // Pictures stand where their model says; only their size comes from here.
        p->setZoom(zoom_, b.size());
        return;
    }
    QRect r = LayoutScale(zoom_).px(b);
    if (auto* g = qobject_cast<GridView*>(w)) {
        g->setZoom(zoom_);
        r.setWidth(g->widthToShowAllColumns(r.width()));
    }
    w->setGeometry(r);
    // The dashed rules ("Line…") are drawing, not captions: they keep the layout's size and are
    // cut where it ends.
    if (auto* l = qobject_cast<LabelWidget*>(w); l && !w->objectName().startsWith(u"Line"_s))
        l->setLayoutSize(r.size());
}

void WidgetBinder::setZoom(double f) {
    if (f == zoom_) return;
    zoom_ = f;
    // The font first: the grids and labels measure their texts in it.
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * f);
    else
        font.setPixelSize(qRound(font.pixelSize() * f));
    area_->setFont(font);
    for (auto it = layoutRects_.cbegin(); it != layoutRects_.cend(); ++it)
        place(it.key());
}

QSize WidgetBinder::extent() const {
    QRect all;
    for (auto it = layoutRects_.cbegin(); it != layoutRects_.cend(); ++it)
        // The rules across the window ("Line…") run to any width; they need no room.
        if (it.key()->parentWidget() == area_ && !it.key()->objectName().startsWith(u"Line"_s))
            all |= it.key()->geometry();
    const int margin = LayoutScale(zoom_).px(twipsToPx(120));
    return {all.right() + 1 + margin, all.bottom() + 1 + margin};
}

GridView* WidgetBinder::grid(const QString& name) {
    return qobject_cast<GridView*>(widget(name));
}

void WidgetBinder::focus(const QString& name) {
    // A grid takes the keys in its view, where its current cell is.
    if (QWidget* w = focusTarget(name))
        w->setFocus(Qt::OtherFocusReason);
}

} // namespace velmora
