/*
 * Lowercases only a first capital followed by a lowercase letter; shorter texts are returned
 * unchanged.
 */
#include "gui/common/reason_text.h"

namespace vandrel {

QString as_reason(const QString& system_error) {
  if (system_error.size() < 2 || !system_error[0].isUpper() || !system_error[1].isLower())
    return system_error;
  QString reason = system_error;
  reason[0] = reason[0].toLower();
  return reason;
}

}  // namespace vandrel
