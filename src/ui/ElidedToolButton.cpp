#include "ui/ElidedToolButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace tarvik {

int ElidedToolButton::textRoom() const
{
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // What the style adds around the label and its icon.
    const int chrome = style()->sizeFromContents(QStyle::CT_ToolButton, &opt, QSize(0, 0), this).width();
    int room = width() - chrome;
    if (!opt.icon.isNull() && opt.toolButtonStyle == Qt::ToolButtonTextBesideIcon)
        room -= opt.iconSize.width() + 4;
    return qMax(0, room);
}

QString ElidedToolButton::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRoom());
}

QSize ElidedToolButton::sizeHint() const
{
    // QToolButton's own rule, with the line height of the window's font in
    // place of the measured caption: the caption takes whatever width it is
    // given, and measuring it would load its bold font before the window shows.
    ensurePolished();
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    int w = 0, h = 0;
    if (opt.toolButtonStyle != Qt::ToolButtonTextOnly) {
        w = opt.iconSize.width();
        h = opt.iconSize.height();
    }
    if (opt.toolButtonStyle != Qt::ToolButtonIconOnly) {
        const int line = QFontMetrics(parentWidget() ? parentWidget()->font() : font()).height();
        if (opt.toolButtonStyle == Qt::ToolButtonTextUnderIcon) {
            h += 4 + line;
        } else if (opt.toolButtonStyle == Qt::ToolButtonTextBesideIcon) {
            w += 4;
            h = qMax(h, line);
        } else {
            h = line;
        }
    }
    opt.rect.setSize(QSize(w, h));
    return style()->sizeFromContents(QStyle::CT_ToolButton, &opt, QSize(w, h), this);
}

QSize ElidedToolButton::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void ElidedToolButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    opt.text = shownText();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
}

} // namespace tarvik
