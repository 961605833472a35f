// Two values of one struct held to each other member by member: each member is a
// check of its own, named by its place in the list when it fails. A member may be
// a base's.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

template <class T, class... TMembers>
void ExpectSameMembers(const T& Expected, const T& Actual, TMembers... Members) {
  std::size_t Place = 0;
  const auto Check = [&](auto Member) {
    EXPECT_EQ(Expected.*Member, Actual.*Member) << "member " << Place << " of the list";
    ++Place;
  };
  (Check(Members), ...);
}
