#pragma once
// The widest floating type the calculator computes in: the 80-bit x87 format on x86-64.
// Another platform chooses its own widest type here and nowhere else.

namespace orlimo {

using TExtended = long double;

}  // namespace orlimo
