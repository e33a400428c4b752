// FCTreeNode: one node of a tree control: a text, a container mark, and child nodes in order. A node
// owns its children and deletes them with itself; its parent is not owned. Nodes are made by
// FCCtrlTree::AddNode, which keeps the node in its parent.
#pragma once

#include "tolvexframework/core/fccollection.h"
#include "tolvexframework/core/fcstring.h"

class FCTreeNode : public __FCBase {
public:
    /// A node without text or children; parent null for a root.
    FCTreeNode(FCTreeNode* parent, bool container, FCString* text);
    ~FCTreeNode() override = default;
    FCTreeNode(const FCTreeNode&) = delete;
    FCTreeNode& operator=(const FCTreeNode&) = delete;
    const char* ClassName() override { return "FCTreeNode"; }

    /// Copies the node's text into text (null: nothing).
    void GetText(FCString* text) const;
    void SetText(FCString* text) { _text.SetString(text); }
    /// The node's own text, for the outline's data source.
    FCString* _GetTextPtr() { return &_text; }
    /// Whether the node may hold children (shown expandable).
    bool IsContainer() const { return _container; }
    FCTreeNode* GetParentNode() const { return _parent; }
    int GetCount() const { return _children.GetCount(); }
    bool HasChildren() const { return _children.GetCount() > 0; }
    /// Null when out of range.
    FCTreeNode* GetItemAt(int index) const;
    /// The position among the parent's children; 0 for a root.
    int GetIndexInParent() const;

    /// Takes child as the last child (the node owns it from now on); returns it.
    FCTreeNode* _AddChild(FCTreeNode* child);
    /// Deletes every child.
    void _ClearChildren() { _children.ClearAll(); }

private:
    FCTreeNode* _parent;
    bool _container;
    FCString _text;
    __FCCollection _children;
};
