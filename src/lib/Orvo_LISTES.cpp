#include "lib/Orvo_LISTES.h"

#include "lib/TextRules.h"

#include <QAbstractItemModel>
#include <QString>
#include <algorithm>
#include <numeric>

namespace tarvik {

namespace {
QString typeOf(const QAbstractItemModel &grid, int row)
{
    return grid.index(row, 1).data(Qt::DisplayRole).toString();
}
} // namespace

int ValueSort(const QAbstractItemModel &grid, int index1, int index2)
{
    return collate(typeOf(grid, index1), typeOf(grid, index2));
}

QVector<int> ValueListEditor_SortByValue(const QAbstractItemModel &grid, int rows)
{
    rows = qBound(0, rows, grid.rowCount());
    QVector<QString> types(rows);
    for (int i = 0; i < rows; ++i)
        types[i] = typeOf(grid, i);
    QVector<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    // Stable: entries of one type keep the order the user gave them.
    std::stable_sort(order.begin(), order.end(),
                     [&types](int a, int b) { return collate(types[a], types[b]) < 0; });
    return order;
}

} // namespace tarvik
