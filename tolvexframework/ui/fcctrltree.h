// FCCtrlTree: an outline of nodes with texts. The nodes live in the control object under one
// invisible root node; the outline asks for them whenever it draws. Failure rules as FCControl.
// Ownership: the tree owns every node (through its root).
#pragma once

#include "tolvexframework/ui/fccontrol.h"
#include "tolvexframework/ui/fctreenode.h"

class FCCtrlTree : public FCControl {
public:
    explicit FCCtrlTree(int controlId);
    const char* ClassName() override { return "FCCtrlTree"; }
    int _GetControlType() override { return 3; }

    /// A new node with a copy of text under parent (null: at the top level); the tree owns it.
    /// A container may have children. Call UpdateView() after adding nodes.
    FCTreeNode* AddNode(FCTreeNode* parent, bool container, FCString* text);
    /// Deletes every node, then updates the outline.
    void Clear();
    /// Number of top-level nodes.
    int GetCount() const { return _root.GetCount(); }
    /// Gives the loaded outline its column and connects it to this tree (reloading it when it was
    /// connected already).
    void UpdateView();
    /// Null when nothing is selected or not found.
    FCTreeNode* GetSelectedNode();
    /// Selects node, expanding its ancestors.
    void SetSelectedNode(FCTreeNode* node);
    void ExpandNode(FCTreeNode* node);
    void CloseAllContainers();
    /// Point size of the outline's text; 12 at first.
    int GetFontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size; }

    /// The invisible root whose children are the top-level nodes.
    FCTreeNode* GetRootNode() { return &_root; }

private:
    FCTreeNode _root;
    int _fontSize = 12;
};
