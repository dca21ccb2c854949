#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <utility>
#include <vector>

#include "vcl/Exception.h"
#include "vcl/HeadlessBackend.h"
#include "vcl/StringList.h"
#include "vcl/SysUtils.h"

namespace {

TEST(Format, WritesTheFormsTheWindowUses) {
    EXPECT_EQ(Format(L"%s [Rev. %s]", std::wstring(L"Ziroruze"), L"1.0.00/25"), L"Ziroruze [Rev. 1.0.00/25]");
    EXPECT_EQ(Format(L"%i", 6), L"6");
    EXPECT_EQ(Format(L"Scrittura del mov. n. %d (econ.)", 12), L"Scrittura del mov. n. 12 (econ.)");
    EXPECT_EQ(Format(L"%s_BL", L"movimenti"), L"movimenti_BL");
    EXPECT_EQ(Format(L"%.2f", 1234.5), L"1234.50");
    EXPECT_EQ(Format(L"%.2f", -300.25), L"-300.25");
    EXPECT_EQ(Format(L"%.2f", 0.0), L"0.00");
    EXPECT_EQ(Format(L"100%% %5d|%-3d|", 42, 7), L"100%    42|7  |");
}

TEST(Format, WritesADotWhateverTheLocale) {
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Any installed locale with a decimal comma would do; without one the
    // check still holds in the C locale.
    if (std::setlocale(LC_NUMERIC, "it_IT.UTF-8") == nullptr) std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(Format(L"%.2f", 2.5), L"2.50");
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(Format, RefusesAMissingOrMismatchedArgument) {
    EXPECT_THROW(Format(L"%d"), Exception);
    EXPECT_THROW(Format(L"%d", L"testo"), Exception);
    EXPECT_THROW(Format(L"%s", 3), Exception);
    EXPECT_THROW(Format(L"%q", 3), Exception);
    EXPECT_THROW(Format(L"fine %"), Exception);
}

TEST(ExtractFilePath, KeepsTheFolderWithItsSeparator) {
    const struct {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* name;
    } cases[] = {
        {L"/opt/ziroruze/ziroruze", L"/opt/ziroruze/", L"ziroruze"},
        {L"C:\\Programmi\\Ziroruze.exe", L"C:\\Programmi\\", L"Ziroruze.exe"},
        {L"C:Ziroruze.exe", L"C:", L"Ziroruze.exe"},
        {L"ziroruze", L"", L"ziroruze"},
        {L"/", L"/", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    }
}

// A sorted list's duplicate rule: ignored, accepted, or refused with the
// run-time library's exception, as VCL's EStringListError is one.
TEST(StringList, DuplicatesFollowTheRule) {
    TStringList list;
    list.SetSorted(true);
    EXPECT_EQ(list.Add(L"b"), 0);
    EXPECT_EQ(list.Add(L"b"), -1);
    list.Duplicates = dupAccept;
    EXPECT_EQ(list.Add(L"b"), 0);
    EXPECT_EQ(list.Count(), 2);
    list.Duplicates = dupError;
    try {
        list.Add(L"b");
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message, L"Elenco di stringhe: duplicati non ammessi");
    }
    EXPECT_EQ(list.Count(), 2);
}

TEST(StringList, ReportsEachChange) {
    TStringList list;
    int changes = 0;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.Add(L"Movimenti");
    list.Clear();
    list.Clear();  // nothing to clear
    TStringList other;
    other.Add(L"A");
    other.Add(L"B");
    list.Assign(other);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Strings(1), L"B");
}

TEST(StringList, AnUpdateReportsItsChangesOnceAtItsOutermostEnd) {
    TStringList list;
    // Each report: the count, and the first entry that may have changed.
    std::vector<std::pair<int, int>> reports;
    list.OnChange = [&](TObject*) { reports.emplace_back(list.Count(), list.ChangedFrom()); };
    list.Add(L"Controlli preliminari superati");
    list.BeginUpdate();
    list.Add(L"Scrittura del mov. n. 1 (econ.)");
    list.BeginUpdate();
    list.Add(L"Scrittura del mov. n. 2 (patrim.)");
    list.EndUpdate();
    EXPECT_EQ(reports.size(), 1u);
    list.Add(L"Esecuzione del programma terminata");
    list.EndUpdate();
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 0}, {4, 1}}));

    // An update without a change reports nothing; an unmatched end is ignored.
    list.BeginUpdate();
    list.EndUpdate();
    list.EndUpdate();
    EXPECT_EQ(reports.size(), 2u);

    // A clear within an update changes everything from the first entry,
    // however many entries follow it.
    list.BeginUpdate();
    list.Clear();
    for (int i = 0; i < 5; ++i) list.Add(L"Controlli preliminari falliti");
    list.EndUpdate();
    EXPECT_EQ(reports.back(), std::make_pair(5, 0));
}

// The backend's arguments, counted from the program's own path; every
// character kept.
TEST(ParamStr, CountsFromTheProgramsPath) {
    vcl::ScopedHeadlessBackend ui;
    ui.backend.exeName = L"/opt/ziroruze/bin/ziroruze";
    EXPECT_EQ(ParamCount(), 0);
    EXPECT_EQ(ParamStr(1), L"");
    ui.backend.arguments = {L"/dati/prima nota/movimenti però €.csv", L"secondo"};
    EXPECT_EQ(ParamCount(), 2);
    EXPECT_EQ(ParamStr(0), L"/opt/ziroruze/bin/ziroruze");
    EXPECT_EQ(ParamStr(1), L"/dati/prima nota/movimenti però €.csv");
    EXPECT_EQ(ParamStr(2), L"secondo");
    EXPECT_EQ(ParamStr(3), L"");
    EXPECT_EQ(ParamStr(-1), L"");
}

}  // namespace
