#pragma once

#include "core/information/description_source.h"
#include "core/information/picture_information.h"

#include <QString>

namespace vandrel {

QString information_window_title();

// The window's text, as rich text whose values are escaped: while the
// picture's information is read (its name and folder, "…" for the rest),
// once it has arrived, and when no picture is shown.
QString information_reading_html(const QString& name, const QString& folder);
QString information_html(const PictureInformation& info, DescriptionSource source);
QString no_picture_information_html();

// The values as the window words them (empty where the field is empty).
QString file_size_text(qint64 bytes);
QString orientation_text(int orientation);
QString date_taken_text(const DateTaken& taken);
QString exposure_text(double seconds);
QString focal_length_text(std::optional<double> mm, std::optional<int> mm_35);
QString flash_text(int flash);
QString position_text(const GpsPosition& gps);
QString altitude_text(double metres);
QString rating_text(int rating);
QString description_source_text(DescriptionSource source);

}  // namespace vandrel
