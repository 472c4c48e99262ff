// The plug-in library as a scanner meets it: loaded, its entry and factories asked for.
#include <cstring>

#include "formats/clap/abi/Entry.h"
#include "tests/formats/clap/ClapHost.h"
#include "tests/formats/clap/validator/ValidatorCase.h"

namespace {

CaseOutcome queryFactoryNonexistent() {
    const clap_plugin_entry_t* entry = clapEntry();
    if (!entry) return CaseOutcome::failed("the library has no entry");
    if (entry->get_factory("marlune.this-factory-does-not-exist") != nullptr)
        return CaseOutcome::failed("a factory no one defined was answered with a pointer");
    return CaseOutcome::passed();
}

const CaseTable cases{
    {"query-factory-nonexistent", "asking for a factory that does not exist answers null",
     queryFactoryNonexistent},
};

}  // namespace
