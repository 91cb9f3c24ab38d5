#pragma once
// The data behind the two views of the entry list: the grid's names and types,
// computed from the entry list when a row is painted or read, and the check
// column's lines. The views ask only for the rows they show.

#include "lib/PathParts.h"
#include "ui/EntryList.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>

namespace tarvik {

// Height of a grid row and of a check line: the two views line up row by row.
constexpr int kEntryRowHeight = 18;

class EntryGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit EntryGridModel(const EntryList &entries, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Rebuilds every row from the entry list.
    void reset();
    // Removes one row without a rebuild.
    void removeGridRow(int row);
    QString name(int row) const;
    QString type(int row) const;

private:
    const EntryList &m_entries;
    // Rows of the last rebuild. Names and types are computed when a row is
    // painted or read, so a rebuild costs nothing per entry.
    int m_rows = 0;
};

class CheckListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QVector<CheckLine> lines;
    void resetLines();
    void insertLine(int i, const CheckLine &line);
    void removeLine(int i);

Q_SIGNALS:
    // The user toggled the box of a line.
    void toggled(int row);
};

} // namespace tarvik
