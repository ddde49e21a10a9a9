#pragma once

#include "editor/state/controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

// One widget class per control kind. Each shows what its model holds (it listens to the
// model's changed()) and forwards what the user does to the model; none decides anything.
namespace velmora {

class LabelWidget : public QLabel {
    Q_OBJECT
public:
    explicit LabelWidget(Label& model, QWidget* parent = nullptr);
    Label& model() const { return model_; }
    void refresh();
    // The size the layout gives (at the zoom). The label grows beyond it only as far as its
    // caption needs: a one-line label widens to the caption's width, a taller one that cannot
    // hold its wrapped caption grows downwards. A caption is never cut.
    void setLayoutSize(QSize size);
    // Whether the caption fits the label's present size in its font.
    bool captionFits() const;
    // A label that switches panels or boxes: reachable with Tab, Enter or Space clicks it.
    void setKeyboardActivation(bool on);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    void fitToText();
    int oneLineWidth() const;

    Label& model_;
    bool releaseEndsDoubleClick_ = false;
    QSize layoutSize_;
};

class ButtonWidget : public QPushButton {
    Q_OBJECT
public:
    explicit ButtonWidget(Button& model, QWidget* parent = nullptr);
    void refresh();

private:
    Button& model_;
};

class TextBoxWidget : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBoxWidget(TextBox& model, QWidget* parent = nullptr);
    void refresh();

signals:
    void focusTaken();

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    TextBox& model_;
    bool applying_ = false;
};

class ListBoxWidget : public QListWidget {
    Q_OBJECT
public:
    explicit ListBoxWidget(ListBox& model, QWidget* parent = nullptr);
    void refresh();

protected:
    // Arrow keys raise Click when they change the selection; Enter is a double-click.
    void keyPressEvent(QKeyEvent* e) override;
    // Without the keyboard focus the wheel goes on to the canvas.
    void wheelEvent(QWheelEvent* e) override;

private:
    void takeSelection();
    ListBox& model_;
    bool applying_ = false;
    // The items as last shown: compared with the model's at once, without reading them back from
    // the list's items one QVariant at a time.
    QStringList shown_;
};

class ComboBoxWidget : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBoxWidget(ComboBox& model, QWidget* parent = nullptr);
    void refresh();
    // What a reader calls the box: the box and the text it is typed into by the name, the list it
    // opens by the name and "の一覧".
    void setReaderName(const QString& name);
    // Opening the list raises DropDown first, so that its handler can fill the list.
    void showPopup() override;
    void hidePopup() override;

protected:
    // Without the keyboard focus the wheel goes on to the canvas; with it, a notch steps the
    // choice as the arrow keys do.
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void activatedByQt(int i);
    ComboBox& model_;
    bool applying_ = false;
    // Set while the opened list is closing with a pick: only then is an activation a choice.
    bool pickingFromList_ = false;
    // The model's items revision the items were last compared at (none yet), and the items as
    // last shown.
    quint64 itemsRevision_ = ~quint64(0);
    QStringList shown_;
};

class ProgressWidget : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressWidget(ProgressBar& model, QWidget* parent = nullptr);
    void refresh();

private:
    void apply();
    ProgressBar& model_;
    bool pending_ = false;
};

// A picture box: the canvas, the viewport, an entry box or a sliding panel. It stands where
// its model's left and top say (twipsToPx for twips) and keeps mouse presses on itself, so
// that only a press on the bare canvas starts a drag.
class PictureWidget : public QWidget {
    Q_OBJECT
public:
    PictureWidget(Picture& model, bool twips, QWidget* parent = nullptr);
    Picture& model() const { return model_; }
    void refresh();
    // The bare canvas forwards presses, moves and releases to its model and shows the
    // crosshair while dragging; the other boxes only keep the pointer's presses to themselves.
    void setDragSurface(bool on);
    // Places and sizes the picture at a zoom factor; layoutSize is its size at 100 %.
    void setZoom(double f, QSize layoutSize);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // The canvas scrolls with the wheel, also for wheel events that the controls standing on it
    // passed on, and with Page Up and Page Down; an event that moved nothing goes on to the
    // window, so that its scroll area can move instead.
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    // The pointer's height in the picture's own (layout) pixels.
    double layoutY(const QMouseEvent* e) const;

    Picture& model_;
    bool twips_;
    double zoom_ = 1.0;
    bool dragSurface_ = false;
    bool dragging_ = false;
};

} // namespace velmora
