// One check of a CLAP plug-in, named as the CLAP validator names its tests, run in a process of
// its own as the validator runs each one, so a crash fails that case and no other. A case says
// passed, failed with the reason, or skipped with the reason when it does not apply to Marlune.
#pragma once

#include <string>
#include <vector>

struct CaseOutcome {
    enum class Status { Passed, Failed, Skipped };
    Status status = Status::Passed;
    std::string reason;

    static CaseOutcome passed() { return {}; }
    static CaseOutcome failed(std::string why) { return {Status::Failed, std::move(why)}; }
    static CaseOutcome skipped(std::string why) { return {Status::Skipped, std::move(why)}; }
};

struct ValidatorCase {
    const char* name;         // the validator's name, "process-audio-out-of-place-basic"
    const char* description;  // what it checks, one line
    CaseOutcome (*run)();
};

// Every case registered, in the order their files registered them.
std::vector<ValidatorCase>& validatorCases();

// Registers cases from a file's table at start-up: `const CaseTable cases{{...}, {...}};`.
struct CaseTable {
    CaseTable(std::initializer_list<ValidatorCase> table);
};
