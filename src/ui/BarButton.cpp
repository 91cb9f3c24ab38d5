#include "ui/BarButton.h"

namespace tarvik {

QSize BarButton::sizeHint() const { return sizedByTheBar() ? minimumSize() : QPushButton::sizeHint(); }

QSize BarButton::minimumSizeHint() const { return sizedByTheBar() ? minimumSize() : QPushButton::minimumSizeHint(); }

} // namespace tarvik
