#include "plot_data.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

namespace {

// Routine names in the order the cases of the group first list them.
std::vector<std::string> Names(const Json& cases, const std::string& group, const std::string& shape)
{
    std::vector<std::string> names;
    for (const Json& c : cases.items) {
        if (c.TextAt("group") != group || c.TextAt("shape") != shape) {
            continue;
        }
        for (const Json& r : c.Get("routines")->items) {
            const std::string n = r.TextAt("name");
            if (std::find(names.begin(), names.end(), n) == names.end()) {
                names.push_back(n);
            }
        }
    }
    return names;
}

const Json* Routine(const Json& c, const std::string& name)
{
    for (const Json& r : c.Get("routines")->items) {
        if (r.TextAt("name") == name && r.Get("seconds") != nullptr) {
            return &r;
        }
    }
    return nullptr;
}

void Ratio(std::ofstream& out, const Json* r)
{
    const Json* ratio = r == nullptr ? nullptr : r->Get("ratio");
    if (ratio == nullptr || ratio->kind != Json::Object) {
        out << " - - -";
        return;
    }
    out << ' ' << ratio->NumberAt("median") << ' ' << ratio->NumberAt("lo") << ' ' << ratio->NumberAt("hi");
}

bool WriteShapes(const Json& cases, const std::string& dir)
{
    std::vector<std::string> shapes;
    for (const Json& c : cases.items) {
        if (c.TextAt("group") == "shapes" &&
            std::find(shapes.begin(), shapes.end(), c.TextAt("shape")) == shapes.end()) {
            shapes.push_back(c.TextAt("shape"));
        }
    }
    bool ok = true;
    for (const std::string& shape : shapes) {
        const std::vector<std::string> names = Names(cases, "shapes", shape);
        std::ofstream times(dir + "/shape_" + shape + ".dat");
        std::ofstream ratios(dir + "/ratio_" + shape + ".dat");
        times << "n";
        ratios << "n";
        for (const std::string& n : names) {
            // std::sort's own column (all 1) keeps each routine's colour the
            // same in both plots.
            times << " \"" << n << '"';
            ratios << " \"" << n << "\" lo hi";
        }
        times << '\n';
        ratios << '\n';
        for (const Json& c : cases.items) {
            if (c.TextAt("group") != "shapes" || c.TextAt("shape") != shape) {
                continue;
            }
            const double n = c.NumberAt("n");
            times << n;
            ratios << n;
            for (const std::string& name : names) {
                const Json* r = Routine(c, name);
                if (r == nullptr) {
                    times << " -";
                } else {
                    times << ' ' << r->NumberAt("ns_per_element") / std::log2(n);
                }
                Ratio(ratios, r);
            }
            times << '\n';
            ratios << '\n';
        }
        ok = ok && times && ratios;
    }
    return ok;
}

// Ratios to std::sort on the timing data, natively and under Wine.
bool WriteTiming(const Json& doc, const std::string& dir)
{
    std::ofstream out(dir + "/timing.dat");
    out << "k name median lo hi\n";
    int k = 0;
    for (const auto& [label, d] : {std::make_pair(std::string("native"), &doc),
                                  std::make_pair(std::string("Wine 32-bit"), doc.Get("wine"))}) {
        if (d == nullptr || d->Get("cases") == nullptr) {
            continue;
        }
        for (const Json& c : d->Get("cases")->items) {
            if (c.TextAt("group") != "timing") {
                continue;
            }
            for (const Json& r : c.Get("routines")->items) {
                const std::string name = r.TextAt("name");
                if (name == "std::sort" || name == "fill" || r.Get("ratio") == nullptr ||
                    r.Get("ratio")->kind != Json::Object) {
                    continue;
                }
                out << k++ << " \"" << name << (label == "native" ? "" : "\\n" + label) << '"';
                Ratio(out, &r);
                out << '\n';
            }
        }
    }
    return static_cast<bool>(out);
}

bool WriteCutoff(const Json& cases, const std::string& dir)
{
    std::ofstream out(dir + "/cutoff.dat");
    out << "cutoff ns_per_element ratio lo hi comparisons\n";
    for (const Json& c : cases.items) {
        if (c.TextAt("group") != "cutoff") {
            continue;
        }
        for (const Json& r : c.Get("routines")->items) {
            if (r.Get("cutoff") == nullptr || r.Get("seconds") == nullptr) {
                continue;
            }
            out << r.NumberAt("cutoff") << ' ' << r.NumberAt("ns_per_element");
            Ratio(out, &r);
            const Json* k = r.Get("counters");
            if (k != nullptr && k->kind == Json::Object) {
                out << ' ' << k->NumberAt("comparisons");
            } else {
                out << " -";
            }
            out << '\n';
        }
    }
    return static_cast<bool>(out);
}

}  // namespace

bool WritePlotData(const Json& doc, const std::string& dir)
{
    const Json* cases = doc.Get("cases");
    if (cases == nullptr) {
        return false;
    }
    return WriteShapes(*cases, dir) && WriteTiming(doc, dir) && WriteCutoff(*cases, dir);
}
