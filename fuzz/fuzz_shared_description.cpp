// A picture and its two sidecars as found on disk. The input is the
// NAME.EXT.xmp bytes, a NUL, the NAME.xmp bytes, a NUL, then the picture
// (any kind: exiv2 and libheif tell by content). Reading never fails
// loudly and agrees with itself; a write either puts exactly our text in
// the sidecar or leaves the sidecar as it was, and never touches the
// picture.

#include "core/sharing/shared_description.h"
#include "fuzz_support.h"

using namespace vandrel;
using namespace vandrel::fuzzing;

namespace {

const QString kPicture = QStringLiteral("p.pic");
const QString kSidecar = QStringLiteral("p.pic.xmp");
const QString kNameSidecar = QStringLiteral("p.xmp");
const QString kText = QStringLiteral("Fuzz \u00e9t\u00e9\nsecond line");

void place(const QString& path, const QByteArray& bytes) {
  QFile::remove(path);
  if (!bytes.isEmpty()) write_file(path, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QList<QByteArray> in = parts(input(data, size), 3);
  place(kSidecar, in.value(0));
  place(kNameSidecar, in.value(1));
  write_file(kPicture, in.value(2));

  const SharedDescription sidecars = read_sidecar_description(kPicture);
  const SharedDescription all = read_shared_description(kPicture);
  check(sidecars.source == SharedSource::None || sidecars.source == SharedSource::Sidecar ||
            sidecars.source == SharedSource::NameSidecar,
        "the sidecars alone name only sidecars");
  check(sidecars.source == SharedSource::None || (all.source == sidecars.source && all.text == sidecars.text),
        "a sidecar comes first");
  check((all.source == SharedSource::None) == is_boilerplate_description(all.text),
        "a description is never blank or boilerplate");

  const QByteArray sidecar_before = read_file(kSidecar);
  const QByteArray name_sidecar_before = read_file(kNameSidecar);
  const auto written = write_sidecar_description(kPicture, kText);
  check(read_file(kPicture) == in.value(2), "the picture is never written");
  const bool sidecars_unchanged =
      read_file(kSidecar) == sidecar_before && read_file(kNameSidecar) == name_sidecar_before;
  switch (written.kind) {
    case SidecarWriteKind::Written: {
      const SharedDescription now = read_sidecar_description(kPicture);
      check(now.text == kText, "the sidecar says our text");
      // NAME.xmp is written only where it was the picture's one sidecar;
      // the other sidecar is left as it was.
      if (now.source == SharedSource::NameSidecar)
        check(sidecar_before.isEmpty() && !name_sidecar_before.isEmpty() &&
                  read_file(kSidecar).isEmpty(),
              "into NAME.xmp only where it was the one sidecar");
      else
        check(now.source == SharedSource::Sidecar &&
                  read_file(kNameSidecar) == name_sidecar_before,
              "in NAME.EXT.xmp, NAME.xmp left as it was");
      break;
    }
    case SidecarWriteKind::Unchanged:
      check(sidecars_unchanged, "unchanged means unchanged");
      check(read_shared_description(kPicture).text == kText, "only where it says so already");
      break;
    case SidecarWriteKind::OutsideKept:
      check(sidecars_unchanged, "a text kept from outside is left as it was");
      break;
    case SidecarWriteKind::Failed:
      check(sidecars_unchanged, "a failed write leaves the sidecars");
      check(!written.system_error.isEmpty(), "a failure says why");
      break;
  }
  return 0;
}
