#pragma once
// A tool button whose caption never asks for more width than it is given:
// its text is cut short with an ellipsis when the button is narrow, and it
// asks the layout for no minimum width. Its height is that of a line of its
// parent's font, as every text of the window: a bold caption is never
// measured for its size, so its font is first loaded to paint it.

#include <QToolButton>

namespace tarvik {

class ElidedToolButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;

    // The caption as painted at the button's present width.
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int textRoom() const;
};

} // namespace tarvik
