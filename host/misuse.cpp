/*
 * Keeps one process-wide handler in a function-local static, built on first use, and hands each
 * report to it, or prints to standard error while it is empty.
 */
#include "host/misuse.h"

#include <cstdio>
#include <utility>

namespace tvxhost {

namespace {
MisuseHandler& Handler() {
    static MisuseHandler handler;
    return handler;
}
} // namespace

void SetMisuseHandler(MisuseHandler handler) {
    Handler() = std::move(handler);
}

MisuseHandler GetMisuseHandler() {
    return Handler();
}

void ReportMisuse(const std::string& function, const std::string& rule) {
    if (Handler()) {
        Handler()(function, rule);
        return;
    }
    std::fprintf(stderr, "tolvexhost: %s: %s\n", function.c_str(), rule.c_str());
}

} // namespace tvxhost
