#pragma once
// A button of the menu's bar. The bar gives the buttons of its file a fixed
// size; such a button asks the layout for that size without measuring its
// caption (a layout bounds every hint by the minimum and maximum sizes, so
// the measure would change nothing): only painting shapes the caption.

#include <QPushButton>

namespace tarvik {

class BarButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    bool fixedSize() const { return minimumSize() == maximumSize(); }
};

} // namespace tarvik
