#pragma once

#include <QString>

namespace velmora {

// Writes the sample install folder into folder (made when missing): the route folder
// "サンプル線" and the train folder "サンプル電車" under "路線素材" and "列車", with their "day"
// sub-folders, drawn bitmaps, generated waves and the route file "サンプル路線.csv".
// Returns what could not be written, or an empty text when all of it was.
QString writeSampleInstall(const QString& folder);

} // namespace velmora
