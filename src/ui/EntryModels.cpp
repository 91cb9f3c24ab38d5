#include "ui/EntryModels.h"

namespace tarvik {

EntryGridModel::EntryGridModel(const EntryList &entries, QObject *parent)
    : QAbstractTableModel(parent), m_entries(entries)
{
    reset();
}

int EntryGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : qMax(1, m_rows);
}

int EntryGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }

QVariant EntryGridModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    return index.column() == 0 ? name(index.row()) : type(index.row());
}

Qt::ItemFlags EntryGridModel::flags(const QModelIndex &index) const
{
    if (index.column() == 0)
        return Qt::ItemIsEnabled; // the name column behaves as a fixed header column
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void EntryGridModel::reset()
{
    beginResetModel();
    m_rows = m_entries.Count();
    endResetModel();
}

void EntryGridModel::removeGridRow(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    if (m_rows == 1) {
        // The grid always shows one row: the last one becomes empty.
        m_rows = 0;
        Q_EMIT dataChanged(index(0, 0), index(0, 1));
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    --m_rows;
    endRemoveRows();
}

QString EntryGridModel::name(int row) const
{
    return row >= 0 && row < m_rows && row < m_entries.Count() ? ExtractNAME(m_entries.Items[row]) : QString();
}

QString EntryGridModel::type(int row) const
{
    return row >= 0 && row < m_rows && row < m_entries.Count() ? ExtractTYPE(m_entries.Items[row]) : QString();
}

int CheckListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(lines.size()); }

QVariant CheckListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= lines.size())
        return QVariant();
    if (role == Qt::CheckStateRole)
        return lines[index.row()].checked ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

bool CheckListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= lines.size())
        return false;
    lines[index.row()].checked = value.toInt() == Qt::Checked;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    Q_EMIT toggled(index.row());
    return true;
}

Qt::ItemFlags CheckListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

void CheckListModel::resetLines()
{
    beginResetModel();
    endResetModel();
}

void CheckListModel::insertLine(int i, const CheckLine &line)
{
    beginInsertRows(QModelIndex(), i, i);
    lines.insert(i, line);
    endInsertRows();
}

void CheckListModel::removeLine(int i)
{
    beginRemoveRows(QModelIndex(), i, i);
    lines.removeAt(i);
    endRemoveRows();
}

} // namespace tarvik
