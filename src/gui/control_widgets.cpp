#include "gui/control_widgets.h"

#include "gui/twips.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QtMath>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTimer>
#include <QWheelEvent>

namespace velmora {

// ---- Label

LabelWidget::LabelWidget(Label& model, QWidget* parent) : QLabel(parent), model_(model) {
    setMouseTracking(true);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContentsMargins(2, 0, 2, 0);
    connect(&model_, &Control::changed, this, &LabelWidget::refresh);
    refresh();
}

void LabelWidget::refresh() {
    if (text() != model_.caption())
        setText(model_.caption());
    QPalette pal = palette();
    const QColor back = model_.backColor();
    setAutoFillBackground(back.isValid());
    if (back.isValid())
        pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, model_.foreColor().isValid() ? model_.foreColor() : QColor(Qt::black));
    setPalette(pal);
    setToolTip(model_.toolTip());
    setEnabled(model_.isEnabled());
    fitToText();
}

void LabelWidget::setLayoutSize(QSize size) {
    layoutSize_ = size;
    fitToText();
}

int LabelWidget::oneLineWidth() const {
    const QMargins m = contentsMargins();
    return qCeil(QFontMetricsF(font()).horizontalAdvance(text())) + m.left() + m.right() + 2 * margin() +
           2 * frameWidth();
}

bool LabelWidget::captionFits() const {
    if (text().isEmpty() || oneLineWidth() <= width()) return true;
    // Wrapped over several lines, every line within the label.
    return wordWrap() && height() >= 2 * fontMetrics().height() && heightForWidth(width()) <= height();
}

void LabelWidget::fitToText() {
    if (layoutSize_.isEmpty()) return;
    QSize want = layoutSize_;
    if (!text().isEmpty() && oneLineWidth() > want.width()) {
        const bool severalLines = want.height() >= 2 * fontMetrics().height();
        if (!severalLines)
            want.setWidth(oneLineWidth());
        else if (wordWrap() && heightForWidth(want.width()) > want.height())
            want.setHeight(heightForWidth(want.width()));
    }
    if (size() != want) resize(want);
}

void LabelWidget::setKeyboardActivation(bool on) {
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void LabelWidget::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    if (focusPolicy() != Qt::NoFocus && e->modifiers() == Qt::NoModifier &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        e->accept();
        model_.click();
        return;
    }
    QLabel::keyPressEvent(e);
}

void LabelWidget::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    if (!hasFocus()) return;
    // The label draws no focus of its own: a focus frame shows where Enter and Space act.
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(1, 1, -1, -1);
    option.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void LabelWidget::mouseMoveEvent(QMouseEvent* e) {
    model_.mouseMove();
    e->accept();
}

void LabelWidget::mousePressEvent(QMouseEvent* e) { e->accept(); }

void LabelWidget::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (releaseEndsDoubleClick_) {
        releaseEndsDoubleClick_ = false;
        return;
    }
    if (rect().contains(e->position().toPoint()))
        model_.click();
}

void LabelWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    releaseEndsDoubleClick_ = true;
    model_.dblClick();
}

// ---- Button

ButtonWidget::ButtonWidget(Button& model, QWidget* parent) : QPushButton(parent), model_(model) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, &model_, [this] { model_.click(); });
    connect(&model_, &Control::changed, this, &ButtonWidget::refresh);
    refresh();
}

void ButtonWidget::refresh() {
    setText(model_.caption());
    setToolTip(model_.toolTip());
    setEnabled(model_.isEnabled());
}

// ---- TextBox

TextBoxWidget::TextBoxWidget(TextBox& model, QWidget* parent) : QLineEdit(parent), model_(model) {
    // Typing writes the model at once; its change reaction runs on every actual change. The model
    // refuses a text longer than a cell takes and this view then shows the model's text again; Qt's
    // own cut at maxLength (32,767) is kept so a huge paste is never laid out, and whatever it cut
    // is still far beyond the model's limit, so it is refused whole, never stored cut.
    connect(this, &QLineEdit::textEdited, &model_, [this](const QString& t) {
        if (!applying_)
            model_.edit(t);
    });
    // Every change of the model raises changed (a text change before its textChanged).
    connect(&model_, &Control::changed, this, &TextBoxWidget::refresh);
    refresh();
}

void TextBoxWidget::refresh() {
    if (text() != model_.text()) {
        applying_ = true;
        const int pos = cursorPosition();
        setText(model_.text());
        setCursorPosition(qMin(pos, int(model_.text().size())));
        applying_ = false;
    }
    setToolTip(model_.toolTip());
    setEnabled(model_.isEnabled());
}

void TextBoxWidget::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    emit focusTaken();
}

// ---- ListBox

