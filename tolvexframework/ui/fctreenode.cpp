/*
 * Keeps a tree's nodes in order, with ownership running down through _children and _parent as a
 * plain back pointer.
 */
#include "tolvexframework/ui/fctreenode.h"

FCTreeNode::FCTreeNode(FCTreeNode* parent, bool container, FCString* text)
    : _parent(parent), _container(container) {
    _text.SetString(text);
}

void FCTreeNode::GetText(FCString* text) const {
    if (text != nullptr) {
        text->SetString(const_cast<FCString*>(&_text));
    }
}

FCTreeNode* FCTreeNode::GetItemAt(int index) const {
    return static_cast<FCTreeNode*>(_children.GetItemAt(index));
}

int FCTreeNode::GetIndexInParent() const {
    if (_parent == nullptr) {
        return 0;
    }
    return _parent->_children.GetIndexOf(const_cast<FCTreeNode*>(this));
}

// Does not touch child's _parent, so the child must be constructed with this node as parent for
// GetIndexInParent to find it.
FCTreeNode* FCTreeNode::_AddChild(FCTreeNode* child) {
    _children.Add(child);
    return child;
}
