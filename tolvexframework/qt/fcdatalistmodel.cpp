/*
 * Feeds a table view from a framework list: the column descriptions live here, while cell contents
 * are fetched from the list by row number each time data() is asked. _rows is the count the view
 * has been told, so it moves only inside Reload(), between the begin and end calls that announce
 * the change. A list that grows, shrinks or changes its texts therefore shows nothing new until
 * Reload() runs. Ticks travel the other way: setData() writes to the row, then tells the list.
 */
#include "tolvexframework/qt/fcdatalistmodel.h"

#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/ui/fcctrldatalist.h"
#include "tolvexframework/ui/fcdatalistrow.h"

_FCDataListModel::_FCDataListModel(QObject* parent) : QAbstractTableModel(parent) {}

void _FCDataListModel::AttachList(FCCtrlDataList* list) {
    _list = list;
    Reload();
}

QString _FCDataListModel::ColumnIdentifier(int column) const {
    if (column < 0 || column >= _columns.size()) {
        return QString();
    }
    return _columns[column].identifier;
}

int _FCDataListModel::AppendColumn(const QString& identifier, const QString& title, const QFont& font,
                                   bool checkColumn) {
    // The old size is the new column's index: with two columns present, the third gets 2. It must
    // be taken and announced before the push, because columnCount() reads _columns directly.
    const int index = static_cast<int>(_columns.size());
    beginInsertColumns(QModelIndex(), index, index);
    _columns.push_back(Column{identifier, title, font, checkColumn});
    endInsertColumns();
    return index;
}

void _FCDataListModel::SetColumnTitle(int column, const QString& title) {
    if (column < 0 || column >= _columns.size()) {
        return;
    }
    _columns[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

bool _FCDataListModel::RemoveLastColumn() {
    if (_columns.isEmpty()) {
        return false;
    }
    const int last = static_cast<int>(_columns.size()) - 1;
    beginRemoveColumns(QModelIndex(), last, last);
    _columns.removeLast();
    endRemoveColumns();
    return true;
}

int _FCDataListModel::ListCount() const {
    return _list ? _list->GetCount() : 0;
}

void _FCDataListModel::Reload() {
    const int count = ListCount();
    // Rows change only at the tail. Going from 3 to 5 announces rows 3 to 4 as inserted; going
    // from 5 to 2 announces rows 2 to 4 as removed. _rows is set between begin and end, since
    // rowCount() must give the old count before and the new one after.
    if (count > _rows) {
        beginInsertRows(QModelIndex(), _rows, count - 1);
        _rows = count;
        endInsertRows();
    } else if (count < _rows) {
        beginRemoveRows(QModelIndex(), count, _rows - 1);
        _rows = count;
        endRemoveRows();
    }
    // An unchanged count says nothing about the texts, so the remaining cells are all declared
    // changed. With no rows or no columns there is no last cell to name.
    if (_rows > 0 && !_columns.isEmpty()) {
        emit dataChanged(index(0, 0), index(_rows - 1, static_cast<int>(_columns.size()) - 1));
    }
}

void _FCDataListModel::ReloadCheckCell(int row) {
    // Checked against _rows, not the list's count: the view knows only the rows reported so far.
    if (row < 0 || row >= _rows || _columns.isEmpty()) {
        return;
    }
    const QModelIndex cell = index(row, 0);
    emit dataChanged(cell, cell, {Qt::CheckStateRole, Qt::DisplayRole});
}

int _FCDataListModel::rowCount(const QModelIndex& parent) const {
    // A table is flat, so a cell used as parent has no rows below it.
    return parent.isValid() ? 0 : _rows;
}

int _FCDataListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_columns.size());
}

QVariant _FCDataListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= _columns.size()) {
        return QVariant();
    }
    const Column& column = _columns[index.column()];
    // Answered before the list is consulted, so the font holds even while no list is attached.
    if (role == Qt::FontRole) {
        return column.font;
    }
    FCDataListRow* row = _list ? _list->GetItemAt(index.row()) : nullptr;
    // A check column has no text; a missing row shows as an unticked box.
    if (column.check) {
        if (role == Qt::CheckStateRole) {
            return (row && row->GetCheck()) ? Qt::Checked : Qt::Unchecked;
        }
        return QVariant();
    }
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    // "colN" shows the row's string N - 1; a row without it, and any other column, an empty cell.
    if (!row || !column.identifier.startsWith(QLatin1String("col"))) {
        return QString();
    }
    // For "col3", mid(3) leaves "3", and the row is asked for item 2.
    FCString number;
    number.SetCString(column.identifier.mid(3).toUtf8().constData());
    FCString* text = row->GetItemAt(number.GetInteger() - 1);
    if (!text) {
        return QString();
    }
    return *static_cast<const QString*>(text->GetQString());
}

bool _FCDataListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() >= _columns.size() ||
        !_columns[index.column()].check || !_list) {
        return false;
    }
    FCDataListRow* row = _list->GetItemAt(index.row());
    if (!row) {
        return false;
    }
    // Only the full Checked state ticks the row; a partial state counts as unticked.
    const bool checked = value.toInt() == Qt::Checked;
    // The row takes its new state first, so that the list's handler already finds it there.
    row->SetCheck(checked);
    _list->HandleCheckChange(index.row(), checked);
    // SetCheck redraws the cell only for a row connected to the list; redraw it in any case.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags _FCDataListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without this flag the view's standard delegate ignores clicks on the box and setData() is
    // not reached.
    if (index.column() < _columns.size() && _columns[index.column()].check) {
        result |= Qt::ItemIsUserCheckable;
    }
    return result;
}

QVariant _FCDataListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= _columns.size()) {
        return QVariant();
    }
    if (role == Qt::DisplayRole) {
        return _columns[section].title;
    }
    return QVariant();
}
