#include "core/sharing/camera_boilerplate.h"

#include <QChar>
#include <QStringView>

#include <algorithm>
#include <iterator>

namespace vandrel {

namespace {

// What cameras put into EXIF ImageDescription or IPTC Caption-Abstract on
// their own, with the makers whose firmware is known to write each.
constexpr const char16_t* kBoilerplate[] = {
    u"OLYMPUS DIGITAL CAMERA",         // Olympus compacts and bodies
    u"SONY DSC",                       // Sony Cyber-shot and Alpha
    u"DCIM",                           // the DCF folder name, left in by some firmwares
    u"DIGITAL CAMERA",                 // many unbranded and OEM compacts
    u"KODAK Digital Still Camera",     // Kodak DC and EasyShare
    u"EASYSHARE",                      // later Kodak EasyShare models
    u"Minolta DSC",                    // Minolta DiMAGE
    u"KONICA MINOLTA DIGITAL CAMERA",  // Konica Minolta DiMAGE and Dynax
    u"default",                        // some phones' and compacts' firmware
    u"SAMSUNG",                        // Samsung Galaxy phones
    u"SAMSUNG DIGITAL CAMERA",         // Samsung compacts
    u"SAMSUNG CAMERA PICTURES",        // Samsung phones and compacts
    u"LEICA DIGITAL CAMERA",           // Leica compacts built on Panasonic firmware
    u"Exif_JPEG_PICTURE",              // compacts on Sanyo-made firmware
    u"My beautiful picture",           // Rollei and other OEM compacts
};

}  // namespace

bool is_camera_boilerplate(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return true;
  return std::any_of(std::begin(kBoilerplate), std::end(kBoilerplate), [&](const char16_t* s) {
    return t.compare(QStringView(s), Qt::CaseInsensitive) == 0;
  });
}

}  // namespace vandrel
