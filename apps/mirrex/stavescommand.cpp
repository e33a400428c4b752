#include "apps/mirrex/commands.h"
#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/synccommand.h"

#include <iostream>

namespace mirrex {

int RunStaves(const std::string& file, const HostSetup& host) {
    ToolSession session;
    std::string error;
    int status = session.OpenScore(host, file, &error);
    if (status == kExitOk) {
        status = session.OpenDialog(&error);
    }
    if (status != kExitOk) {
        std::cerr << "mirrex: " << error << '\n';
        return status;
    }
    PrintStaffList(session.Dialog().StaffLines(), session.Document().StaffOrder(), std::cout);
    session.Close();
    return kExitOk;
}

} // namespace mirrex
