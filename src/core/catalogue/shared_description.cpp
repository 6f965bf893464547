#include "core/catalogue/shared_description.h"

// Placeholder until the metadata reader lands: nothing is shared yet.

namespace vandrel {

SharedDescription read_sidecar_description(const QString&) { return {}; }

SharedDescription read_shared_description(const QString&) { return {}; }

bool is_boilerplate_description(const QString& text) { return text.trimmed().isEmpty(); }

Outcome<SidecarWriteKind> write_sidecar_description(const QString& picture_path, const QString&) {
  return {SidecarWriteKind::Failed, picture_path};
}

QStringList existing_sidecars(const QString&) { return {}; }

}  // namespace vandrel
