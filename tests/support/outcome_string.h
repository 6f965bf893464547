#pragma once

// An outcome as a failed comparison prints it: its kind's number and its
// detail.

#include "core/common/outcome.h"

#include <QTest>

namespace vandrel {

template <typename Kind>
char* toString(const Outcome<Kind>& o) {
  const QString text = QStringLiteral("kind %1, path \"%2\", count %3, system error \"%4\"")
                           .arg(static_cast<int>(o.kind))
                           .arg(o.path)
                           .arg(o.count)
                           .arg(o.system_error);
  return qstrdup(text.toUtf8().constData());
}

}  // namespace vandrel
