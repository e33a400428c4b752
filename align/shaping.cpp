#include "align/shaping.h"

#include "align/performanceunits.h"
#include "align/shapecommit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>

namespace tvxalign {

namespace {

constexpr ShapeField kFields[] = {ShapeField::Velocity, ShapeField::Start, ShapeField::End};

/// A Gaussian with a limit, from a seed: the 64-bit Mersenne Twister (its sequence is the
/// standard's) through our own Box-Muller, so that a seed gives the same draws everywhere.
class LimitedGaussian {
public:
    explicit LimitedGaussian(uint64_t seed) : engine_(seed) {}
    /// A deviation of at most limit, with standard deviation limit / 2.
    double Draw(double limit) {
        if (!(limit > 0)) {
            return 0;
        }
        for (;;) {
            const double u1 = 1.0 - Uniform(); // (0, 1]
            const double u2 = Uniform();
            const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
            if (std::fabs(z) <= 2.0) {
                return z * limit / 2.0;
            }
        }
    }

private:
    double Uniform() { return double(engine_() >> 11) * 0x1.0p-53; } // [0, 1)
    std::mt19937_64 engine_;
};

int16_t RowValue(const tvxhost::NoteRow& note, ShapeField field) {
    return field == ShapeField::Velocity ? note.velocity : field == ShapeField::Start ? note.start : note.end;
}

/// The field's new host values (unrounded) under an operation.
void ApplyOp(const PerformanceUnits& units, const std::vector<tvxhost::NoteRow>& notes, ShapeField field,
             const ShapeOp& op, std::vector<double>* values) {
    if (op.kind == ShapeOp::Kind::Reset) {
        std::fill(values->begin(), values->end(), 0.0);
        return;
    }
    std::vector<double> current(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        current[i] = units.ValueIn(notes[i], field, op.unit);
    }
    double mean = 0;
    int64_t first = 0, last = 0;
    if (op.kind == ShapeOp::Kind::Mean) {
        for (const double value : current) {
            mean += value;
        }
        mean /= double(std::max<size_t>(1, notes.size()));
    } else if (op.kind == ShapeOp::Kind::Ramp && !notes.empty()) {
        first = last = units.TickOf(notes.front());
        for (const tvxhost::NoteRow& note : notes) {
            first = std::min(first, units.TickOf(note));
            last = std::max(last, units.TickOf(note));
        }
    }
    for (size_t i = 0; i < notes.size(); ++i) {
        double value = current[i];
        switch (op.kind) {
        case ShapeOp::Kind::Set:
            value = op.value;
            break;
        case ShapeOp::Kind::Add:
            value += op.value;
            break;
        case ShapeOp::Kind::Scale:
            value *= op.value / 100.0;
            break;
        case ShapeOp::Kind::Mean:
            value += op.value / 100.0 * (mean - value);
            break;
        case ShapeOp::Kind::Ramp: {
            const double along =
                last > first ? double(units.TickOf(notes[i]) - first) / double(last - first) : 0.0;
            value = op.value + (op.to - op.value) * along;
            break;
        }
        case ShapeOp::Kind::Reset:
            break;
        }
        (*values)[i] = units.HostValue(notes[i], field, op.unit, value);
    }
}

/// "Set velocity, ramp start", "Humanize start and end": the phrases of the operations, those
/// with one verb joined ("Set velocity and start").
std::string PlanPhrase(const ShapePlan& plan) {
    if (!plan.label.empty()) {
        return plan.label;
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> verbs;
    const auto add = [&verbs](std::string phrase, const std::string& field) {
        std::string verb = phrase.substr(0, phrase.size() - field.size() - 1);
        for (auto& [known, fields] : verbs) {
            if (known == verb) {
                fields.push_back(field);
                return;
            }
        }
        verbs.push_back({std::move(verb), {field}});
    };
    for (const ShapeField field : kFields) {
        if (const std::optional<ShapeOp>& op = plan.Op(field)) {
            add(ShapeOpPhrase(*op, field), FieldName(field));
        }
    }
    if (plan.humanize && plan.humanize->velocity > 0) {
        add("Humanize velocity", "velocity");
    }
    if (plan.humanize && plan.humanize->milliseconds > 0) {
        add("Humanize start", "start");
        add("Humanize end", "end");
    }
    std::string phrase;
    for (size_t v = 0; v < verbs.size(); ++v) {
        std::string part = FieldsPhrase(verbs[v].first, verbs[v].second);
        if (v > 0) {
            part[0] = char(std::tolower(static_cast<unsigned char>(part[0])));
            phrase += ", ";
        }
        phrase += part;
    }
    return phrase;
}

} // namespace

const std::optional<ShapeOp>& ShapePlan::Op(ShapeField field) const {
    return field == ShapeField::Velocity ? velocity : field == ShapeField::Start ? start : end;
}

std::optional<ShapeOp>& ShapePlan::Op(ShapeField field) {
    return field == ShapeField::Velocity ? velocity : field == ShapeField::Start ? start : end;
}

bool ShapePlan::Empty() const {
    const bool humanizes = humanize && (humanize->milliseconds > 0 || humanize->velocity > 0);
    return !velocity && !start && !end && !humanizes;
}

ShapeResult Shape(tvxhost::Document& document, const std::vector<tvxhost::NoteRow>& notes,
                  const ShapePlan& plan) {
    if (notes.empty()) {
        return NothingWritten("no notes to shape");
    }
    if (plan.Empty()) {
        return NothingWritten("no operation given");
    }
    const PerformanceUnits units(document);
    // Per field, the host values asked for (unrounded), from the operations.
    std::vector<double> values[3];
    bool reset = false;
    for (const ShapeField field : kFields) {
        std::vector<double>& asked = values[int(field)];
        asked.resize(notes.size());
        for (size_t i = 0; i < notes.size(); ++i) {
            asked[i] = RowValue(notes[i], field);
        }
        if (const std::optional<ShapeOp>& op = plan.Op(field)) {
            ApplyOp(units, notes, field, *op, &asked);
            reset = reset || op->kind == ShapeOp::Kind::Reset;
        }
    }
    if (plan.humanize) {
        LimitedGaussian gaussian(plan.humanize->seed);
        for (size_t i = 0; i < notes.size(); ++i) {
            if (plan.humanize->milliseconds > 0) {
                const double ticks =
                    units.TicksOfMilliseconds(notes[i], gaussian.Draw(plan.humanize->milliseconds));
                values[int(ShapeField::Start)][i] += ticks;
                values[int(ShapeField::End)][i] += ticks;
            }
            if (plan.humanize->velocity > 0) {
                values[int(ShapeField::Velocity)][i] +=
                    double(RoundHalfAway(gaussian.Draw(plan.humanize->velocity)));
            }
        }
    }

    std::vector<PlannedNote> planned(notes.size());
    std::vector<HeldValue> held;
    for (size_t i = 0; i < notes.size(); ++i) {
        PlannedNote& note = planned[i];
        note.before = notes[i];
        note.removeWhenZero = reset;
        for (const ShapeField field : kFields) {
            const int16_t old = RowValue(notes[i], field);
            const double asked = values[int(field)][i];
            int16_t value = old;
            if (RoundHalfAway(asked) != old) {
                bool wasHeld = false;
                value = PerformanceUnits::Carried(notes[i], field, asked, &wasHeld);
                if (wasHeld) {
                    held.push_back(
                        HeldValue{notes[i], field, RoundHalfAway(std::clamp(asked, -1e12, 1e12)), value});
                }
            }
            (field == ShapeField::Velocity ? note.velocity
             : field == ShapeField::Start  ? note.start
                                           : note.end) = value;
        }
    }
    return CommitShape(document, PlanPhrase(plan), planned, std::move(held));
}

} // namespace tvxalign
