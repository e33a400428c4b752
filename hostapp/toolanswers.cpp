#include "hostapp/toolanswers.h"

#include "hostdriver/alertrules.h"

namespace tvxhostapp {

bool IsSourceInSelectionQuestion(const tvxdriver::SeenAlert& alert) {
    return tvxdriver::IsQuestion(alert) && alert.title == kSourceInSelectionTitle;
}

tvxdriver::AlertRule ToolAnswers(bool answerYes, bool sourceInSelectionYes) {
    tvxdriver::AlertRule rule = answerYes ? tvxdriver::YesToQuestions() : tvxdriver::NoToQuestions();
    if (!sourceInSelectionYes) {
        return rule;
    }
    return [rule](const tvxdriver::SeenAlert& alert) -> std::optional<std::string> {
        return IsSourceInSelectionQuestion(alert) ? std::optional<std::string>("Yes") : rule(alert);
    };
}

} // namespace tvxhostapp
