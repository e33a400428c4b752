// The presses of the tool's action button that its user makes in a host program with a window
// (the workbench), each heard once the tool has handled it: whether it committed an edit, was
// refused by one of the tool's boxes (one that was no question, or a question answered otherwise
// than Yes), or wrote nothing, and then why, in mirrex's words (NothingWrittenReason of the block
// the tool saw: the document's selection, the line selected in the dialog and its options), so
// that the window says what mirrex says where the tool itself only beeps.
//
// The watch hears the button's pressed and clicked signals; connected after the tool's own, its
// slot runs when the tool's handler has returned. While a press is handled it watches the
// application's message boxes (it answers none: the user does).
//
// Ownership: the tool owns its window; a window that goes away is forgotten. Main thread only;
// needs a QApplication.
#pragma once

#include "host/document.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

class QPushButton;

namespace tvxhostapp {

class ActionWatch : public QObject {
public:
    /// What a press came to.
    struct Press {
        uint16_t document = 0; ///< the ID of the document the tool worked on (the current one)
        bool committed = false;
        bool refused = false;
        std::string reason; ///< why nothing was written, when it was neither committed nor refused
    };

    explicit ActionWatch(std::function<void(const Press&)> heard);
    ~ActionWatch() override;

    /// Starts hearing the tool's open dialog when it is not heard yet: call it whenever a window
    /// may have come up. Returns whether a dialog is heard.
    bool Look();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Pressed();
    void Clicked();

    std::function<void(const Press&)> heard_;
    QPointer<QPushButton> button_;
    bool pressing_ = false;
    uint16_t document_ = 0;
    size_t undoDepth_ = 0;
    bool refused_ = false; ///< a box of this press refused it
};

} // namespace tvxhostapp
