// A layout made from a source's header: written whole, read back by the
// loader to the same fields, and refused with nothing written.
#include "app/core/LayoutMaker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/core/LayoutAliases.h"
#include "app/core/LayoutText.h"
#include "layouts/Track.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"

// Stands outside the unnamed namespace because GoogleTest finds PrintTo by argument-dependent
// lookup, in the namespace of LayoutField itself. Without it a failed comparison would show the
// fields as raw bytes.
void PrintTo(const LayoutField& f, std::ostream* os) {
    *os << f.description << " ALIAS=" << f.alias << " LEN=" << f.length << " TYPE=" << static_cast<int>(f.type);
}

namespace {

namespace fs = std::filesystem;

std::wstring Wide(const std::string& utf8) { return platform::PathToWide(utf8); }

// The loader's view of a layout file.
struct Loaded {
    // Kept in the type the maker takes and gives, so that a whole list compares with ==. The
    // starts are a list of their own, since a LayoutField is made without one.
    std::vector<LayoutField> fields;
    std::vector<std::int32_t> starts;
    std::int32_t recordLength = 0;
    bool varLen = false;
};

// Uses EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
// void. A failure is recorded and the caller still gets a value to compare.
Loaded Load(const std::string& path) {
    OrnTrack track;
    Loaded loaded;
    EXPECT_TRUE(track.LoadLayout(path.c_str())) << path;
    EXPECT_EQ(track.FTypeCount, 1);
    // Returns before Type(0) is touched when there is not exactly one record type; the empty
    // result then fails the caller's comparison too.
    if (track.FTypeCount != 1) return loaded;
    for (const auto& field : track.Type(0)->FFields) {
        EXPECT_NE(field, nullptr);
        if (field == nullptr) continue;
        // The texts come as C strings that may be null, and building a std::string from null is
        // undefined; a missing text is compared as an empty one.
        loaded.fields.push_back({field->Description() ? field->Description() : "", field->Alias() ? field->Alias() : "",
                                 field->FLength, static_cast<TFieldTypeCode>(field->FType->FCode)});
        loaded.starts.push_back(field->FStart);
    }
    loaded.recordLength = track.FRecordLength;
    loaded.varLen = track.FVarLen;
    return loaded;
}

// The file gives each field a start that LayoutField does not hold, so the writer has to add up
// the lengths: 1, 1 + 10 = 11, 11 + 3 = 14, 14 + 1 = 15 and 15 + 12345 = 12360. The length of five
// digits also shows that a number wider than the usual four is read back whole.
TEST(LayoutText, ReadsBackToTheSameFieldsEachStartingWhereTheLastEnds) {
    const std::vector<LayoutField> fields = {
        {"Movimento", "MOV_NO", 10, ftInteger},
        {"Riga", "MOV_PRG", 3, ftInteger},
        {"Centro_di_costo", "CENTRO_COSTO", 1, ftString},
        {"Importo", "IMPORTO_RIGA", 12345, ftFloat},
        // As long as a header cell may make them.
        {std::string(40, 'D'), std::string(40, 'A'), 7, ftString},
    };
    TempFolder folder;
    const std::string path = folder.Write("Prova.trk", LayoutText("PROVA", fields));
    const Loaded loaded = Load(path);
    EXPECT_EQ(loaded.fields, fields);
    EXPECT_EQ(loaded.starts, (std::vector<std::int32_t>{1, 11, 14, 15, 12360}));
    EXPECT_TRUE(loaded.varLen);
    // The record length is checked twice: against the function that computes it, and against a
    // lower bound worked out here, twice the 12366 characters of the fields plus 3 for each of the
    // five, which makes 24747. A change that shortens both the file's value and the function's
    // would pass the first check but not the second.
    EXPECT_EQ(loaded.recordLength, LayoutRecordLength(fields));
    EXPECT_GE(loaded.recordLength, 2 * (10 + 3 + 1 + 12345 + 7) + 3 * 5);
}

// Letter case, blanks at the ends and the choice of blank or underscore do not matter, and two
// blanks count as one. Beyond that the whole cell must match: "Sottoconto" contains "conto" and
// "Importo (EUR)" begins with a known name, yet neither is recognised, so such a column has to be
// pointed out by the user.
TEST(LayoutAliases, CellsAreRecognisedByTheAliasOrTheNameExportsGive) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"MOV_NO", "MOV_NO"},
        {" mov no ", "MOV_NO"},
        {"Movimento", "MOV_NO"},
        {"Riga", "MOV_PRG"},
        {"riga_movimento", "MOV_PRG"},
        {"Conto", "CONTO"},
        {"TIPO", "TIPO_ACCOUNT"},
        {"Tipo conto", "TIPO_ACCOUNT"},
        {"Centro", "CENTRO_COSTO"},
        {"Centro di  costo", "CENTRO_COSTO"},
        {"Importo", "IMPORTO_RIGA"},
        {"importo_riga", "IMPORTO_RIGA"},
        {"Importo (EUR)", std::nullopt},
        {"Conti", std::nullopt},
        {"", std::nullopt},
        {"Sottoconto", std::nullopt},
    };
    for (const auto& [cell, alias] : cases) EXPECT_EQ(layoutaliases::Recognised(cell), alias) << cell;
}

