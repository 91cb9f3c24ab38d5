#pragma once
// The grid of names and types (ValueListEditor1): the name column reads as a
// fixed header column, the type column carries the pointer. It paints only
// the rows in view and asks the model only for those.

#include "ui/EntryRows.h"

namespace tarvik {

class TValueListEditor : public EntryRowsView {
    Q_OBJECT
public:
    explicit TValueListEditor(const EntryList &entries, QWidget *parent = nullptr);
    // Over a model of the caller's, which stays the caller's.
    explicit TValueListEditor(EntryGridModel *model, QWidget *parent = nullptr);
    EntryGridModel *gridModel() const { return m_model; }
    QAbstractItemModel *model() const { return m_model; }
    // The pointed row (the current row), 0 when there is none.
    int Row() const { return m_row; }
    // Points a row and scrolls the least that shows it.
    void setRow(int row);
    int RowCount() const { return m_model->rowCount(); }
    QModelIndex currentIndex() const { return m_model->index(m_row, 1); }
    QModelIndex indexAt(const QPoint &pos) const;
    QRect visualRect(const QModelIndex &index) const;
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

    int accessibleCurrentRow() const override { return m_row; }
    // A row reads as its name, the type as its description.
    QString accessibleText(int row, QAccessible::Text t) const override;

Q_SIGNALS:
    // A left click on a cell, or a move of the pointer by keys or wheel.
    void pointed();
    void doubleClickedRow();

protected:
    int scrolledRows() const override { return RowCount(); }
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void watchModel();
    // Points a row without scrolling; the pointed look spans both columns.
    void pointRow(int row);
    int columnLeft(int column) const { return column == 0 ? 0 : m_widths[0]; }

    EntryGridModel *m_model;
    int m_row = 0;
    // The type column starts where the name column ends; both keep their
    // width when the view is narrower, and nothing slides sideways.
    int m_widths[2] = {100, 100};
};

} // namespace tarvik
