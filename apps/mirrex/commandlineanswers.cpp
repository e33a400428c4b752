#include "apps/mirrex/commandlineanswers.h"

#include "hostdriver/alertrules.h"

#include <iostream>

namespace mirrex {

namespace {

void Print(const tvxdriver::SeenAlert& alert) {
    std::cerr << "alert: " << alert.title << ": " << alert.text << '\n';
    if (tvxdriver::IsQuestion(alert)) {
        std::cerr << "answer: " << alert.answer << '\n';
    }
}

} // namespace

CommandLineAnswers::CommandLineAnswers(bool answerYes)
    : answerer_(answerYes ? tvxdriver::YesToQuestions() : tvxdriver::NoToQuestions(), Print) {}

std::vector<AnsweredAlert> CommandLineAnswers::Alerts() const {
    std::vector<AnsweredAlert> alerts;
    for (const tvxdriver::SeenAlert& seen : answerer_.Seen()) {
        alerts.push_back({seen.title, seen.text, tvxdriver::IsQuestion(seen), seen.answer});
    }
    return alerts;
}

bool CommandLineAnswers::Refused() const {
    for (const tvxdriver::SeenAlert& seen : answerer_.Seen()) {
        if (!tvxdriver::IsQuestion(seen) || seen.answer != "Yes") {
            return true;
        }
    }
    return false;
}

} // namespace mirrex
