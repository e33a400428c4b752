// `mirrex staves FILE`: the tool dialog's staff list, one tab-separated line per staff (slot,
// staff number, line text), the texts --source and --staves match.
#include "apps/mirrex/application.h"
#include "apps/mirrex/commands.h"
#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/hostoptions.h"
#include "apps/mirrex/scorefiles.h"
#include "hostapp/staffselection.h"
#include "hostapp/toolsession.h"
#include "util/utf.h"

#include <iostream>

namespace mirrex {

namespace {

class StavesCommand : public Command {
public:
    CLI::App* Add(CLI::App& program) override {
        CLI::App* command =
            program.add_subcommand("staves", "Print the dialog's staff list: slot, staff and line text");
        command->add_option("FILE", file_, "MusicXML score (.musicxml, .xml or .mxl); - for standard input")
            ->required();
        host_.Add(command);
        command->footer(kStavesExitHelp);
        return command;
    }

    int Run() override {
        std::string error;
        if (!host_.Finish(&error)) {
            std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(error) << '\n';
            return kExitUsage;
        }
        StartApplication();
        LoadedScore score;
        int status =
            tvxhostapp::SetUpHost(host_.setup, &error) ? LoadScoreFile(file_, &score, &error) : kExitFile;
        tvxhostapp::ToolSession session(host_.setup.plugin);
        if (status == kExitOk && !session.OpenDialog(&error)) {
            status = kExitFile;
        }
        if (status != kExitOk) {
            std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(error) << '\n';
            return status;
        }
        std::cout << tvxhostapp::StaffListText(session.Dialog().StaffLines(), score.document->StaffOrder());
        session.Close();
        return kExitOk;
    }

private:
    // Filled by the option parser through a reference, so it is valid only once parsing is done.
    std::string file_;
    HostOptions host_;
};

} // namespace

std::unique_ptr<Command> MakeStavesCommand() {
    return std::make_unique<StavesCommand>();
}

} // namespace mirrex
