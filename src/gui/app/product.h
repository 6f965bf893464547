#pragma once

#include <QString>

namespace vandrel {

inline const QString kProductName = QStringLiteral("Vandrel");
inline const QString kCopyrightNotice =
    QStringLiteral("Copyright \u00A9 2026 the Vandrel developers");
inline const QString kVersionText = QStringLiteral("2.0 Release [1.99703]");

}  // namespace vandrel