ListBoxWidget::ListBoxWidget(ListBox& model, QWidget* parent) : QListWidget(parent), model_(model) {
    setSelectionMode(model_.multiSelect() ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemSelectionChanged, this, &ListBoxWidget::takeSelection);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
        takeSelection();
        model_.click();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // A plain double-click leaves only that item selected, in a multi-select list too.
        model_.selectOnly(row(item));
        model_.dblClick();
    });
    connect(&model_, &Control::changed, this, &ListBoxWidget::refresh);
    refresh();
}

void ListBoxWidget::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentRow() >= 0) {
        e->accept();
        model_.setListIndex(currentRow());
        model_.keyActivate();
        return;
    }
    // The selection the keys leave reaches the model as one user event: Click when it changed.
    applying_ = true;
    QListWidget::keyPressEvent(e);
    applying_ = false;
    QVector<int> sel;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected()) sel.append(i);
    if (!model_.multiSelect() && sel.size() > 1) sel = {sel.first()};
    model_.keySelect(sel, currentRow());
}

void ListBoxWidget::wheelEvent(QWheelEvent* e) {
    if (!hasFocus()) {
        e->ignore();
        return;
    }
    QListWidget::wheelEvent(e);
}

void ListBoxWidget::takeSelection() {
    if (applying_) return;
    QVector<int> sel;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected()) sel.append(i);
    applying_ = true;
    if (model_.multiSelect())
        model_.setSelection(sel);
    else if (!sel.isEmpty())
        model_.selectOnly(sel.first());
    if (currentRow() >= 0)
        model_.setListIndex(currentRow());
    applying_ = false;
}

void ListBoxWidget::refresh() {
    if (applying_)
        return;
    applying_ = true;
    const QStringList& items = model_.items();
    // Items: append what is new, rebuild only when the existing ones changed.
    if (shown_ != items) {
        bool samePrefix = shown_.size() <= items.size();
        for (qsizetype i = 0; samePrefix && i < shown_.size(); ++i)
            samePrefix = shown_[i] == items[i];
        if (!samePrefix)
            clear();
        if (count() < items.size())
            addItems(items.mid(count()));
        shown_ = items;
    }
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected() != model_.isSelected(i))
            item(i)->setSelected(model_.isSelected(i));
    if (currentRow() != model_.listIndex())
        setCurrentRow(model_.listIndex(), QItemSelectionModel::NoUpdate);
    setToolTip(model_.toolTip());
    setEnabled(model_.isEnabled());
    applying_ = false;
}

// ---- ComboBox

ComboBoxWidget::ComboBoxWidget(ComboBox& model, QWidget* parent) : QComboBox(parent), model_(model) {
    // An editable box without the completer Qt would add: the typed text stays as typed, and
    // thousands of items do not feed a completion model on every fill.
    // (The combo box adds its own only to a line edit that has none; taking ours away again
    // disposes of it.)
    // One stand-in completer serves every box: each holds it only while its line edit is set.
    static QPointer<QCompleter> standIn;
    if (!standIn) standIn = new QCompleter(QCoreApplication::instance());
    auto* edit = new QLineEdit(this);
    edit->setCompleter(standIn);
    setLineEdit(edit);
    edit->setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    // The list it opens is made with the box, not when a reader first asks for the box's children.
    view();
    // The wheel does not take the focus: passing over a box must not make it change.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::activated, this, &ComboBoxWidget::activatedByQt);
    connect(lineEdit(), &QLineEdit::textEdited, &model_, [this](const QString& t) {
        if (!applying_)
            model_.setText(t);
    });
    // Every change of the model raises changed (a text change before its textChanged).
    connect(&model_, &Control::changed, this, &ComboBoxWidget::refresh);
    refresh();
}