// A user's layouts folder two levels below a fresh one, and the program's.
struct Folders {
    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in the order they are declared. Its destructor runs last for the same reason.
    TempFolder root;
    // Ends with a separator, so that a file name can be appended directly, as the expected paths
    // and messages do.
    std::string user = TempFolder::Utf8(root.path() / "dati" / "ziroruze" / "tracciati") + "/";
    std::string program = TempFolder::Utf8(root.path() / "programma") + "/";
    // Makes the program's folder alone. The user's folder and the two above it are left out, so
    // that a test can see whether Make creates them or, on a refusal, leaves them alone.
    Folders() { fs::create_directories(TempFolder::PathOf(program)); }
    // The empty third value is the list of chosen columns; a test that needs some sets
    // request.columns afterwards.
    LayoutRequest Request(const std::string& source, const std::string& name) const {
        return {Wide(source), Wide(name), {}, Wide(user), Wide(program)};
    }
};

// "Descrizione" holds the longest value, of 24 bytes in UTF-8; the header
// counts as a row ("Riga", "Tipo"); "Conto", "Movimento" and "Importo" are
// shorter than what the run writes there (the transit account, the movement
// numbers and totals); the empty cells at the header's end are columns too,
// with names of their own.
const char kSource[] =
    "Movimento;Riga;Conto;Tipo;Centro di costo;Importo;Descrizione;Data valuta;;\r\n"
    "1;1;6100;E;;-12,50;Caff\xC3\xA8 e cornetti al bar;01/02/2024\r\n"
    "1;2;4100;P;CC1;12,50;Banca;01/02/2024;;\r\n";

// Lengths are in bytes, and a field is never shorter than its own header cell: "Data valuta" gives
// 11 although its dates take 10. A column with no text at all still gets 1. The first data row has
// eight cells under a header of ten, which is no reason to refuse the file.
TEST(LayoutMaker, MakesOneFieldPerCellAsLongAsItsLongestValue) {
    Folders folders;
    TempFolder sources;
    const std::string source = sources.Write("estratto.csv", kSource);
    // The name is given with its extension here and without it in the next test; the path expected
    // below shows that ".trk" is not added a second time.
    const LayoutMade made = LayoutMaker::Make(folders.Request(source, "Banca.trk"));
    ASSERT_TRUE(made.Made()) << platform::WideToPath(made.refusal);
    EXPECT_EQ(made.path, Wide(folders.user + "Banca.trk"));
    // A column that is not one of the six known ones takes its alias from its own name, in
    // capitals with underscores for blanks, and is read as text even when it holds dates. The
    // nameless ones are numbered by their place in the header, so the ninth is Colonna_9.
    const std::vector<LayoutField> expected = {
        {"Movimento", "MOV_NO", 10, ftInteger},
        {"Riga", "MOV_PRG", 4, ftInteger},
        {"Conto", "CONTO", 9, ftString},
        {"Tipo", "TIPO_ACCOUNT", 4, ftString},
        {"Centro_di_costo", "CENTRO_COSTO", 15, ftString},
        {"Importo", "IMPORTO_RIGA", 17, ftFloat},
        {"Descrizione", "DESCRIZIONE", 24, ftString},
        {"Data_valuta", "DATA_VALUTA", 11, ftString},
        {"Colonna_9", "COLONNA_9", 1, ftString},
        {"Colonna_10", "COLONNA_10", 1, ftString},
    };
    EXPECT_EQ(made.fields, expected);
    // Reads the file itself with the loader, since made.fields could be right while the text on
    // disk is not.
    EXPECT_EQ(Load(platform::WideToPath(made.path)).fields, expected);
    // Nothing beside it: the temporary name is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(TempFolder::PathOf(folders.user)), fs::directory_iterator()), 1);
}

