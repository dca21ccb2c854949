// The record file on arbitrary bytes: open and inspect, count, read lines and
// fixed records. The first two bytes choose the record length and the flags.
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "records/File.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int recordLength = data[0] % 80;
    const bool crLf = (data[1] & 1) != 0;
    const bool filter = (data[1] & 2) != 0;
    const int maxLength = (data[1] >> 2) % 100;
    const std::string path = fuzz::WriteInput("file.dat", data + 2, size - 2);

    OrnFile file(crLf);
    if (recordLength > 0) file.SetRecordLength(recordLength);
    if (!file.Open(path.c_str(), omReadOnly)) return 0;
    file.CountRecords();
    file.FileSize();
    for (int i = 0; i < 1000 && file.ReadLine(maxLength, filter) >= 0; ++i) {
    }
    file.Rewind();
    for (int i = 0; i < 1000 && file.ReadRecord(-1); ++i) {
        file.GetPosition(1);
    }
    file.Seek(-3, 1, 1);
    file.ReadRecord(0);
    file.Close();
    return 0;
}
