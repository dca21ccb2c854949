// The delimited reader on arbitrary data files through one fixed layout of
// four short fields; every record read is also rebuilt as a line.
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "records/Hypertrack.h"

namespace {
const char kLayout[] =
    "TRK_NAME=FUZZ\r\nREC_LEN=24\r\nTYPES=1\r\nID_POS=1\r\nVAR_LEN=1\r\n"
    "[REC_01]\r\nREC_NAME=RIGA\r\nREC_ID=\r\nFIELDS=4\r\n"
    "1) 1 4 Uno ALIAS=UNO\r\n2) 5 6 Due ALIAS=DUE\r\n"
    "3) 11 1 Tre ALIAS=TRE\r\n4) 12 8 Quattro ALIAS=QUATTRO TYPE=ftFloat\r\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string layout = fuzz::WriteInput(
        "delimited.trk", reinterpret_cast<const std::uint8_t*>(kLayout), sizeof kLayout - 1);
    const std::string path = fuzz::WriteInput("delimited.csv", data, size);

    OrnHyperTrack track;
    if (!track.LoadLayout(layout.c_str())) abort();
    track.SetFilePath(path.c_str());
    track.SetMode(omReadOnly);
    try {
        track.SetActive(true);
    } catch (const std::wstring&) {
        return 0;
    }
    track.CountColumns();
    for (int i = 0; i < 10000 && track.ReadRecord(-1); ++i) {
        track.ActiveRecord()->FieldByName("QUATTRO")->AsFloat();
        track.BuildLine(0);
    }
    track.Rewind();
    track.ReadRecord(-1);
    return 0;
}
