#include "validate/hostapplication.h"

#include "hostdriver/hostfolders.h"

namespace tvxvalidate {

HostApplication::HostApplication(char* programName) : argv_{programName, nullptr} {
    tvxdriver::UseOffscreenWithoutDisplay();
    tvxdriver::QuietPlatformNotices();
    // Qt keeps the count's address: it lives in this object, which outlives the application.
    application_ = std::make_unique<QApplication>(argc_, argv_);
}

HostApplication::~HostApplication() = default;

} // namespace tvxvalidate