// Only the cell Conto would be recognised in this header, and it is not the account the user
// means.
TEST(LayoutMaker, TheUsersColumnsNameWhatTheHeaderDoesNot) {
    Folders folders;
    TempFolder sources;
    const std::string source = sources.Write(
        "fec.csv", "Mouvement;Ligne;Compte;Type;Centre;Montant;Conto\n1;1;6100;E;;-1,00;x\n1;2;4100;P;;1,00;y\n");
    LayoutRequest request = folders.Request(source, "Fec");
    // Each pair is the program's alias and the header cell that holds it. "mouvement" stands for
    // "Mouvement" in the file: letter case does not matter in a chosen name either.
    request.columns = {{"MOV_NO", L"mouvement"},  {"MOV_PRG", L"Ligne"},       {"CONTO", L"Compte"},
                       {"TIPO_ACCOUNT", L"Type"}, {"CENTRO_COSTO", L"Centre"}, {"IMPORTO_RIGA", L"Montant"}};
    const LayoutMade made = LayoutMaker::Make(request);
    ASSERT_TRUE(made.Made()) << platform::WideToPath(made.refusal);
    std::vector<std::string> aliases;
    for (const LayoutField& field : made.fields) aliases.push_back(field.alias);
    // The chosen column wins over the cell named Conto, which keeps an alias of its own.
    EXPECT_EQ(aliases, (std::vector<std::string>{"MOV_NO", "MOV_PRG", "CONTO", "TIPO_ACCOUNT", "CENTRO_COSTO",
                                                 "IMPORTO_RIGA", "CONTO_2"}));
}

