/*
 * Presents a framework tree to an outline view without copying it: each index holds a node's
 * address, and rows and parents are worked out from the nodes on request. The tree's root is not
 * shown; it stands behind the invalid index, so its children are the top level. Until
 * SetupColumn() has run, the model reports no rows or columns. Attaching, setting up and reloading
 * each reset the whole model, which discards the indexes the view held.
 */
#include "tolvexframework/qt/fctreemodel.h"

#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/ui/fcctrltree.h"

_FCTreeModel::_FCTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void _FCTreeModel::AttachTree(FCCtrlTree* tree) {
    beginResetModel();
    _tree = tree;
    endResetModel();
}

void _FCTreeModel::SetupColumn(const QFont& font) {
    beginResetModel();
    _hasColumn = true;
    _font = font;
    endResetModel();
}

void _FCTreeModel::Reload() {
    // Nothing is altered in between, as node counts are read live; the reset makes the view ask
    // again and drop its expanded state and selection.
    beginResetModel();
    endResetModel();
}

FCTreeNode* _FCTreeModel::NodeOfIndex(const QModelIndex& index) {
    return index.isValid() ? static_cast<FCTreeNode*>(index.internalPointer()) : nullptr;
}

FCTreeNode* _FCTreeModel::NodeOrRoot(const QModelIndex& index) const {
    if (index.isValid()) {
        return NodeOfIndex(index);
    }
    return _tree ? _tree->GetRootNode() : nullptr;
}

/// The position of node among its parent's children; -1 when it is not among them.
static int RowOfNode(FCTreeNode* node) {
    // A null node and a node without a parent, such as a root, both end as -1.
    FCTreeNode* parent = node ? node->GetParentNode() : nullptr;
    if (!parent) {
        return -1;
    }
    for (int i = 0; i < parent->GetCount(); ++i) {
        if (parent->GetItemAt(i) == node) {
            return i;
        }
    }
    return -1;
}

QModelIndex _FCTreeModel::IndexOfNode(FCTreeNode* node) const {
    if (!_tree || !node || node == _tree->GetRootNode()) {
        return QModelIndex();
    }
    // Only nodes that hang below the attached tree's root have an index.
    FCTreeNode* up = node;
    // The climb stops at the attached root, or at null for a node that belongs elsewhere; null is
    // turned away below.
    while (up && up != _tree->GetRootNode()) {
        up = up->GetParentNode();
    }
    const int row = RowOfNode(node);
    if (!up || row < 0) {
        return QModelIndex();
    }
    // Row, column and address match what index() builds for this node, so the two indexes compare
    // equal.
    return createIndex(row, 0, node);
}

QModelIndex _FCTreeModel::index(int row, int column, const QModelIndex& parent) const {
    FCTreeNode* node = NodeOrRoot(parent);
    if (!node || column != 0 || !_hasColumn || row < 0 || row >= node->GetCount()) {
        return QModelIndex();
    }
    return createIndex(row, column, node->GetItemAt(row));
}

QModelIndex _FCTreeModel::parent(const QModelIndex& child) const {
    FCTreeNode* node = NodeOfIndex(child);
    FCTreeNode* up = node ? node->GetParentNode() : nullptr;
    // Children of the root are top-level items, whose parent must be the invalid index.
    if (!up || !_tree || up == _tree->GetRootNode()) {
        return QModelIndex();
    }
    // The row is the parent's place among its own siblings, not the child's: if up is the third
    // child of its parent, the row is 2. RowOfNode() searches the siblings one by one for this.
    return createIndex(RowOfNode(up), 0, up);
}

int _FCTreeModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only column 0 carries children.
    if (parent.column() > 0 || !_hasColumn) {
        return 0;
    }
    FCTreeNode* node = NodeOrRoot(parent);
    return node ? node->GetCount() : 0;
}

int _FCTreeModel::columnCount(const QModelIndex&) const {
    return _hasColumn ? 1 : 0;
}

bool _FCTreeModel::hasChildren(const QModelIndex& parent) const {
    // The invisible root always has children to offer; a node only when it holds some.
    if (!parent.isValid()) {
        return true;
    }
    FCTreeNode* node = NodeOfIndex(parent);
    return node && node->GetCount() > 0;
}

QVariant _FCTreeModel::data(const QModelIndex& index, int role) const {
    FCTreeNode* node = NodeOfIndex(index);
    if (!node) {
        return QVariant();
    }
    if (role == Qt::FontRole) {
        return _font;
    }
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    FCString text;
    node->GetText(&text);
    // The string is copied into the result before the local text goes away.
    return *static_cast<const QString*>(text.GetQString());
}

Qt::ItemFlags _FCTreeModel::flags(const QModelIndex& index) const {
    return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
}
