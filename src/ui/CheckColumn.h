#pragma once
// The column of check boxes beside the grid (JvCheckListBox1): one box per
// line, a click anywhere on the line toggles it. It paints only the lines in
// view and asks the model only for those.

#include "ui/EntryRows.h"

namespace tarvik {

class TJvCheckListBox : public EntryRowsView {
    Q_OBJECT
public:
    explicit TJvCheckListBox(QWidget *parent = nullptr);
    // Over a model of the caller's, which stays the caller's.
    explicit TJvCheckListBox(CheckListModel *model, QWidget *parent = nullptr);

    TextEncoding encoding = TextEncoding::Ansi;

    int Count() const { return int(m_model->lines.size()); }
    QString Text(int i) const { return m_model->lines[i].text; }
    bool Checked(int i) const { return m_model->lines[i].checked; }
    void setText(int i, const QString &text);
    void setChecked(int i, bool on);
    // Ticks each of the first `count` lines whose text is "-1" and clears the
    // others among them, in one update.
    void checkFromTexts(int count);
    QStringList Texts() const;
    // Replaces every line, unchecked, with these texts.
    void setTexts(const QStringList &texts);
    void Add(const QString &text);
    void Insert(int i, const QString &text);
    void Delete(int i);
    void Clear();
    // Reorders the lines: new line i is the old line order[i]; lines past the
    // end of order stay where they are.
    void reorder(const QVector<int> &order);
    QAbstractItemModel *model() const { return m_model; }

    // The line Space toggles, invalid until a line is clicked or reached by keys.
    QModelIndex currentIndex() const { return m_current < 0 ? QModelIndex() : m_model->index(m_current); }
    QModelIndex indexAt(const QPoint &pos) const;
    QRect visualRect(const QModelIndex &index) const;

    int accessibleCurrentRow() const override { return m_current; }
    void accessibleCheckState(int row, QAccessible::State &state) const override;

Q_SIGNALS:
    void ClickCheck(int row);

protected:
    int scrolledRows() const override { return Count(); }
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void watchModel();
    int lineAt(const QPoint &pos) const;
    void toggle(int line);
    // A new current line comes into view; a press makes its line current
    // where it stands.
    void setCurrentLine(int line, bool show);

    CheckListModel *m_model;
    int m_current = -1;
    // The line under the last press: a release toggles only the line pressed.
    int m_pressed = -1;
};

// Number of checked lines, lines past the last entry included.
int CountJvChecked(const TJvCheckListBox &list);

} // namespace tarvik
