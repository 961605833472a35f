// A sum of many doubles that neither drifts nor overflows: Kahan's compensation,
// over the values scaled by 2^-64 (exact for any double that is not tiny), so that
// millions of 0.1 average to 0.1 and 1e308s to 1e308.
#pragma once

#include <cstdint>

struct TCompensatedSum {
  static constexpr double Scale = 0x1p-64;
  double Sum = 0, Carry = 0;  // scaled; the sum is Sum - Carry

  void Add(double Value) { AddScaled(Value * Scale); }
  void Merge(const TCompensatedSum& Other) {
    AddScaled(Other.Sum);
    AddScaled(-Other.Carry);
  }
  double Mean(std::uint64_t Count) const { return (Sum - Carry) / static_cast<double>(Count) / Scale; }

 private:
  void AddScaled(double X) {
    const double Y = X - Carry;
    const double T = Sum + Y;
    Carry = (T - Sum) - Y;
    Sum = T;
  }
};