// Every refusal's whole message; nothing is written, not even the folder.
TEST(LayoutMaker, RefusalsSayWhyAndWhatToDoAndWriteNothing) {
    Folders folders;
    TempFolder sources;
    const std::string source = sources.Write("estratto.csv", kSource);
    // Four of the six needed columns are recognised here. Sottoconto and Valore are not, which
    // leaves exactly CONTO and IMPORTO_RIGA to ask for.
    const std::string noAccount =
        sources.Write("senzaconto.csv", "Movimento;Riga;Sottoconto;Tipo;Centro;Valore\n1;1;6100;E;;-1,00\n");
    // Two ways of having no header, with one message for both: a first row that holds numbers, and
    // a first row with nothing but separators.
    const std::string noHeader = sources.Write("dati.csv", "1;1;6100;E;;-1,00\n1;2;4100;P;;1,00\n");
    const std::string blankFirst = sources.Write("vuota.csv", ";;\n1;1;6100;E;;-1,00\n");
    fs::create_directories(TempFolder::PathOf(folders.user));
    // One existing layout in each folder, so that a clash of names is tried against both. The
    // streams are temporaries: each file is closed at the end of its statement, before Make looks
    // for it.
    std::ofstream(TempFolder::PathOf(folders.program + "Movimenti.trk")) << "[TRACK]\n";
    std::ofstream(TempFolder::PathOf(folders.user + "Paghe.trk")) << "[TRACK]\n";

    const std::string devices =
        "è il nome di un dispositivo di Windows (CON, PRN, AUX, NUL, da COM1 a COM9, da LPT1 a LPT9)";
    const std::string characters = "contiene uno dei caratteri < > : \" / \\ | ? * o un carattere di controllo";
    const std::string atEnd = "finisce con un punto o uno spazio";
    // Quotes the name exactly as it was typed, an extension or a blank at the end included, while
    // the message of a clash drops ".trk": "PAGHE.trk" is told as "PAGHE".
    const auto invalid = [](const std::string& name, const std::string& why) {
        return "Il tracciato record \"" + name + "\" non è stato creato\r\nIl nome \"" + name +
               "\" non è un nome di file valido su Windows: " + why +
               ". Scegli un altro nome, ad esempio quello della banca o del programma che ha scritto il file";
    };
    const std::string cells = "\"Movimento\", \"Riga\", \"Sottoconto\", \"Tipo\", \"Centro\", \"Valore\"";
    struct Case {
        std::string source;
        std::string name;
        std::vector<std::pair<std::string, std::wstring>> columns;
        std::string refusal;
        // The aliases that still need a column. Expected only where the user can answer by
        // pointing columns out; for every other refusal the list must be empty, even when the same
        // source lacks those columns.
        std::vector<std::string> missing;
    };
    // The message about missing columns changes from plural to singular once CONTO is given and
    // one field is left. The clash cases differ from the file on disk in letter case, and the
    // message names the file as the disk has it. Every bad name comes with a source that is good,
    // so the name alone can be the cause. "nul.txt" shows that an extension does not hide a device
    // name, and "Lpt1 " that the blank at the end is reported before the device.
    const std::vector<Case> cases = {
        {noAccount,
         "Conti",
         {},
         "Il tracciato record \"Conti\" non è stato creato\r\nL'intestazione del file non dice "
         "quale colonna contiene CONTO, IMPORTO_RIGA, che il programma usa. Le colonne dell'intestazione sono: " +
             cells + ". Indica la colonna di ciascuno e riprova",
         {"CONTO", "IMPORTO_RIGA"}},
        {noAccount,
         "Conti",
         {{"CONTO", L"Sottoconto"}},
         "Il tracciato record \"Conti\" non è stato creato\r\n"
         "L'intestazione del file non dice quale colonna contiene IMPORTO_RIGA, che il programma usa. Le colonne "
         "dell'intestazione sono: " +
             cells + ". Indica la colonna di questo campo e riprova",
         {"IMPORTO_RIGA"}},
        {noAccount,
         "Conti",
         {{"CONTO", L"Conto"}},
         "Il tracciato record \"Conti\" non è stato creato\r\nLa colonna "
         "\"Conto\" indicata per CONTO non è nell'intestazione del file, le cui colonne sono: " +
             cells + ". Indica una di queste",
         {}},
        {noAccount,
         "Conti",
         {{"DATA", L"Riga"}},
         "Il tracciato record \"Conti\" non è stato creato\r\nDATA non è uno "
         "dei campi di cui si indica la colonna: MOV_NO, MOV_PRG, CONTO, TIPO_ACCOUNT, CENTRO_COSTO, IMPORTO_RIGA. "
         "Indica uno di questi",
         {}},
        {noHeader,
         "Dati",
         {},
         "Il tracciato record \"Dati\" non è stato creato\r\nLa prima riga del file " + noHeader +
             " non è un'intestazione con i nomi delle colonne (è vuota o vi compaiono numeri): aggiungi in cima al "
             "file "
             "una riga con i nomi delle colonne, separati da punto e virgola, e riprova",
         {}},
        {blankFirst,
         "Dati",
         {},
         "Il tracciato record \"Dati\" non è stato creato\r\nLa prima riga del file " + blankFirst +
             " non è un'intestazione con i nomi delle colonne (è vuota o vi compaiono numeri): aggiungi in "
             "cima al file una riga con i nomi delle colonne, separati da punto e virgola, e riprova",
         {}},
        {source,
         "movimenti",
         {},
         "Il tracciato record \"movimenti\" non è stato creato\r\nEsiste già un tracciato "
         "record con questo nome (" +
             folders.program +
             "Movimenti.trk), che il programma non sostituisce: scegli un "
             "altro nome",
         {}},
        {source,
         "PAGHE.trk",
         {},
         "Il tracciato record \"PAGHE\" non è stato creato\r\nEsiste già un tracciato "
         "record con questo nome (" +
             folders.user +
             "Paghe.trk), che il programma non sostituisce: scegli un altro "
             "nome",
         {}},
        {source, "", {}, invalid("", "il nome è vuoto"), {}},
        {source, "CON", {}, invalid("CON", devices), {}},
        {source, "nul.txt", {}, invalid("nul.txt", devices), {}},
        {source, "com7", {}, invalid("com7", devices), {}},
        {source, "Lpt1 ", {}, invalid("Lpt1 ", atEnd), {}},
        {source, "Banca.", {}, invalid("Banca.", atEnd), {}},
        {source, "a/b", {}, invalid("a/b", characters), {}},
        {source, "Banca?", {}, invalid("Banca?", characters), {}},
        {source, "a\tb", {}, invalid("a\tb", characters), {}},
    };
    // All the cases share the same folders, so the counts after the loop answer for every one of
    // them at once: a file left behind by any refusal would make one of the folders hold more than
    // one entry.
    for (const Case& c : cases) {
        LayoutRequest request = folders.Request(c.source, c.name);
        request.columns = c.columns;
        const LayoutMade made = LayoutMaker::Make(request);
        EXPECT_FALSE(made.Made()) << c.name;
        EXPECT_EQ(platform::WideToPath(made.refusal), c.refusal) << c.name;
        EXPECT_EQ(made.missing, c.missing) << c.name;
    }
    // The two layouts put there by the test alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(TempFolder::PathOf(folders.user)), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(TempFolder::PathOf(folders.program)), fs::directory_iterator()), 1);

    // Refused before the user's folder is there: it is not made either.
    Folders fresh;
    // The name and the folders are good and only the columns are missing, so the refusal comes
    // from reading the source; the check that follows shows that the folder is not created ahead
    // of that.
    EXPECT_FALSE(LayoutMaker::Make(fresh.Request(noAccount, "Conti")).Made());
    EXPECT_FALSE(fs::exists(TempFolder::PathOf(fresh.user)));
}

}  // namespace
