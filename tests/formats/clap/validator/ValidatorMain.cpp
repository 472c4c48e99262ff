// `clap_validator_cases --list` names every case, one a line; `clap_validator_cases NAME` runs
// one and exits 0 when it passed, 1 when it failed, 77 when it does not apply.
#include <cstdio>
#include <cstring>

#include "tests/formats/clap/validator/ValidatorCase.h"

namespace {

constexpr int kSkipped = 77;

int run(const ValidatorCase& entry) {
    std::printf("%s: %s\n", entry.name, entry.description);
    const CaseOutcome outcome = entry.run();
    switch (outcome.status) {
    case CaseOutcome::Status::Passed:
        std::printf("passed\n");
        return 0;
    case CaseOutcome::Status::Skipped:
        std::printf("skipped: %s\n", outcome.reason.c_str());
        return kSkipped;
    case CaseOutcome::Status::Failed:
        break;
    }
    std::printf("FAILED: %s\n", outcome.reason.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const ValidatorCase& entry : validatorCases()) std::printf("%s\n", entry.name);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: clap_validator_cases --list | CASE\n");
        return 2;
    }
    for (const ValidatorCase& entry : validatorCases())
        if (std::strcmp(entry.name, argv[1]) == 0) return run(entry);
    std::fprintf(stderr, "no case named %s\n", argv[1]);
    return 2;
}
