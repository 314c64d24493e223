#pragma once

// Q factor of each Q code the device stores (EQ band bandwidth, all-pass Q).
constexpr int kQCodeMin = 4;
constexpr int kQCodeMax = 295;
constexpr int kQValueCount = kQCodeMax - kQCodeMin + 1;

// Index = code - kQCodeMin; decreasing from 16.052 (code 4) to 0.429 (code 295).
extern const double g_qValueTable[kQValueCount];

// A code outside kQCodeMin..kQCodeMax is moved to the nearest end of the range.
constexpr int clampQCode(int code)
{
    return code < kQCodeMin ? kQCodeMin : (code > kQCodeMax ? kQCodeMax : code);
}

// Q factor of the code, clamped into the table's range first.
double qValueForCode(int code);
