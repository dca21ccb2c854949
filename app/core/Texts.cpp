#include "app/core/Texts.h"

#include <cstdio>
#include <cwchar>
#include <vector>

#include "app/core/Defaults.h"
#include "layouts/Record.h"
#include "layouts/Track.h"
#include "platform/Text.h"

namespace texts {

std::wstring WithCause(const std::wstring& first, const std::wstring& cause) { return first + L"\r\n" + cause; }

std::wstring NoLayouts(const std::wstring& folder) {
    return WithCause(L"La cartella con il programma non contiene alcun file di tipo 'tracciato record'",
                     L"Nella cartella " + folder +
                         L" non c'è alcun file .trk: copia lì il tracciato record dei tuoi file e riprova");
}

std::wstring MissingField(const char* alias, const std::string& recordName) {
    const std::wstring field = platform::Cp1252ToWide(alias);
    return WithCause(OrnRecord::UnknownFieldText(alias, recordName) + L".",
                     L"Il tracciato record scelto non ha il campo " + field +
                         L", che il programma usa: aggiungilo al tracciato o scegli un altro tracciato");
}

std::wstring NoActiveRecord() {
    return WithCause(std::wstring(OrnTrack::NoActiveRecordText()) + L".",
                     L"Il tracciato record scelto descrive più tipi di record e il programma ne usa uno solo: "
                     L"scegli un tracciato con un solo tipo di record");
}

std::wstring LayoutUnreadable(const std::wstring& path) {
    return L"Impossibile leggere il file tracciato record " + path;
}

std::wstring LayoutsFolderUnreadable(const std::wstring& folder) {
    return L"La cartella dei tracciati record " + folder + L" non si può leggere";
}

std::wstring PathUnusable(const std::wstring& source) { return L"Percorso del file non utilizzabile: " + source; }

std::wstring NameTooLong(const std::wstring& name, std::size_t limit) {
    return L"Il nome " + name + L", che il programma darebbe al risultato, supera il limite di " +
           std::to_wstring(limit) + L" caratteri del disco: rinomina il file con un nome più corto";
}

std::wstring ReadCutShort(const std::wstring& source, std::int64_t at, std::int64_t size) {
    return L"La lettura di " + source + L" si è fermata al byte " + std::to_wstring(at) + L" dei " +
           std::to_wstring(size) + L" del file: controlla il disco o la rete e riprova";
}

std::wstring CannotWrite(const std::wstring& path) {
    return L"Impossibile scrivere il file " + path + L": esecuzione interrotta";
}

std::wstring NotOpened(const std::wstring& path) { return L"Apertura di " + path + L"\r\n non riuscita"; }

std::wstring RowTooLong(const std::wstring& row, std::int32_t recordLength) {
    return row + L" non entra nella lunghezza del record (" + std::to_wstring(recordLength) +
           L" caratteri): esecuzione interrotta";
}

std::wstring WrongKind(const std::wstring& row, const std::wstring& kind) { return row + L" " + WrongKindReason(kind); }

std::wstring WrongKindReason(const std::wstring& kind) {
    return L"ha TIPO_ACCOUNT " + kind +
           L": le righe economiche (E) devono venire prima, seguite dalle righe patrimoniali (P)";
}

std::wstring FaultRowsListed(int count) {
    return L"Righe di dati con errori: " + std::to_wstring(count) + L", elencate nel log";
}

std::wstring FaultsNotWritten(const std::wstring& path) {
    return L"Impossibile scrivere l'elenco delle righe di dati con errori nel file " + path;
}

std::wstring MoreFaultRows(int count) {
    return count == 1 ? L"... e un'altra riga di dati con errori"
                      : L"... e altre " + std::to_wstring(count) + L" righe di dati con errori";
}

std::wstring SourceChanged(const std::wstring& source) {
    return L"Il file " + source +
           L" è cambiato dopo i controlli preliminari: esecuzione interrotta. Scegli di nuovo il file per "
           L"ricontrollarlo";
}

std::wstring FolderIsLink(const std::wstring& folder) {
    return L"La cartella " + folder +
           L" è un collegamento a un'altra posizione: il programma non vi cancella né vi scrive file. "
           L"Sostituisci il collegamento con una cartella vera e riprova";
}

std::wstring SourceInsideFolder(const std::wstring& source, const std::wstring& folder) {
    return L"Il file " + source + L" si trova nella cartella " + folder +
           L", che il programma svuota prima di scrivervi: spostalo in un'altra cartella e riprova";
}

namespace {

// "1 file" or "N file", after the verb of one or of several.
std::wstring Counted(std::size_t count, const wchar_t* one, const wchar_t* several) {
    return (count == 1 ? one : several) + std::to_wstring(count) + L" file";
}

// The form that agrees with one file or with several.
std::wstring Agree(const std::vector<std::wstring>& names, const wchar_t* one, const wchar_t* several) {
    return names.size() == 1 ? one : several;
}

}  // namespace

std::wstring FileNames(const std::vector<std::wstring>& names) {
    constexpr std::size_t kNamed = 10;
    std::wstring text;
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) text += (i == 0 ? L"" : L", ") + names[i];
    if (names.size() == kNamed + 1) text += L" e un altro";
    if (names.size() > kNamed + 1) text += L" e altri " + std::to_wstring(names.size() - kNamed);
    return text;
}

