// qisort-wintime: the bench's paired rounds in the 32-bit Windows build,
// on the timing data and the large shapes, written as JSON for the native
// bench to show beside its own figures. bench.sh runs it under Wine.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "plan.h"
#include "records.h"
#include "report.h"
#include "span.h"

// Windows has no heap counter of ours; the native bench keeps that bar.
void SpanStart() {}

uint64_t SpanStop()
{
    return 0;
}

int main(int argc, char** argv)
{
    SuitePlan plan;
    plan.windows = true;
    std::string jsonPath;
    std::string platform = "Windows i686";
    std::string load;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--quick") == 0) {
            plan.quick = true;
        } else if (std::strncmp(argv[k], "--json-out=", 11) == 0) {
            jsonPath = argv[k] + 11;
        } else if (std::strncmp(argv[k], "--platform=", 11) == 0) {
            platform = argv[k] + 11;
        } else if (std::strncmp(argv[k], "--load=", 7) == 0) {
            load = argv[k] + 7;  // the host's, which Windows cannot tell
        } else {
            const bool help = std::strcmp(argv[k], "--help") == 0;
            std::fprintf(help ? stdout : stderr,
                         "qisort-wintime [--quick] [--json-out=FILE] [--platform=TEXT] [--load=TEXT]\n"
                         "  --quick  two rounds of small inputs: every output checked, no figures\n");
            return help ? 0 : 2;
        }
    }
    ChosenLevel();  // before anything forces one
    Levels();
    Run run;
    run.quick = plan.quick;
    run.machine = ThisMachine(platform, QISORT_BUILD_TYPE " (" QISORT_BUILD_FLAGS ")", QISORT_SORT_FLAGS);
    run.machine.load = load;
    run.method = "Paired rounds, as the native bench's.";
    std::vector<Case> cases = BuildCases(plan);
    for (Case& c : cases) {
        for (int r = 0; r < c.rounds; ++r) {
            RunRound(c, r);
        }
        run.cases.push_back(Summarize(c, false, false));
        PrintCaseRows(run.cases.back(), std::cout);
        run.failures.insert(run.failures.end(), c.failures.begin(), c.failures.end());
        c = Case{};
    }
    PrintRunSummary(run, std::cout);
    if (!jsonPath.empty()) {
        std::ofstream file(jsonPath, std::ios::binary);
        file << ToJson(run);
        file.close();
        if (!file) {
            std::fprintf(stderr, "qisort-wintime: cannot write %s\n", jsonPath.c_str());
            return 1;
        }
    }
    return run.failures.empty() ? 0 : 1;
}
