#include "gui/accessibility.h"

#include "gui/control_widgets.h"
#include "gui/grid_accessible.h"
#include "gui/grid_view.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace velmora {

namespace {

// A grid: its views (and so its cells) are made when a reader first asks for its children.
class GridAccessible : public QAccessibleWidget {
  public:
    explicit GridAccessible(GridView* grid) : QAccessibleWidget(grid, QAccessible::Grouping) {}
    int childCount() const override {
        built();
        return QAccessibleWidget::childCount();
    }
    QAccessibleInterface* child(int index) const override {
        built();
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        built();
        return QAccessibleWidget::indexOfChild(child);
    }

  private:
    // widget() is the grid itself, not a constant one: its views are made before the answer.
    void built() const { static_cast<GridView*>(widget())->ensureViews(); }
};

// A combo box named by its label, never by its value (Qt's own falls back to the current text);
// its value is what it shows, which reaches AT-SPI as the text of its entry child (Qt 6.4's
// AT-SPI value is a number only) and as the list's marked item; its children the list it opens
// (made with the box) and the text it is typed into; it opens with its default action.
class ComboAccessible : public QAccessibleWidget {
  public:
    explicit ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {
        addControllingSignal(QLatin1String("activated(int)"));
    }
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: return QAccessibleWidget::text(t); // its name or its buddy label's
        case QAccessible::Value: return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
        default: return QAccessibleWidget::text(t);
        }
    }
    // Whether its list is open, as a reader says of a combo box.
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        st.expandable = true;
        st.expanded = combo()->view() && combo()->view()->isVisible();
        st.collapsed = !st.expanded;
        return st;
    }
    int childCount() const override { return combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable()) return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->object() == combo()->view()) return 0;
        if (combo()->isEditable() && child->object() == combo()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        if (combo()->isEditable() && combo()->lineEdit()->hasFocus()) return child(1);
        return nullptr;
    }
    // Opening, and the widget's own (the focus, which is how AT-SPI moves the keys to it).
    QStringList actionNames() const override {
        return QStringList{QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()} +
               QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == QAccessibleActionInterface::showMenuAction() || name == QAccessibleActionInterface::pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }
};

// A label: its caption as its name; one that takes Enter (a panel's title, a caption that switches
// panels) is a button to a reader, pressed by its default action as by Enter. The role follows
// the label as it is now (a reader may have asked before the label was made one that takes keys).
class ClickableLabelAccessible : public QAccessibleWidget {
  public:
    explicit ClickableLabelAccessible(LabelWidget* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    bool takesKeys() const { return label()->focusPolicy() != Qt::NoFocus; }
    QAccessible::Role role() const override { return takesKeys() ? QAccessible::Button : QAccessible::StaticText; }
    LabelWidget* label() const { return static_cast<LabelWidget*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            if (!label()->accessibleName().isEmpty()) return label()->accessibleName();
            return label()->text().remove(u'&');
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        if (!takesKeys()) return {};
        return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()};
    }
    void doAction(const QString& name) override {
        if (name == QAccessibleActionInterface::pressAction() && takesKeys())
            label()->model().click();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* grid = qobject_cast<GridView*>(object)) return new GridAccessible(grid);
    if (auto* view = qobject_cast<GridTableView*>(object)) return makeGridTableAccessible(view);
    if (auto* label = qobject_cast<LabelWidget*>(object)) return new ClickableLabelAccessible(label);
    if (auto* combo = qobject_cast<ComboBoxWidget*>(object)) return new ComboAccessible(combo);
    return nullptr;
}

} // namespace

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velmora
