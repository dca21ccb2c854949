// Which layouts a source fits: the names of its header, else its first rows.
#include "app/core/LayoutFit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/LayoutCatalogue.h"
#include "fileutils/Fileutils.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"

namespace {

// Each field takes 16 characters and begins where the one before it ends, so the third starts at 1
// + 2 * 16 = 33. Six fields end at 96 and seven at 112, well inside the REC_LEN of 512: the order
// and the number of the fields tell these layouts apart, not their room.
std::string Layout(const std::vector<std::string>& fields) {
    std::string text =
        "[TRACK]\r\nTRK_NAME=PROVA\r\nREC_LEN=512\r\nTYPES=1\r\nID_POS=1\r\nVAR_LEN=1\r\n[REC_01]\r\n"
        "REC_NAME=MOVIMENTO\r\nREC_ID=\r\nFIELDS=" +
        std::to_string(fields.size()) + "\r\n";
    int start = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        text += std::to_string(i + 1) + ") " + std::to_string(start) + " 0016 " + fields[i] + "\r\n";
        start += 16;
    }
    return text;
}

// A field as it stands after its number, start and length. In the first five the description and
// the alias are different words, so a header case shows which of the two a cell was matched by.
const std::string kNumber = "Numero_movimento ALIAS=MOV_NO TYPE=ftInteger";
const std::string kRow = "Riga_movimento ALIAS=MOV_PRG TYPE=ftInteger";
const std::string kAccount = "Conto_contabile ALIAS=CONTO TYPE=ftString";
const std::string kKind = "Tipo_conto ALIAS=TIPO_ACCOUNT TYPE=ftString";
const std::string kCentre = "Centro_di_costo ALIAS=CENTRO_COSTO TYPE=ftString";
const std::string kAmount = "Importo_riga ALIAS=IMPORTO_RIGA TYPE=ftFloat";
const std::string kText = "Descrizione ALIAS=DESCRIZIONE TYPE=ftString";

// GoogleTest makes a new fixture for each test, so a file that one test writes is never there for
// the next.
class LayoutFitTest : public testing::Test {
protected:
    void SetUp() override {
        // Breve and Lungo read the same columns, Lungo one more; Altro has
        // the account and the kind the other way round.
        layouts.Write("Breve.trk", Layout({kNumber, kRow, kAccount, kKind, kCentre, kAmount}));
        layouts.Write("Lungo.trk", Layout({kNumber, kRow, kAccount, kKind, kCentre, kAmount, kText}));
        layouts.Write("Altro.trk", Layout({kNumber, kRow, kKind, kAccount, kCentre, kAmount}));
        // Stops before any record or field. The catalogue goes by file names and still lists it,
        // so every expected result below also checks that a layout with nothing to read drops out
        // without ending the search for the others.
        layouts.Write("Rotto.trk", "[TRACK]\r\nTRK_NAME=ROTTO\r\n");
        // A fatal failure in SetUp keeps the test's body from running on an empty catalogue.
        ASSERT_TRUE(catalogue.List(platform::PathToWide(layouts / ""), utilities));
    }

    // The result is compared in order: a source that two layouts fit is expected with their names
    // as the catalogue sorts them, Breve before Lungo.
    std::vector<std::wstring> Fitting(const std::string& bytes) {
        const std::string source = files.Write("giornale.csv", bytes);
        return LayoutFit::Fitting(platform::PathToWide(source), catalogue, utilities);
    }

    // The sources have a folder of their own, so a layout written beside them, as Corto.trk is
    // below, stays out of the catalogue.
    TempFolder layouts;
    TempFolder files;
    OrnFileUtilities utilities;
    LayoutCatalogue catalogue;
};

// The row number and a 1 fill the first two columns, and the given text goes on from the third:
// Rows(2, "4900;E;;1;x") makes "1;1;4900;E;;1;x" and "2;1;4900;E;;1;x".
std::string Rows(int count, const std::string& row) {
    std::string rows;
    for (int i = 1; i <= count; ++i) rows += std::to_string(i) + ";1;" + row + "\r\n";
    return rows;
}

