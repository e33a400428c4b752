/*
 * Keeps the nodes in the control under _root and has the window controller show them in the
 * outline. AddNode changes the nodes alone, so a tree can be built before a controller exists;
 * UpdateView then brings it on screen.
 */
#include "tolvexframework/ui/fcctrltree.h"

#include "tolvexframework/qt/fcwindowcontrollerqt.h"

FCCtrlTree::FCCtrlTree(int controlId) : FCControl(controlId), _root(nullptr, true, nullptr) {}

FCTreeNode* FCCtrlTree::AddNode(FCTreeNode* parent, bool container, FCString* text) {
    // A null parent means the root, so top-level nodes are ordinary children of _root.
    FCTreeNode* into = parent != nullptr ? parent : &_root;
    return into->_AddChild(new FCTreeNode(into, container, text));
}

void FCCtrlTree::Clear() {
    // Node pointers handed out earlier are invalid after this, except the root's.
    _root._ClearChildren();
    if (auto* controller = _GetController()) {
        controller->OutlineViewRefreshData(GetControlID());
    }
}

void FCCtrlTree::UpdateView() {
    if (auto* controller = _GetController()) {
        // The font size reaches the outline here, so a SetFontSize call shows no effect before the
        // next UpdateView.
        controller->OutlineViewSetupColumn(GetControlID(), _fontSize);
        controller->OutlineViewAssureConnected(this);
    }
}

FCTreeNode* FCCtrlTree::GetSelectedNode() {
    auto* controller = _GetController();
    return controller != nullptr ? controller->OutlineViewGetSelectedNode(GetControlID()) : nullptr;
}

void FCCtrlTree::SetSelectedNode(FCTreeNode* node) {
    if (auto* controller = _GetController()) {
        controller->OutlineViewSetSelectedNode(GetControlID(), node);
    }
}

void FCCtrlTree::ExpandNode(FCTreeNode* node) {
    if (auto* controller = _GetController()) {
        controller->OutlineViewExpandNode(GetControlID(), node);
    }
}

void FCCtrlTree::CloseAllContainers() {
    if (auto* controller = _GetController()) {
        controller->OutlineViewCloseAllContainers(GetControlID());
    }
}
