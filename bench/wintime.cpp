// qisort-wintime: the bench's paired rounds in the 32-bit Windows build,
// on the timing data and the equal-key shapes, written as JSON for the
// native bench to show beside its own figures. bench.sh runs it under Wine.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "json.h"
#include "suite.h"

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
            std::fprintf(stderr,
                         "qisort-wintime [--quick] [--json-out=FILE] [--platform=TEXT] [--load=TEXT]\n"
                         "  --quick  two rounds of small inputs: every output checked, no figures\n");
            return 1;
        }
    }
    DefaultScan();
    std::vector<Case> cases = BuildCases(plan);
    Json doc = Json::Obj();
    Json machine = MachineJson(platform, QISORT_BUILD_TYPE " (" QISORT_BUILD_FLAGS ")", QISORT_SORT_FLAGS);
    if (!load.empty()) {
        machine.Add("load", Json::Str(load));
    }
    doc.Add("machine", machine);
    Json& casesJson = doc.Add("cases", Json::Arr());
    Json failures = Json::Arr();
    for (Case& c : cases) {
        std::printf("%s/%s/%d: %d rounds\n", c.group.c_str(), c.shape.c_str(), c.n, c.rounds);
        std::fflush(stdout);
        for (int r = 0; r < c.rounds; ++r) {
            RunRound(c, r);
        }
        casesJson.Push(CaseJson(c, false, false));
        for (const std::string& f : c.failures) {
            failures.Push(Json::Str(f));
        }
    }
    const bool wrong = !failures.items.empty();
    doc.Add("failures", failures);
    PrintSummary(doc, std::cout);
    if (!jsonPath.empty()) {
        std::ofstream file(jsonPath);
        WriteJson(doc, file);
        file << '\n';
        if (!file) {
            std::fprintf(stderr, "qisort-wintime: cannot write %s\n", jsonPath.c_str());
            return 1;
        }
    }
    return wrong ? 1 : 0;
}
