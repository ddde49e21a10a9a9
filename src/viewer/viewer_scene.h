#pragma once

#include <QString>
#include <array>

namespace velmora {

// What the main window asks the Viewer to show. Written by the editor's entry handlers,
// read by the Viewer at every load step and frame; the Viewer writes back only the
// layer switches and the station type.
struct ViewerScene {
    static constexpr int kStationRows = 10;
    static constexpr int kTrackRows = 15;
    static constexpr int kOncomingRows = 10;
    static constexpr int kSceneryRows = 50;

    int farShown = 0;
    int nearShown = 0;
    int stationShown = 0;
    int oncomingShown = 0;
    int crewShown = 0;
    int trackShown = 0;
    int lightShown = 0;

    // Lists by table row: index 0 is unused so that row r is element r.
    int farRow = 0;
    std::array<QString, kSceneryRows + 1> farNames;
    int nearRow = 0;
    std::array<QString, kSceneryRows + 1> nearNames;
    int stationRow = 0;
    std::array<QString, kStationRows + 1> stationNames;
    std::array<int, kStationRows + 1> stationMaskW{};
    std::array<int, kStationRows + 1> stationMaskH{};
    int trackRow = 0;
    std::array<QString, kTrackRows + 1> trackNames;
    std::array<int, kTrackRows + 1> trackMaskW{};
    std::array<int, kTrackRows + 1> trackMaskH{};
    int oncomingRow = 0;
    std::array<QString, kOncomingRows + 1> oncomingNames;
    std::array<int, kOncomingRows + 1> oncomingMaskW{};
    std::array<int, kOncomingRows + 1> oncomingMaskH{};

    int crewMaskRow = 0;
    int crewPosRow = 0;
    int lightHalfWidth = 0;
    QString stationType; // "島外", "島内", "対" or empty
    int startRequest = 0;
};

// The two entry points of the Viewer that the main window calls.
class ViewerPort {
public:
    virtual ~ViewerPort() = default;
    // Show the Viewer and reload the images of the layers whose switches are on.
    virtual void main() = 0;
    // CrewPosRow changed; the next frame reads it.
    virtual void indexLoad() = 0;
};

} // namespace velmora
