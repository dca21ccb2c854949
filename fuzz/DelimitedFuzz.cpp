// The delimited reader on arbitrary data files through one fixed layout of
// four short fields, read twice side by side: every record with ReadRecord,
// also rebuilt as a line, and plain lines where ReadPlainLine takes them,
// which must agree with it.
#include <cstdint>
#include <cstring>
#include <string>

#include "delimited/Hypertrack.h"
#include "fuzz/FuzzInput.h"
#include "layouts/Amount.h"

namespace {
const char kLayout[] =
    "TRK_NAME=FUZZ\r\nREC_LEN=24\r\nTYPES=1\r\nID_POS=1\r\nVAR_LEN=1\r\n"
    "[REC_01]\r\nREC_NAME=RIGA\r\nREC_ID=\r\nFIELDS=4\r\n"
    "1) 1 4 Uno ALIAS=UNO\r\n2) 5 6 Due ALIAS=DUE\r\n"
    "3) 11 1 Tre ALIAS=TRE\r\n4) 12 8 Quattro ALIAS=QUATTRO TYPE=ftFloat\r\n";

// A track of the layout, loaded once: loading it anew for every input would
// cost more than reading the input.
OrnHyperTrack& Track(int which) {
    static const std::string layout =
        fuzz::WriteInput("delimited.trk", reinterpret_cast<const std::uint8_t*>(kLayout), sizeof kLayout - 1);
    static OrnHyperTrack* const tracks = [] {
        auto* loaded = new OrnHyperTrack[2];
        for (int i = 0; i < 2; ++i) {
            if (!loaded[i].LoadLayout(layout.c_str())) abort();
            loaded[i].SetMode(omReadOnly);
        }
        return loaded;
    }();
    return tracks[which];
}

// The track opened on the data file, closed again when the input is done,
// also when the open failed: a file found not to hold whole records stays
// open, and left so it would still be open when the process ends.
struct Opened {
    Opened(int which, const std::string& path) : track(&Track(which)) {
        track->SetFilePath(path.c_str());
        opened = track->SetActive(true);
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    ~Opened() { track->SetActive(false); }
    OrnHyperTrack* operator->() const { return track; }
    explicit operator bool() const { return opened; }

    OrnHyperTrack* track;
    bool opened;
};

// FloatOf gives AsFloat's number, to the bit.
void CompareFloat(const std::string& value) {
    OrnField field;
    field.FValue = value;
    const double rewritten = field.AsFloat();
    const double inPlace = OrnField::FloatOf(value);
    if (std::memcmp(&rewritten, &inPlace, sizeof rewritten) != 0) abort();
    // A plain amount is within the limit, and its cents read back from
    // their own text; blanks read as 0.
    Decimal plain = Decimal::OfCents(-1);
    switch (PlainAmount::Read(value, plain)) {
    case PlainAmount::Verdict::Amount: {
        if (!(plain.Abs() < PlainAmount::kLimit)) abort();
        const Decimal cents = plain.RoundedToCents();
        Decimal again;
        if (cents.Abs() < PlainAmount::kLimit &&
            (PlainAmount::Read(cents.ToText(), again) != PlainAmount::Verdict::Amount || again != cents))
            abort();
        break;
    }
    case PlainAmount::Verdict::Empty:
        if (plain != Decimal()) abort();
        break;
    default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteInput("delimited.csv", data, size);
    const Opened whole(0, path);
    const Opened plain(1, path);
    if (!whole || !plain) return 0;
    whole->CountColumns();
    OrnHyperTrack::PlainLine line;
    for (int i = 0; i < 10000; ++i) {
        const bool read = whole->ReadRecord(-1);
        const OrnRecord& record = *whole->Type(0);
        if (plain->ReadPlainLine(line)) {
            if (!read) abort();
            for (std::int32_t column = 0; column < record.FFieldCount; ++column) {
                if (line.Value(static_cast<std::size_t>(column)) != record.FFields[column]->FValue) abort();
            }
            if (std::string(line.text) + std::string(line.closing, ';') != whole->Record()) abort();
        } else {
            if (plain->ReadRecord(-1) != read) abort();
            for (std::int32_t column = 0; column < record.FFieldCount; ++column) {
                if (plain->Type(0)->FFields[column]->FValue != record.FFields[column]->FValue) abort();
            }
        }
        CompareFloat(record.FindField("QUATTRO")->FValue);
        if (read) whole->BuildLine(0);
        if (!read && whole->FEof) break;
    }
    whole->Rewind();
    whole->ReadRecord(-1);
    return 0;
}
