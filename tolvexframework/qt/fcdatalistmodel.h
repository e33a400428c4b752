// _FCDataListModel: the model of one table of a loaded window. It holds the table's columns (the
// check column "check" and the text columns "col1", "col2", ...) and answers rows and cells from
// the framework list attached to the table, which keeps the rows; the model keeps no row data.
// Every request converts the row's string afresh.
//
// Ownership: made by the platform controller for every table it wires, parented to the table. The
// attached list is not owned; a table keeps the list it was first attached to for its life.
//
// Reload() keeps the selection where the rows stay (rows are inserted or removed at the end to
// match the list's new count), as a table reloading its data does.
#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QString>
#include <QVector>

class FCCtrlDataList;

class _FCDataListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit _FCDataListModel(QObject* parent);

    /// The attached list; null until the list connects the table.
    FCCtrlDataList* List() const { return _list; }
    /// Attaches the list and reloads.
    void AttachList(FCCtrlDataList* list);

    /// The identifier of the column at that index; empty beyond the columns.
    QString ColumnIdentifier(int column) const;
    /// Appends a column; returns its index.
    int AppendColumn(const QString& identifier, const QString& title, const QFont& font, bool checkColumn);
    void SetColumnTitle(int column, const QString& title);
    /// Removes the last column; false when there is none.
    bool RemoveLastColumn();

    /// Matches the rows to the list's present count and redraws every cell.
    void Reload();
    /// Redraws the cell of the row in column 0.
    void ReloadCheckCell(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Column {
        QString identifier;
        QString title;
        QFont font;
        bool check;
    };

    /// The list's row count; 0 without a list.
    int ListCount() const;

    FCCtrlDataList* _list = nullptr;
    QVector<Column> _columns;
    /// The row count last reported to the view.
    int _rows = 0;
};
