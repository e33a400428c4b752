#include "hostdriver/alertrules.h"

#include <algorithm>

namespace tvxdriver {

namespace {

bool Offers(const SeenAlert& alert, const std::string& label) {
    return std::find(alert.buttons.begin(), alert.buttons.end(), label) != alert.buttons.end();
}

AlertRule AnswerQuestions(std::string answer) {
    return [answer = std::move(answer)](const SeenAlert& alert) -> std::optional<std::string> {
        if (IsQuestion(alert)) {
            return answer;
        }
        // A box with OK and Help gets OK, a lone Close gets Close, and Save beside Discard gets
        // nothing.
        if (Offers(alert, "OK")) {
            return std::string("OK");
        }
        // Among several other buttons any pick would be a guess at the user's mind.
        if (alert.buttons.size() == 1) {
            return alert.buttons.front();
        }
        return std::nullopt;
    };
}

} // namespace

bool IsQuestion(const SeenAlert& alert) {
    return Offers(alert, "Yes") && Offers(alert, "No");
}

AlertRule YesToQuestions() {
    return AnswerQuestions("Yes");
}

AlertRule NoToQuestions() {
    return AnswerQuestions("No");
}

AlertRule NoAnswer() {
    return [](const SeenAlert&) { return std::optional<std::string>(); };
}

AlertRule LabelsInTurn(std::vector<std::string> labels) {
    return [labels = std::move(labels),
            next = size_t(0)](const SeenAlert&) mutable -> std::optional<std::string> {
        // With the labels Yes and No, the third box finds next at 2 and gets nothing.
        if (next >= labels.size()) {
            ++next;
            return std::nullopt;
        }
        return labels[next++];
    };
}

} // namespace tvxdriver
