#include "hostdriver/bundlecycle.h"

#include "hostdriver/alertanswerer.h"
#include "hostdriver/alertrules.h"
#include "hostdriver/pluginbundle.h"
#include "hostdriver/toolwindow.h"

namespace tvxdriver {

namespace {

// The steps that need the bundle loaded; the caller unloads it whatever they answer.
bool UseTool(PluginBundle& bundle, tvxhost::Document& document, const CycleDialog& dialog,
             std::string* error) {
    if (!bundle.Start(error)) {
        return false;
    }
    if (bundle.MenuEntries().empty() || !bundle.MenuAvailable()) {
        *error = bundle.Path() + ": no menu entry is available";
        return false;
    }
    const std::string before = document.Digest();
    const size_t depth = document.UndoDepth();
    if (!bundle.Invoke(0, nullptr, error)) {
        return false;
    }
    ToolWindow window;
    if (!window.Attach(dialog.windowIds)) {
        *error = bundle.Path() + ": the menu item showed no dialog";
        return false;
    }
    if (!window.ClickListLine(dialog.listId, dialog.line, error)) {
        return false;
    }
    {
        AlertAnswerer answerer(YesToQuestions());
        if (!window.PressButton(dialog.actionId, error)) {
            return false;
        }
    }
    SettleEvents();
    if (window.IsOpen() && !window.PressButton(dialog.closeId, error)) {
        return false;
    }
    if (document.UndoDepth() != depth + 1) {
        *error = "the run left " + std::to_string(document.UndoDepth() - depth) + " edits, not one";
        return false;
    }
    if (document.Digest() == before) {
        *error = "the run changed nothing";
        return false;
    }
    if (!document.Undo() || document.Digest() != before) {
        *error = "the undo did not give the document back as it was";
        return false;
    }
    return true;
}

} // namespace

bool RunBundleCycle(const std::string& path, tvxhost::Document& document, const CycleDialog& dialog,
                    std::string* error) {
    PluginBundle bundle;
    if (!bundle.Load(path, error)) {
        return false;
    }
    const size_t depth = document.UndoDepth();
    const bool ok = UseTool(bundle, document, dialog, error);
    while (document.UndoDepth() > depth && document.Undo()) {
    }
    bundle.Unload();
    return ok;
}

} // namespace tvxdriver
