// The window's two clicks where the surroundings change between them: the
// source edited, links put where the run writes, a transit account a row
// cannot carry, a second run wanting the same folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/Interface_frm.h"
#include "app/tests/WindowFixture.h"
#include "platform/FileSystem.h"
#include "platform/FolderLock.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"
#include "vcl/Application.h"
#include "vcl/HeadlessBackend.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

// One balanced movement: 120,00 on an E account and -120,00 on a P account add up to zero, and the
// preliminary checks accept it. The header is part of the source but never of the output.
const std::string kSource =
    "MOV_NO;MOV_PRG;DATA;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA;DESCRIZIONE\r\n"
    "1;1;02/01/2025;610100001;E;CC01;120,00;Fattura\r\n"
    "1;2;02/01/2025;240100001;P;;-120,00;Fornitore\r\n";
// What a run makes of kSource with the transit account 460151051: each source row opens a movement
// of its own, closed by a transit row of the opposite amount. Row 1;2 of -120,00 becomes 2;1, and
// 2;2 brings back 120,00. Both transit rows read Fattura, though the second source row says
// Fornitore, and each row ends in one more separator.
const std::string kOutput =
    "1;1;02/01/2025;610100001;E;CC01;120,00;Fattura;\r\n"
    "1;2;02/01/2025;460151051;P;;-120,00;Fattura;\r\n"
    "2;1;02/01/2025;240100001;P;;-120,00;Fornitore;\r\n"
    "2;2;02/01/2025;460151051;P;;120,00;Fattura;\r\n";
const std::wstring kPassed = L"Controlli preliminari superati";

// Every entry under a folder: its kind and bytes, or a link's target.
[[maybe_unused]] std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), root).string();
        // Links are tested first because is_directory and a read both follow them: a link to a
        // file would be recorded as that file's bytes, and a link replaced by a copy would go
        // unnoticed.
        if (it->is_symlink())
            entries[name] = "link to " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            entries[name] = "folder";
        else
            entries[name] = "file " + TempFolder::Read(it->path().string());
    }
    return entries;
}

class WindowSafety : public WindowFixture {
protected:
    WindowSafety() {
        Start();
        source = data.Write("movimenti.csv", kSource);
    }

