// The Qt application a subcommand that drives the bundle needs, made as a host program makes it:
// on the offscreen platform when there is no display, the platform's notices kept quiet, and none
// of the command line given to Qt (it would read the subcommand's options as its own).
//
// One per process, on the main thread, made before the bundle is loaded and outliving it.
#pragma once

#include <QApplication>

#include <memory>

namespace tvxvalidate {

class HostApplication {
public:
    explicit HostApplication(char* programName);
    ~HostApplication();
    HostApplication(const HostApplication&) = delete;
    HostApplication& operator=(const HostApplication&) = delete;

private:
    int argc_ = 1;
    char* argv_[2];
    std::unique_ptr<QApplication> application_;
};

} // namespace tvxvalidate
