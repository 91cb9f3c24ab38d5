#include "ui/BarButton.h"

namespace tarvik {

QSize BarButton::sizeHint() const { return fixedSize() ? minimumSize() : QPushButton::sizeHint(); }

QSize BarButton::minimumSizeHint() const { return fixedSize() ? minimumSize() : QPushButton::minimumSizeHint(); }

} // namespace tarvik
