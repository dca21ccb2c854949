#pragma once
// Every text the workflow core hands to its faces, in one place: the log
// lines and the messages of its failures.

#include <cstdint>
#include <string>
#include <vector>

class Decimal;

namespace texts {

// Log lines.
inline const wchar_t* const kChecksPassed = L"Controlli preliminari superati";
inline const wchar_t* const kChecksFailed = L"Controlli preliminari falliti";
inline const wchar_t* const kRunFinished = L"Esecuzione del programma terminata";
inline const wchar_t* const kRunInterrupted = L"Esecuzione del programma interrotta";
inline const wchar_t* const kEconomicMovement = L"Scrittura del mov. n. %d (econ.)";
inline const wchar_t* const kPatrimonialMovement = L"Scrittura del mov. n. %d (patrim.)";

// The caption of every error box.
inline const wchar_t* const kErrorCaption = L"Errore!";

// Messages.
inline const wchar_t* const kUnreadable = L"Qualcosa è andato storto leggendo il file";
inline const wchar_t* const kUnbalanced = L"Il file sottomesso al programma non è bilanciato";
inline const wchar_t* const kNoLayoutChosen = L"Devi scegliere un tracciato record del file da dividere";
inline const wchar_t* const kLayoutRefused = L"Aprendo il file tracciato record";
inline const wchar_t* const kTemplateFailed = L"Apertura del file temporaneo fallita";
inline const wchar_t* const kNothingChosen = L"Devi prima scegliere il file da spezzettare";
inline const wchar_t* const kNotTheCheckedFile =
    L"Il file indicato non è quello controllato: premi \"Scegli\" per controllarlo";

// A message of the program's own, then on a line of its own its cause and
// what to do.
std::wstring WithCause(const std::wstring& first, const std::wstring& cause);

std::wstring NoLayouts(const std::wstring& folder);
// Neither the program's folder nor the user's own holds a layout.
std::wstring NoLayouts(const std::wstring& programFolder, const std::wstring& userFolder);
std::wstring MissingField(const char* alias, const std::string& recordName);
std::wstring NoActiveRecord();
std::wstring PathUnusable(const std::wstring& source);
std::wstring NameTooLong(const std::wstring& name, std::size_t limit);
std::wstring ReadCutShort(const std::wstring& source, std::int64_t at, std::int64_t size);
std::wstring CannotWrite(const std::wstring& path);
std::wstring NotOpened(const std::wstring& path);
// The layout at path, or the folder of the layouts, could not be read; the
// cause follows.
std::wstring LayoutUnreadable(const std::wstring& path);
std::wstring LayoutsFolderUnreadable(const std::wstring& folder);
std::wstring RowTooLong(const std::wstring& row, std::int32_t recordLength);
// kind as RowCheck shows a value, within its quotes.
std::wstring WrongKind(const std::wstring& row, const std::wstring& kind);
// The same without the row's name.
std::wstring WrongKindReason(const std::wstring& kind);
// The line under the refusal of a source with faulty data rows, and the log's
// last line when the log lists only the first of them.
std::wstring FaultRowsListed(int count);
std::wstring MoreFaultRows(int count);
// The batch tool's list of faulty rows could not be written at path.
std::wstring FaultsNotWritten(const std::wstring& path);
std::wstring SourceChanged(const std::wstring& source);
std::wstring FolderIsLink(const std::wstring& folder);
std::wstring FolderEnclosesSource(const std::wstring& folder);
std::wstring SourceInsideFolder(const std::wstring& source, const std::wstring& folder);
// The chosen source is a result of the program's own.
std::wstring SourceIsResult(const std::wstring& source);
// Names of files for a message: the first ten, then how many more.
std::wstring FileNames(const std::vector<std::wstring>& names);
// The log's account of an emptied output folder, naming the files: moved
// into the trash (trash empty: the system's Recycle Bin), deleted for good
// as the user agreed, and left where they were as the trash refused them.
std::wstring Trashed(const std::vector<std::wstring>& names, const std::wstring& folder, const std::wstring& trash);
std::wstring Deleted(const std::vector<std::wstring>& names, const std::wstring& folder);
std::wstring KeptInFolder(const std::vector<std::wstring>& names, const std::wstring& folder);
// The window's question before earlier files that the trash cannot take are
// deleted for good, and the message of its "No".
inline const wchar_t* const kConfirmCaption = L"Conferma";
std::wstring AskDeleteForGood(const std::vector<std::wstring>& names, const std::wstring& folder);
std::wstring EarlierFilesKept(const std::vector<std::wstring>& names, const std::wstring& folder);
// The batch tool's refusal of the same files, without its option to delete them.
std::wstring EarlierFilesRefused(const std::vector<std::wstring>& names, const std::wstring& folder);
std::wstring FolderBusy(const std::wstring& folder);
std::wstring FolderNotReserved(const std::wstring& folder);
// The output folder could not be listed whole, so none of its files went.
std::wstring FolderNotEmptied(const std::wstring& folder);
// A rows-per-movement value that is not a whole number within the bounds,
// quoted as given: the batch tool's --rows, and the window's field.
std::string RowsRefused(const std::string& value);
std::wstring RowsFieldRefused(const std::wstring& value);

// An amount as an Italian reader writes it: thousands dots, a decimal comma,
// two decimals or as many more as it has ("-1.234,50", "0,005").
std::wstring Amount(const Decimal& amount);
// The cause under the refusal of a source without data rows: empty, a
// header alone, or blank lines only.
std::wstring NoDataRows(const std::wstring& source, bool empty, bool headerAlone);
// The cause under the refusal to open a file without a line end within its
// first records of recordLength characters.
std::wstring NoLineEnds(const std::wstring& path, std::int32_t recordLength);
// The cause under the refusal of a source whose lines end with a CR alone.
std::wstring CrLineEnds(const std::wstring& source);
// The cause under kUnbalanced: the totals and their difference.
std::wstring UnbalancedTotals(const Decimal& totalE, const Decimal& totalP);
// The log line after kChecksPassed when the totals differ within the tolerance.
std::wstring WithinTolerance(const Decimal& difference);
// The line over the faulty rows of a source that the chosen layout does not
// seem to describe; why says what shows it.
std::wstring LayoutMisfit(const std::wstring& layout, const std::wstring& why);
std::wstring MisfitHeader(const std::wstring& alias, int headerColumn, int layoutColumn);
std::wstring MisfitFirstRow(bool cut);
// A layout the loader refused: the line of the file where it stopped and why.
std::wstring LayoutFault(int line, const std::wstring& reason);
// The cause under kTemplateFailed when the layout could not be used.
std::wstring TemplateNeedsLayout();
// The cause under NotOpened when the name stands for something that is not a file.
std::wstring NotAFileInTheWay(const std::wstring& path);
// The chosen source is missing, and what to do.
std::wstring SourceMissing(const std::wstring& path);
// The memory ran out, and what to do.
std::wstring OutOfMemory();
// The log line of a layout chosen because the file fits it alone.
std::wstring LayoutChosenAsFitting(const std::wstring& layout);
// The cause under a refusal through chosen when the file fits another layout
// alone; byOption tells the batch tool's remedy from the window's.
std::wstring FitsOtherLayout(const std::wstring& chosen, const std::wstring& fitting, bool byOption);

// A layout made from a sample file: the log line when it is written, the
// first line of a refusal, and the refusals' causes.
std::wstring LayoutMade(const std::wstring& name, const std::wstring& path);
std::wstring LayoutNotMade(const std::wstring& name);
inline const wchar_t* const kNameEmpty = L"il nome è vuoto";
inline const wchar_t* const kNameCharacter =
    L"contiene uno dei caratteri < > : \" / \\ | ? * o un carattere di controllo";
inline const wchar_t* const kNameEnd = L"finisce con un punto o uno spazio";
inline const wchar_t* const kNameDevice =
    L"è il nome di un dispositivo di Windows (CON, PRN, AUX, NUL, da COM1 a COM9, da LPT1 a LPT9)";
std::wstring LayoutNameInvalid(const std::wstring& name, const wchar_t* why);
std::wstring LayoutNameTaken(const std::wstring& path);
// The window's offer to make a layout from a file that no layout fits, and
// its questions: the name, and the column of an alias the header leaves out.
inline const wchar_t* const kMakeLayoutCaption = L"Nuovo tracciato record";
std::wstring OfferLayout(const std::wstring& file, const std::wstring& userFolder);
inline const wchar_t* const kLayoutNamePrompt = L"Nome del nuovo tracciato record (senza .trk):";
std::wstring ColumnQuestion(const std::string& alias);
std::wstring NoHeaderLine(const std::wstring& source);
// cells: the header's cells, each within quotes, separated by commas.
std::wstring AliasesWithoutColumn(const std::vector<std::string>& aliases, const std::wstring& cells);
// How the batch tool is told the columns of aliases.
std::wstring ColumnOption(const std::vector<std::string>& aliases);
std::wstring ColumnNotInHeader(const std::string& alias, const std::wstring& column, const std::wstring& cells);
std::wstring NotAWorkflowAlias(const std::string& alias);
std::wstring LayoutNotReadBack(const std::wstring& path);
inline const wchar_t* const kNoUserLayoutsFolder =
    L"Non si trova la cartella dei tuoi tracciati: la cartella home dell'utente non è definita. Imposta la "
    L"variabile HOME (su Windows APPDATA) e riprova";

// A log line of the given format for movement number.
std::wstring Formatted(const wchar_t* format, int number);

}  // namespace texts
