// The layout loader on arbitrary layout files; a layout that loads is then
// exercised once through a record built, posted and read back.
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "layouts/Track.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string layout = fuzz::WriteInput("layout.trk", data, size);
    OrnTrack track;
    if (!track.LoadLayout(layout.c_str())) return 0;

    const std::string dataPath = fuzz::WriteInput("layout.dat", nullptr, 0);
    if (!track.Open(dataPath.c_str(), omCreate)) return 0;
    for (std::int32_t type = 0; type < track.FTypeCount && type < 4; ++type) {
        track.NewRecord(type);
        OrnRecord* record = track.Type(type);
        for (std::int32_t i = 0; record != nullptr && i < record->FFieldCount && i < 64; ++i) {
            if (OrnField* field = record->FFields[static_cast<std::size_t>(i)].get()) {
                field->SetValue("0123456789ABCDEF");
            }
        }
        track.PostRecord(-1);
        track.PostRecordFillId(-1, '#');
    }
    track.Rewind();
    for (int i = 0; i < 8 && track.ReadRecord(-1); ++i) {
    }
    track.Close();
    return 0;
}
