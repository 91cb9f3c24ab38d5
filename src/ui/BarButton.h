#pragma once
// A button of the menu's bar. The bar gives the buttons of its file a fixed
// size, and its first button the room the others leave: neither size
// depends on the caption, so such a button asks the layout for its size
// without measuring its caption (a layout bounds every hint by the minimum
// and maximum sizes, and the filling button's minimum width is zero, so the
// measure would change nothing): only painting shapes the caption.

#include <QPushButton>

namespace tarvik {

class BarButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // Of fixed size, or of fixed height with its width left to the bar.
    bool sizedByTheBar() const
    {
        return minimumHeight() == maximumHeight() && (minimumWidth() == maximumWidth() || minimumWidth() == 0);
    }
};

} // namespace tarvik
