#pragma once

#include <QString>

namespace vandrel {

// The decimal number that a text begins with (blanks ahead of it skipped,
// an optional sign, digits with at most one decimal point), or 0 when the
// text does not begin with one. "2.5 s" gives 2.5, "abc" gives 0.
double leading_number(const QString& text);

}  // namespace vandrel
