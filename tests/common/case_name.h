// Names each instance of a value-parameterized suite after its case's own
// `name`, for INSTANTIATE_TEST_SUITE_P: CaseName().
#pragma once

#include <string>

#include <gtest/gtest.h>

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return std::string(info.param.name);
    }
};
