#pragma once

// Small numeric helpers of the older graphic objects.
namespace korvanta {

// Value limited to Minimum..Maximum.
constexpr int ClampValue(int Minimum, int Maximum, int Value) {
    return Value < Minimum ? Minimum : (Value > Maximum ? Maximum : Value);
}

} // namespace korvanta
