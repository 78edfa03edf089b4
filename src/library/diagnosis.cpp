/*
 * Turns a numeric line's outcome into a Diagnostic. A description error takes its line, column and
 * text from the description's problem, so description must be non-null then. The other two kinds
 * take the given line number and a column counted from where in text.
 */
#include "library/diagnosis.hpp"

namespace bytesmith {

Diagnostic diagnose(const std::string& file, const char* text, std::uint64_t number,
                    NumericOutcome outcome, const Description* description) {
    if (outcome.status == NumericStatus::description_error) {
        const DescriptionProblem& problem = description->problem();
        return {file, problem.place.line, problem.place.column, DiagnosticKind::description_error,
                problem.text, {}};
    }
    auto at = static_cast<std::size_t>(outcome.where - text);
    if (outcome.status == NumericStatus::translation_error) {
        // The outcome points past the minus sign that has no number after it.
        return {file,
                number,
                at,
                DiagnosticKind::translation_error,
                "Error while translating number: the rest of the line is ignored",
                outcome.where};
    }
    // The column counts from 1, so a where at the line's first character gives column 1.
    return {file, number, at + 1, DiagnosticKind::invalid_input, "Invalid input", {}};
}

} // namespace bytesmith
