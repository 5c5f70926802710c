#include "plan.h"

#include <algorithm>

#include "commands/commands.h"
#include "sort/sort.h"

namespace {

constexpr uint32_t SHAPE_SEED = 1u;
constexpr int POOL = 3;  // distinct inputs a random shape rotates through

const Shape SHAPES[] = {Shape::Shuffled,   Shape::FewDistinct, Shape::AllEqual,      Shape::Ascending,
                        Shape::Descending, Shape::PipeOrgan,   Shape::SortedSwapped};

// The last-element pivot meets its worst case on these: n^2 work, n deep.
bool Ordered(Shape shape)
{
    return shape == Shape::Ascending || shape == Shape::Descending || shape == Shape::SortedSwapped;
}

std::string OrderedReason()
{
    return "not run above " + std::to_string(ORDERED_MAX) + ": n^2 work, recursion n deep";
}

// Rows for a case; the ordered-input skips recorded with their reason, and
// families this build lacks left out.
void AddRoutines(Case& c, const std::vector<RoutineId>& ids)
{
    for (const RoutineId& id : ids) {
        const BenchRoutine r = MakeRoutine(id);
        if (r.sort == nullptr) {
            continue;
        }
        if (r.quadraticOnOrdered && !c.timingData && Ordered(c.shape) && c.n > ORDERED_MAX) {
            c.skipped.emplace_back(r.id, OrderedReason());
        } else {
            c.routines.push_back(r);
        }
    }
}

// Enough copies per span that the clock's cost and resolution vanish.
int32_t CopiesFor(int32_t n, int32_t spanElements)
{
    return std::max<int32_t>(1, spanElements / n);
}

const std::vector<RoutineId> PEERS = {RoutineAt(Family::StdSort), RoutineAt(Family::Pdqsort), RoutineAt(Family::Qsort)};

// QiSort and QuickSort at the chosen level and the plain one, and the
// landed form: the rows every comparison of shapes needs.
std::vector<RoutineId> CoreRoutines()
{
    std::vector<RoutineId> ids = {RoutineAt(Family::QuickSort), RoutineAt(Family::QiSort)};
    if (ChosenLevel() != PARTITION_SCAN_PLAIN) {
        ids.push_back(RoutineAt(Family::QuickSort, PARTITION_SCAN_PLAIN));
        ids.push_back(RoutineAt(Family::QiSort, PARTITION_SCAN_PLAIN));
    }
    ids.push_back(RoutineAt(Family::LandedQiSort));
    return ids;
}

}  // namespace

std::vector<RoutineId> TimingRoutines()
{
    std::vector<RoutineId> ids = CoreRoutines();
    for (int32_t level : Levels()) {
        if (level != PARTITION_SCAN_PLAIN && level != ChosenLevel()) {
            ids.push_back(RoutineAt(Family::QuickSort, level));
            ids.push_back(RoutineAt(Family::QiSort, level));
        }
    }
    ids.push_back(RoutineAt(Family::LandedQuickSort));
    return ids;
}

std::vector<Case> BuildCases(const SuitePlan& plan)
{
    std::vector<Case> cases;
    const int bigRounds = plan.quick ? 2 : plan.windows ? 21 : 25;
    const int rounds = plan.quick ? 2 : 15;
    const int largeRounds = plan.quick ? 2 : plan.windows ? 15 : 21;

    // The commands' data: the headline, the bars against the peers, and
    // the fill bar.
    {
        Case c;
        c.group = Group::Timing;
        c.rounds = bigRounds;
        FillTimingCase(c);
        std::vector<RoutineId> ids = TimingRoutines();
        ids.insert(ids.end(), PEERS.begin(), PEERS.end());
        ids.push_back(RoutineAt(Family::Fill));
        AddRoutines(c, ids);
        cases.push_back(std::move(c));
    }
    // Many equal keys, pipe organ and near-sorted input at the timing size:
    // the faster Partition must not lose to the plain one or the landed form.
    for (Shape shape : {Shape::FewDistinct, Shape::AllEqual, Shape::PipeOrgan}) {
        Case c;
        c.group = Group::Large;
        c.shape = shape;
        c.n = plan.quick ? 1 << 16 : TIMING_COUNT;
        c.rounds = largeRounds;
        FillCase(c, 1, SHAPE_SEED);
        AddRoutines(c, {RoutineAt(Family::QiSort), RoutineAt(Family::QiSort, PARTITION_SCAN_PLAIN), RoutineAt(Family::LandedQiSort),
                        RoutineAt(Family::StdSort)});
        cases.push_back(std::move(c));
    }
    if (plan.windows) {
        return cases;
    }
    // The cut-off sweep on the timing data, through the library's own
    // Partition and InsertionSort at the chosen level.
    {
        Case c;
        c.group = Group::Cutoff;
        c.rounds = plan.quick ? 2 : 21;
        if (plan.quick) {
            c.shape = Shape::Shuffled;
            c.n = 1 << 16;
            FillCase(c, 1, SHAPE_SEED);
        } else {
            FillTimingCase(c);
        }
        std::vector<RoutineId> ids = {RoutineAt(Family::QiSort)};
        for (int32_t cutoff = SWEEP_FIRST; cutoff <= SWEEP_LAST; cutoff += SWEEP_STEP) {
            RoutineId id = RoutineAt(Family::Cutoff);
            id.cutoff = cutoff;
            ids.push_back(id);
        }
        AddRoutines(c, ids);
        cases.push_back(std::move(c));
    }
    // Every shape over a range of sizes.
    std::vector<int32_t> sizes;
    for (int p = 10; p <= (plan.quick ? 14 : 20); p += plan.quick ? 4 : 2) {
        sizes.push_back(1 << p);
    }
    std::vector<RoutineId> shapeIds = CoreRoutines();
    shapeIds.insert(shapeIds.end(), PEERS.begin(), PEERS.end());
    for (Shape shape : SHAPES) {
        for (int32_t n : sizes) {
            Case c;
            c.group = Group::Shapes;
            c.shape = shape;
            c.n = n;
            c.copies = CopiesFor(n, plan.quick ? 1 << 14 : 1 << 17);
            c.rounds = rounds;
            FillCase(c, plan.quick ? 1 : POOL, SHAPE_SEED);
            AddRoutines(c, shapeIds);
            cases.push_back(std::move(c));
        }
    }
    // Sizes around the cut-off, many sorts per span.
    for (int32_t n : {8, 15, 16, 17, 32, 64}) {
        Case c;
        c.group = Group::Small;
        c.shape = Shape::Shuffled;
        c.n = n;
        c.copies = CopiesFor(n, plan.quick ? 1 << 12 : 1 << 16);
        c.rounds = rounds;
        FillCase(c, plan.quick ? 1 : POOL, SHAPE_SEED);
        std::vector<RoutineId> ids = {RoutineAt(Family::QuickSort), RoutineAt(Family::QiSort), RoutineAt(Family::InsertionSort)};
        ids.insert(ids.end(), PEERS.begin(), PEERS.end());
        AddRoutines(c, ids);
        cases.push_back(std::move(c));
    }
    return cases;
}
