/*
 * Turns the two command line choices into one answering rule and prints each box as it is
 * answered. Rule builds the policy, the callback given to answerer_ does the printing, and Alerts
 * and Refused are worked out on each call from the boxes answerer_ has seen, so no second record
 * has to be kept in step.
 */
#include "apps/mirrex/commandlineanswers.h"

#include "hostdriver/alertrules.h"

#include <iostream>

namespace mirrex {

namespace {

// The title alone does not decide: the box must also be a question.
bool IsSourceQuestion(const tvxdriver::SeenAlert& alert) {
    return tvxdriver::IsQuestion(alert) && alert.title == kSourceInSelectionTitle;
}

tvxdriver::AlertRule Rule(bool answerYes, bool sourceInSelectionYes) {
    tvxdriver::AlertRule rule = answerYes ? tvxdriver::YesToQuestions() : tvxdriver::NoToQuestions();
    if (!sourceInSelectionYes) {
        return rule;
    }
    // With answerYes false, the source question still gets Yes while other boxes go to the rule
    // for No. The rule is captured by value because the lambda outlives this function.
    return [rule](const tvxdriver::SeenAlert& alert) -> std::optional<std::string> {
        return IsSourceQuestion(alert) ? std::optional<std::string>("Yes") : rule(alert);
    };
}

} // namespace

CommandLineAnswers::CommandLineAnswers(bool answerYes, bool sourceInSelectionYes, std::string prefix)
    : answerer_(Rule(answerYes, sourceInSelectionYes), [sourceInSelectionYes,
                                                        prefix](const tvxdriver::SeenAlert& alert) {
          std::cerr << prefix << "alert: " << alert.title << ": " << alert.text << '\n';
          if (tvxdriver::IsQuestion(alert)) {
              std::cerr << prefix << "answer: " << alert.answer;
              if (sourceInSelectionYes && IsSourceQuestion(alert)) {
                  std::cerr << " (for you: without --staves every staff is a target, the source too)";
              }
              std::cerr << '\n';
          }
      }) {}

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
