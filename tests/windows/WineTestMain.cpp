// The Windows test program's entry: GoogleTest with our options.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/windows/WineTestOptions.h"

namespace {

int run(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::string error;
    if (!WineTestOptions::parse(argc, argv, error)) {
        std::fprintf(stderr, "marlune_wine_tests: %s\n", error.c_str());
        return 2;
    }
    const bool listing = testing::GTEST_FLAG(list_tests) || WineTestOptions::expectNoTests();
    if (WineTestOptions::plugin().empty() && !listing) {
        std::fprintf(stderr, "marlune_wine_tests: no --plugin=PATH of the DLL under test\n");
        return 2;
    }
    testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    if (WineTestOptions::expectNoTests()) {
        // Lists what the filter left, which is what CTest does not run.
        testing::GTEST_FLAG(list_tests) = true;
        if (RUN_ALL_TESTS() != 0) return 1;
        if (tests.test_to_run_count() == 0) return 0;
        std::fprintf(stderr, "marlune_wine_tests: these tests are in no CTest test\n");
        return 1;
    }
    // A filter that selects nothing would pass: a renamed suite must not go unseen.
    const int status = RUN_ALL_TESTS();
    if (tests.test_to_run_count() == 0) {
        std::fprintf(stderr, "marlune_wine_tests: the filter selects no test\n");
        return 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const int status = run(argc, argv);
    // Wine's debugger may end a crashed program with status 0: run_in_wine.sh takes a pass only
    // from a program that got here and says so.
    if (const char* file = std::getenv("MARLUNE_WINE_STATUS")) {
        if (FILE* out = std::fopen(file, "wb")) {
            std::fprintf(out, "%d\n", status);
            std::fclose(out);
        }
    }
    return status;
}