    std::string OutputPath() const { return (OutputFolder() / "movimenti_BL.CSV").string(); }
    std::vector<std::string> OutputFiles() const {
        std::vector<std::string> names;
        // The iterator throws when the folder does not exist, so this is for use once a choice has
        // made it. Directory order is unspecified, hence the sort before names are compared.
        for (const auto& entry : fs::directory_iterator(OutputFolder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::wstring Changed() const {
        return L"Il file " + platform::PathToWide(source) +
               L" è cambiato dopo i controlli preliminari: esecuzione interrotta. Scegli di nuovo il file per "
               L"ricontrollarlo";
    }

    std::string source;
};

// Rows added, or a value changed in place, after the checks: the run stops
// and removes what it wrote.
TEST_F(WindowSafety, ASourceChangedAfterTheChecksStopsTheRun) {
    // The first edit makes the file one row longer. The second turns 120,00 into 920,00 and keeps
    // the number of bytes, so a comparison of sizes alone would let it through.
    const std::string edits[] = {
        kSource + "2;1;03/01/2025;610100001;E;CC01;50,00;Aggiunta\r\n",
        "MOV_NO;MOV_PRG;DATA;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA;DESCRIZIONE\r\n"
        "1;1;02/01/2025;610100001;E;CC01;920,00;Fattura\r\n"
        "1;2;02/01/2025;240100001;P;;-120,00;Fornitore\r\n",
    };
    for (const std::string& edited : edits) {
        SCOPED_TRACE(edited.size() == kSource.size() ? "same size" : "rows added");
        // The pass before left edited bytes, a message and log lines behind. All three are reset
        // so that the expectations below see this pass only.
        data.Write("movimenti.csv", kSource);
        ui.messageBoxes.clear();
        form().memUser->Lines->Clear();
        Choose(source);
        ASSERT_TRUE(form().spbExecute->Enabled.Get()) << Boxes().size();
        // The stream is a temporary, closed at the end of this statement, so the edited bytes have
        // reached the file before the click starts the run.
        std::ofstream(source, std::ios::binary | std::ios::trunc) << edited;
        form().spbExecute->Click();
        EXPECT_EQ(Boxes(), std::vector<std::wstring>{Changed()});
        EXPECT_EQ(Log().back(), L"Esecuzione del programma interrotta");
        // Even temp.csv, which the checks leave in the folder, must be gone after the
        // interruption.
        EXPECT_TRUE(OutputFiles().empty()) << OutputFiles().size();
    }
}

// Links made between the two clicks where the run writes: written over as
// names, never through; their targets keep their bytes.
TEST_F(WindowSafety, LinksMadeBetweenTheClicksAreNotWrittenThrough) {
#if defined(_WIN32)
    GTEST_SKIP() << "symbolic links made by a test are POSIX only";
#else
    const std::string target = data.Write("bilancio.txt", "dati dell'utente\n");
    Choose(source);
    ASSERT_TRUE(form().spbExecute->Enabled.Get());
    fs::create_symlink(target, OutputPath());
    // The checks have already made temp.csv, and create_symlink fails on a name that exists. The
    // output file is not there before a first run, so its link needs no removal.
    fs::remove(OutputFolder() / "temp.csv");
    fs::create_symlink(target, OutputFolder() / "temp.csv");
    auto before = Snapshot(data.path());
    // The run is meant to change what the output folder holds, so those entries are left out on
    // both sides. What remains includes bilancio.txt with its bytes, which would differ if a write
    // went through a link.
    std::erase_if(before, [](const auto& entry) { return entry.first.starts_with("MovimentiDatev/"); });
    form().spbExecute->Click();
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(Boxes().empty()) << platform::WideToPath(Boxes().front());
    EXPECT_EQ(Log().back(), L"Esecuzione del programma terminata");
    auto after = Snapshot(data.path());
    std::erase_if(after, [](const auto& entry) { return entry.first.starts_with("MovimentiDatev/"); });
    EXPECT_EQ(after, before);
    // Reading follows a link, so the right bytes alone would not show that the name has become a
    // file of its own.
    EXPECT_FALSE(fs::is_symlink(OutputPath()));
    EXPECT_EQ(TempFolder::Read(OutputPath()), kOutput);
#endif
}

// Typed into the field: refused at "Esegui" with nothing written, and the
// checked source still waits for a corrected account.
TEST_F(WindowSafety, ATransitAccountARowCannotCarryIsRefusedUntilCorrected) {
    const std::wstring fix = L": correggi il conto di transito e riprova";
    // Each account is refused for one reason. The last has 17 digits, one more than the field's
    // 16; the one with a line break is not quoted in its message.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"", L"Il conto di transito è vuoto" + fix},
        {L"4601;51051",
         L"Il conto di transito \"4601;51051\" contiene il separatore \";\", che aggiungerebbe colonne alle righe di "
         L"transito" +
             fix},
        {L"4601\r\n51051",
         L"Il conto di transito contiene un carattere di controllo (a capo, tabulazione o simile)" + fix},
        {L"46015105146015105",
         L"Il conto di transito \"46015105146015105\" è più lungo del campo CONTO del tracciato record (16 caratteri) "
         L"e verrebbe troncato" +
             fix},
    };
    Choose(source);
    ASSERT_TRUE(form().spbExecute->Enabled.Get());
    // The source is chosen once, before the loop, so each refusal has to leave the checked state
    // intact for the next attempt. A log with just the checks' line and a folder with just
    // temp.csv show that no run began.
    for (const auto& [account, message] : cases) {
        ui.messageBoxes.clear();
        form().lbeSicTransit->Text = account;
        form().spbExecute->Click();
        EXPECT_EQ(Boxes(), std::vector<std::wstring>{message});
        EXPECT_EQ(Log(), std::vector<std::wstring>{kPassed});
        EXPECT_EQ(OutputFiles(), std::vector<std::string>{"temp.csv"});
    }
    ui.messageBoxes.clear();
    form().lbeSicTransit->Text = L"460151051";
    form().spbExecute->Click();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(TempFolder::Read(OutputPath()), kOutput);
}

// A path typed into the source's field after the checks: "Esegui" runs the
// checked file or nothing, never the one typed.
TEST_F(WindowSafety, EseguiRunsOnlyTheCheckedFile) {
    const std::string other = data.Write("altro.csv", kSource);
    const std::wstring notChecked = L"Il file indicato non è quello controllato: premi \"Scegli\" per controllarlo";
    Choose(source);
    ASSERT_TRUE(form().spbExecute->Enabled.Get());
    // The other file has the same bytes, so only its path tells it apart. The checked path with a
    // trailing blank shows that the typed text is compared without trimming.
    for (const std::wstring& typed :
         {platform::PathToWide(other), std::wstring(), platform::PathToWide(source) + L" "}) {
        ui.messageBoxes.clear();
        form().lbeFileIn->Text = typed;
        form().spbExecute->Click();
        EXPECT_EQ(Boxes(), std::vector<std::wstring>{notChecked});
        EXPECT_EQ(Log(), std::vector<std::wstring>{kPassed});
        EXPECT_EQ(OutputFiles(), std::vector<std::string>{"temp.csv"});
        EXPECT_TRUE(form().spbExecute->Enabled.Get());
    }
    // Named again: the checked file still waits for its run.
    ui.messageBoxes.clear();
    form().lbeFileIn->Text = platform::PathToWide(source);
    form().spbExecute->Click();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Log().back(), L"Esecuzione del programma terminata");
    EXPECT_EQ(TempFolder::Read(OutputPath()), kOutput);
}

// From "Scegli" to the end of the run no other process may take the folder.
TEST_F(WindowSafety, TheFolderIsHeldFromTheChoiceToTheEndOfTheRun) {
    platform::FolderLock::Outcome outcome;
    Choose(source);
    platform::SystemError error;
    // The second attempt comes from this same process, so the lock has to exclude another holder
    // there too. A false result alone could also be a system error; the outcome tells that the
    // folder is busy.
    EXPECT_FALSE(platform::FolderLock::Take(OutputFolder().string(), outcome, error));
    EXPECT_EQ(outcome, platform::FolderLock::Outcome::Busy);
    form().spbExecute->Click();
    EXPECT_TRUE(platform::FolderLock::Take(OutputFolder().string(), outcome, error));
    EXPECT_EQ(outcome, platform::FolderLock::Outcome::Taken);
}

// Another holder of the folder: the choice is refused and nothing deleted.
TEST_F(WindowSafety, AFolderInUseIsRefusedAndKept) {
    fs::create_directory(OutputFolder());
    std::ofstream(OutputPath(), std::ios::binary) << "risultato precedente\n";
    platform::FolderLock::Outcome outcome;
    platform::SystemError error;
    const auto held = platform::FolderLock::Take(OutputFolder().string(), outcome, error);
    ASSERT_TRUE(held);
    Choose(source);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"La cartella " + platform::PathToWide(OutputFolder().string()) +
                                                 std::wstring(1, static_cast<wchar_t>(platform::NativeSeparator())) +
                                                 L" è in uso da un'altra esecuzione del programma: attendi che "
                                                 L"finisca e riprova"});
    EXPECT_FALSE(form().spbExecute->Enabled.Get());
    EXPECT_EQ(TempFolder::Read(OutputPath()), "risultato precedente\n");
}

// Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
// here does. A choice that opened the path before looking at its kind would hang this test rather
// than fail it.
TEST_F(WindowSafety, AFifoChosenAsTheSourceIsRefusedAtOnce) {
#if defined(_WIN32)
    GTEST_SKIP() << "FIFOs are POSIX only";
#else
    const std::string fifo = (data.path() / "tubo.csv").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Choose(fifo);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Il percorso " + platform::PathToWide(fifo) +
                                                 L" è una pipe (FIFO), non un file: scegli un file di movimenti"});
    // Unlike a choice that passes, this refusal comes before the output folder is made.
    EXPECT_FALSE(fs::exists(OutputFolder()));
#endif
}

}  // namespace
