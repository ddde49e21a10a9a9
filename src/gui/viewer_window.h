#pragma once

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVector>
#include <QWidget>

namespace velmora {

class Viewer;

// The Viewer window over the Viewer model: the display Picture6 that shows each composed frame,
// the layer and station-type buttons Command1(0) to Command1(18) and the label Label1.
// It shows and hides itself when the model asks, and forwards its buttons and its closing.
class ViewerWindow : public QWidget {
    Q_OBJECT
public:
    ViewerWindow(Viewer& viewer, QWidget* owner);

    QLabel* display() const { return display_; }
    QPushButton* button(int index) const { return buttons_.value(index); }
    // Size and place on the screen that holds the main window, in twips from that screen's
    // top-left corner: width, height, top and left in this order.
    void setGeometryTwips(int left, int top, int width, int height);
    // Closed by the program (the end of the run): no close request reaches the model.
    void closeQuietly();
    // The size that shows every button and label of the window.
    QSize contentSize() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void showFrame(const QImage& frame);
    // Takes the place asked for last on the main window's screen.
    void applyPlace();
    // Places the picture (whole screen pixels at the screen's scale) and the buttons under it.
    void layOut();

    Viewer& viewer_;
    QWidget* content_ = nullptr;
    QLabel* display_;
    QLabel* typeLabel_ = nullptr;
    int buttonWidth_ = 0;
    int typeWidth_ = 0;
    double layoutRatio_ = 0;
    QVector<QPushButton*> buttons_;
    bool closingQuietly_ = false;
    QRect placeTwips_;
};

} // namespace velmora