void ComboBoxWidget::refresh() {
    applying_ = true;
    // The items are compared only after they changed: most changes are of the text alone.
    if (itemsRevision_ != model_.itemsRevision()) {
        itemsRevision_ = model_.itemsRevision();
        const QStringList& items = model_.items();
        if (shown_ != items) {
            QSignalBlocker block(this);
            clear();
            addItems(items);
            shown_ = items;
        }
    }
    // The item the list marks (where it opens, what a reader hears as chosen) is the one the box
    // shows, or none when the text is not among the items.
    if (itemText(currentIndex()) != model_.text() || currentIndex() < 0) {
        const int shown = findText(model_.text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (shown != currentIndex()) {
            QSignalBlocker block(this);
            setCurrentIndex(shown);
        }
    }
    if (currentText() != model_.text()) {
        QSignalBlocker block(this);
        setEditText(model_.text());
    }
    setToolTip(model_.toolTip());
    setEnabled(model_.isEnabled());
    applying_ = false;
}

void ComboBoxWidget::setReaderName(const QString& name) {
    setAccessibleName(name);
    lineEdit()->setAccessibleName(name);
    view()->setAccessibleName(name + QStringLiteral("の一覧"));
}

void ComboBoxWidget::showPopup() {
    model_.dropDown();
    QComboBox::showPopup();
    // Qt marks the first item when the text is none of them: the list then marks none.
    if (currentIndex() < 0 && view()->selectionModel()) {
        view()->selectionModel()->clearSelection();
        view()->selectionModel()->clearCurrentIndex();
    }
}

void ComboBoxWidget::hidePopup() {
    // The opened list closes first and reports its pick right after, within the same event.
    pickingFromList_ = true;
    QTimer::singleShot(0, this, [this] { pickingFromList_ = false; });
    QComboBox::hidePopup();
}

void ComboBoxWidget::activatedByQt(int i) {
    if (applying_) return;
    if (pickingFromList_) {
        pickingFromList_ = false;
        model_.choose(i);
        return;
    }
    // Qt also activates the item whose text was typed when Enter is pressed or the focus leaves.
    // Typed text stays text: no choice, and the box shows what the model holds.
    refresh();
}

void ComboBoxWidget::wheelEvent(QWheelEvent* e) {
    if (!hasFocus() || view()->isVisible()) {
        e->ignore();
        return;
    }
    e->accept();
    const int notch = e->angleDelta().y();
    if (notch != 0) model_.step(notch > 0 ? -1 : 1);
}

void ComboBoxWidget::keyPressEvent(QKeyEvent* e) {
    int delta = 0;
    if (!(e->modifiers() & Qt::AltModifier)) {
        switch (e->key()) {
        case Qt::Key_Up:
            delta = -1;
            break;
        case Qt::Key_Down:
            delta = 1;
            break;
        case Qt::Key_PageUp:
            delta = -qMax(1, maxVisibleItems());
            break;
        case Qt::Key_PageDown:
            delta = qMax(1, maxVisibleItems());
            break;
        default:
            break;
        }
    }
    if (delta == 0) {
        QComboBox::keyPressEvent(e);
        return;
    }
    e->accept();
    model_.step(delta);
}

// ---- ProgressBar

ProgressWidget::ProgressWidget(ProgressBar& model, QWidget* parent) : QProgressBar(parent), model_(model) {
    setTextVisible(false);
    connect(&model_, &Control::changed, this, &ProgressWidget::refresh);
    apply();
}

void ProgressWidget::refresh() {
    // A save makes hundreds of steps within one handler, and QProgressBar would repaint on each
    // visible one. The bar takes the model's latest state once, when the handler has returned
    // (or a dialog it opened runs the event loop), and draws it with the window's next paint.
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(this, &ProgressWidget::apply, Qt::QueuedConnection);
}

void ProgressWidget::apply() {
    pending_ = false;
    setRange(model_.minimum(), model_.maximum());
    setValue(model_.value());
}

// ---- Picture

PictureWidget::PictureWidget(Picture& model, bool twips, QWidget* parent)
    : QWidget(parent), model_(model), twips_(twips) {
    connect(&model_, &Control::changed, this, &PictureWidget::refresh);
}

void PictureWidget::refresh() {
    const LayoutScale scale(zoom_);
    const QPoint at = twips_ ? QPoint(scale.pxOfTwips(model_.left()), scale.pxOfTwips(model_.top()))
                             : QPoint(scale.px(model_.left()), scale.px(model_.top()));
    if (pos() != at) move(at);
}

void PictureWidget::setDragSurface(bool on) {
    dragSurface_ = on;
    // A click on the canvas, or on a label standing on it, gives it the keys for paging.
    setFocusPolicy(on ? Qt::ClickFocus : Qt::NoFocus);
}

void PictureWidget::setZoom(double f, QSize layoutSize) {
    zoom_ = f;
    const LayoutScale scale(f);
    resize(scale.px(layoutSize.width()), scale.px(layoutSize.height()));
    refresh();
}

double PictureWidget::layoutY(const QMouseEvent* e) const {
    return LayoutScale(zoom_).layoutPx(e->position().y());
}

void PictureWidget::mousePressEvent(QMouseEvent* e) {
    e->accept();
    if (!dragSurface_)
        return;
    dragging_ = true;
    model_.mouseDown(layoutY(e));
}

void PictureWidget::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    if (dragging_) model_.mouseMove(layoutY(e));
}

void PictureWidget::wheelEvent(QWheelEvent* e) {
    const int before = model_.top();
    if (dragSurface_ && e->angleDelta().y() != 0) model_.wheelTurn(e->angleDelta().y());
    e->setAccepted(model_.top() != before);
}

void PictureWidget::keyPressEvent(QKeyEvent* e) {
    const int before = model_.top();
    if (dragSurface_ && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown))
        model_.pageKey(e->key() == Qt::Key_PageDown ? 1 : -1);
    if (model_.top() != before)
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (!dragging_)
        return;
    dragging_ = false;
    model_.mouseUp();
}

} // namespace velmora
