#include "driver/diagnosis.hpp"

namespace bytesmith {

Diagnosis diagnose(const char* text, std::uint64_t number, NumericOutcome outcome,
                   const Description* description) {
    if (outcome.status == NumericStatus::description_error) {
        const DescriptionProblem& problem = description->problem();
        return {problem.place.line, problem.place.column, problem.text};
    }
    auto at = static_cast<std::size_t>(outcome.where - text);
    if (outcome.status == NumericStatus::translation_error) {
        // The outcome points past the minus sign that has no number after it.
        return {number, at, "Error while translating number: the rest of the line is ignored"};
    }
    return {number, at + 1, "Invalid input"};
}

} // namespace bytesmith
