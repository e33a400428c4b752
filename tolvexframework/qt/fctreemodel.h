// _FCTreeModel: the model of one outline of a loaded window. Its single column "treecolumn" shows
// the node texts of the framework tree attached to the outline; each index carries its node's
// address, so the node is the outline's item.
//
// Ownership: made by the platform controller for every outline it wires, parented to the outline.
// The attached tree and its nodes are not owned; the model keeps nothing of them but addresses
// for as long as a request lasts.
#pragma once

#include <QAbstractItemModel>
#include <QFont>

class FCCtrlTree;
class FCTreeNode;

class _FCTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit _FCTreeModel(QObject* parent);

    FCCtrlTree* Tree() const { return _tree; }
    /// Attaches the tree (again) and reloads everything.
    void AttachTree(FCCtrlTree* tree);
    /// Gives the outline its one column "treecolumn" in that font.
    void SetupColumn(const QFont& font);
    bool HasColumn() const { return _hasColumn; }
    /// Reloads every node.
    void Reload();

    /// The index of a node of the attached tree; invalid for null, the root or a foreign node.
    QModelIndex IndexOfNode(FCTreeNode* node) const;
    static FCTreeNode* NodeOfIndex(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    /// The node for a parent index: the tree's root for the invalid index.
    FCTreeNode* NodeOrRoot(const QModelIndex& index) const;

    FCCtrlTree* _tree = nullptr;
    bool _hasColumn = false;
    QFont _font;
};
