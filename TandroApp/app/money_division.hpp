#pragma once

// Money is a whole number of minor units; wherever it is divided (a share in basis points or percent, an
// amount before tax, an average), the result is rounded half away from zero to the minor unit, here only.

namespace tandro::money {

/// `amount` / `by` (`by` not 0), rounded half away from zero: 812.40 over 17 is 47.79, -0.05 over 10 is
/// -0.01. Any signed integer type, 128-bit included.
template <class Int> constexpr Int divided(Int amount, Int by) {
    const Int quotient = amount / by, rest = amount % by;
    const Int restSize = rest < 0 ? -rest : rest, bySize = by < 0 ? -by : by;
    if (rest == 0 || restSize < bySize - restSize)
        return quotient;
    return (amount < 0) != (by < 0) ? quotient - 1 : quotient + 1;
}

/// `part` of `whole` of `amount` (amount × part / whole), rounded the same way: a tax of 5 in 100, a fee of
/// 187 in 10000.
template <class Int> constexpr Int share(Int amount, Int part, Int whole) {
    return divided<Int>(amount * part, whole);
}

} // namespace tandro::money
