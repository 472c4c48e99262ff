/*
 * Gathers the cases of every table into one list, created on first use, so tables in different
 * files may be constructed in any order.
 */
#include "tests/formats/clap/validator/ValidatorCase.h"

std::vector<ValidatorCase>& validatorCases() {
    static std::vector<ValidatorCase> cases;
    return cases;
}

CaseTable::CaseTable(std::initializer_list<ValidatorCase> table) {
    for (const ValidatorCase& entry : table) validatorCases().push_back(entry);
}