std::wstring Trashed(const std::vector<std::wstring>& names, const std::wstring& folder, const std::wstring& trash) {
    const std::wstring where = trash.empty() ? L"nel Cestino" : L"nel cestino " + trash;
    return Counted(names.size(), L"Spostato ", L"Spostati ") + L" della cartella " + folder + L" " + where + L": " +
           FileNames(names);
}

std::wstring Deleted(const std::vector<std::wstring>& names, const std::wstring& folder) {
    return Counted(names.size(), L"Cancellato ", L"Cancellati ") + L" della cartella " + folder +
           L" senza passare dal cestino, che non poteva " + Agree(names, L"accoglierlo", L"accoglierli") +
           L", come confermato: " + FileNames(names);
}

std::wstring KeptInFolder(const std::vector<std::wstring>& names, const std::wstring& folder) {
    return Counted(names.size(), L"Rimasto ", L"Rimasti ") + L" nella cartella " + folder +
           L" (non è stato possibile " + Agree(names, L"spostarlo", L"spostarli") +
           L" nel cestino, e senza conferma il programma non " + Agree(names, L"lo", L"li") + L" cancella): " +
           FileNames(names);
}

std::wstring AskDeleteForGood(const std::vector<std::wstring>& names, const std::wstring& folder) {
    return L"Il cestino non può accogliere " + Counted(names.size(), L"", L"") + L" della cartella " + folder +
           L" (un disco di rete o rimovibile, o una cartella dove non si può creare il cestino): " + FileNames(names) +
           L".\r\n\r\nPer fare posto al nuovo risultato " +
           Agree(names, L"andrebbe cancellato per sempre. Cancellarlo?",
                 L"andrebbero cancellati per sempre. Cancellarli?") +
           L"\r\n\r\nNo: " + Agree(names, L"resta dove è", L"restano dove sono") + L" e non viene scritto nulla.";
}

std::wstring EarlierFilesKept(const std::vector<std::wstring>& names, const std::wstring& folder) {
    return WithCause(L"Nessun file è stato cancellato né scritto nella cartella " + folder,
                     L"Il cestino non può accogliere " + FileNames(names) + L": " +
                         Agree(names, L"spostalo in un'altra cartella (o cancellalo tu)",
                               L"spostali in un'altra cartella (o cancellali tu)") +
                         L", poi premi di nuovo \"Scegli\" e \"Esegui\"");
}

std::wstring EarlierFilesRefused(const std::vector<std::wstring>& names, const std::wstring& folder) {
    return WithCause(L"Nessun file è stato cancellato né scritto nella cartella " + folder,
                     L"Il cestino non può accogliere " + FileNames(names) + L" e il programma non " +
                         Agree(names, L"lo cancella per sempre senza conferma: spostalo",
                               L"li cancella per sempre senza conferma: spostali") +
                         L" in un'altra cartella, oppure ripeti il comando con --delete-earlier per " +
                         Agree(names, L"cancellarlo", L"cancellarli"));
}

std::wstring FolderEnclosesSource(const std::wstring& folder) {
    return L"La cartella " + folder +
           L" è la cartella del file scelto o una cartella che lo contiene: il programma non ne cancella i file. "
           L"Sistema la cartella MovimentiDatev e riprova";
}

std::wstring FolderBusy(const std::wstring& folder) {
    return L"La cartella " + folder + L" è in uso da un'altra esecuzione del programma: attendi che finisca e riprova";
}

std::wstring FolderNotReserved(const std::wstring& folder) {
    return L"Impossibile riservare la cartella " + folder +
           L" per questa esecuzione: controlla che sia una cartella vera e accessibile e riprova";
}

namespace {
// The text is ASCII: the same in the narrow and in the wide form.
template <class String>
String RowsRefusedAs(const String& value) {
    const std::string first = "--rows vuole un numero da " + std::to_string(defaults::kFewestRows) + " a " +
                              std::to_string(defaults::kMostRows) + ", non \"";
    return String(first.begin(), first.end()) + value + static_cast<typename String::value_type>('"');
}
}  // namespace

std::string RowsRefused(const std::string& value) { return RowsRefusedAs(value); }

std::wstring RowsRefused(const std::wstring& value) { return RowsRefusedAs(value); }

std::wstring Formatted(const wchar_t* format, int number) {
    std::wstring text(std::wcslen(format) + 16, L'\0');
    const int length = std::swprintf(text.data(), text.size(), format, number);
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return text;
}

}  // namespace texts