TEST_F(LayoutFitTest, TheHeaderOrTheFirstRowsTellWhichLayoutsFit) {
    // Rows that Breve and Lungo both read. Put under a header that names neither, they show that
    // the header decides alone: the expected result is then empty, with no falling back on the
    // rows.
    const std::string breveRows = Rows(3, "4900;E;;-10,00");
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::wstring> fitting;
    };
    // Without a header the values decide. In "1;1;4900;E;;-10,00" Breve finds the account 4900 and
    // the kind E, while Altro would find 4900 as the kind and is left out. Lungo fits too, since
    // its missing last cell is no fault in a row; in a header the number of cells must agree. The
    // two cases with a bad amount on row 100 and on row 101 fix how far the look goes: the 100th
    // data row still counts, the 101st does not.
    const std::vector<Case> cases = {
        {"header by alias", "MOV_NO;MOV_PRG;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA\r\n" + breveRows, {L"Breve"}},
        {"header by description, a blank for an underscore",
         "numero movimento;Riga_Movimento;CONTO CONTABILE;tipo_conto;Centro di costo;Importo riga\r\n" + breveRows,
         {L"Breve"}},
        {"aliases and descriptions mixed",
         "MOV_NO;Riga movimento;CONTO;Tipo conto;CENTRO_COSTO;Importo riga\r\n",
         {L"Breve"}},
        {"blanks around the cells, quotes",
         "  mov_no ;\"Mov_Prg\";conto  ; TIPO_ACCOUNT;centro_costo;importo_riga\r\n",
         {L"Breve"}},
        {"the other order names the other layout",
         "MOV_NO;MOV_PRG;TIPO_ACCOUNT;CONTO;CENTRO_COSTO;IMPORTO_RIGA\r\n",
         {L"Altro"}},
        {"a cell per field of the longer layout",
         "MOV_NO;MOV_PRG;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA;Note\r\n",
         {}},
        {"the longer layout's own header",
         "MOV_NO;MOV_PRG;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA;descrizione\r\n" + Rows(2, "4900;E;;1;x"),
         {L"Lungo"}},
        {"in another order", "MOV_NO;MOV_PRG;CONTO;TIPO_ACCOUNT;IMPORTO_RIGA;CENTRO_COSTO\r\n" + breveRows, {}},
        {"a cell named otherwise", "MOV_NO;MOV_PRG;CONTO;TIPO;CENTRO_COSTO;IMPORTO_RIGA\r\n" + breveRows, {}},
        {"a header of blanks", " ; ; ; ; ; \r\n" + breveRows, {}},
        {"no header: rows that two layouts read", breveRows, {L"Breve", L"Lungo"}},
        {"no header: rows only the other order reads", Rows(3, "E;4900;;-10,00"), {L"Altro"}},
        {"no header: an amount that is none", Rows(2, "4900;E;;-10,00") + "3;1;4900;E;;dieci\r\n", {}},
        {"no header: a P before an E", Rows(1, "4900;P;;-10,00") + Rows(1, "4900;E;;10,00"), {}},
        {"a fault on the 100th data row", Rows(99, "4900;E;;-10,00") + "100;1;4900;E;;dieci\r\n", {}},
        {"a fault past the 100th data row",
         Rows(100, "4900;E;;-10,00") + "101;1;4900;E;;dieci\r\n",
         {L"Breve", L"Lungo"}},
        {"an empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Fitting(c.bytes), c.fitting);
    }
}

// Its records are shorter than the header, whose cells its fields cut: it
// still fits, as far as its fields hold the names.
TEST_F(LayoutFitTest, AHeaderLongerThanTheRecordsNamesFieldsTooShortForIt) {
    // Six fields of 4, 4, 8, 1, 4 and 8 characters, 29 in a record of 30, against a header of 59.
    // MOV_NO and MOV_PRG are both cut to "MOV_", TIPO_ACCOUNT to "T" and CENTRO_COSTO to "CENT".
    const std::string layout =
        "[TRACK]\r\nTRK_NAME=CORTO\r\nREC_LEN=30\r\nTYPES=1\r\nID_POS=1\r\nVAR_LEN=1\r\n[REC_01]\r\n"
        "REC_NAME=MOVIMENTO\r\nREC_ID=\r\nFIELDS=6\r\n"
        "1) 1 4 Numero ALIAS=MOV_NO TYPE=ftInteger\r\n2) 5 4 Riga ALIAS=MOV_PRG TYPE=ftInteger\r\n"
        "3) 9 8 Conto ALIAS=CONTO TYPE=ftString\r\n4) 17 1 Tipo ALIAS=TIPO_ACCOUNT TYPE=ftString\r\n"
        "5) 18 4 Centro ALIAS=CENTRO_COSTO TYPE=ftString\r\n6) 22 8 Importo ALIAS=IMPORTO_RIGA TYPE=ftFloat\r\n";
    const std::wstring folder = platform::PathToWide(files / "");
    files.Write("Corto.trk", layout);
    const std::string rows = Rows(2, "4900;E;;-10,00");
    const std::wstring named = platform::PathToWide(
        files.Write("intestato.csv", "MOV_NO;MOV_PRG;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA\r\n" + rows));
    EXPECT_TRUE(LayoutFit::Fits(named, folder, L"Corto", utilities));
    // A cut cell still differs from another name.
    const std::wstring other = platform::PathToWide(
        files.Write("altro.csv", "MOV_NO;MOV_PRG;CONTO;SEGNO;CENTRO_COSTO;IMPORTO_RIGA\r\n" + rows));
    // The field of one character keeps "S" of SEGNO where the alias begins with "T", and that is
    // enough to refuse the layout although the rows below are the same.
    EXPECT_FALSE(LayoutFit::Fits(other, folder, L"Corto", utilities));
}

// An empty answer covers two cases: the layout in use fits already, or more than one other fits
// and none can be singled out.
TEST_F(LayoutFitTest, AnotherLayoutIsNamedOnlyWhenItAloneFits) {
    const std::string header = "MOV_NO;MOV_PRG;TIPO_ACCOUNT;CONTO;CENTRO_COSTO;IMPORTO_RIGA\r\n";
    const std::wstring source = platform::PathToWide(files.Write("giornale.csv", header));
    EXPECT_EQ(LayoutFit::OtherFitting(source, L"Breve", catalogue, utilities), L"Altro");
    EXPECT_EQ(LayoutFit::OtherFitting(source, L"Altro", catalogue, utilities), L"");
    // Breve and Lungo both read these rows and Altro does not, so the answer is empty because of
    // the tie and not because the layout in use fits.
    const std::wstring both = platform::PathToWide(files.Write("due.csv", Rows(2, "4900;E;;-10,00")));
    EXPECT_EQ(LayoutFit::OtherFitting(both, L"Altro", catalogue, utilities), L"");
    // A layout that cannot be used and a source that is not there both give a plain false.
    EXPECT_FALSE(LayoutFit::Fits(source, platform::PathToWide(layouts / ""), L"Rotto", utilities));
    EXPECT_FALSE(LayoutFit::Fits(platform::PathToWide(files / "manca.csv"), platform::PathToWide(layouts / ""),
                                 L"Altro", utilities));
}

}  // namespace
