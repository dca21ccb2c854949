#include "app/core/Texts.h"

#include <cstdio>
#include <cwchar>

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

std::wstring NoLayouts(const std::wstring& programFolder, const std::wstring& userFolder) {
    return WithCause(L"La cartella con il programma non contiene alcun file di tipo 'tracciato record'",
                     L"Né nella cartella " + programFolder + L" né nella cartella dei tuoi tracciati " + userFolder +
                         L" c'è alcun file .trk: copia il tracciato record dei tuoi file nella cartella dei tuoi "
                         L"tracciati (creala se non c'è: non servono permessi di amministratore) e riprova");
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

std::wstring SourceIsResult(const std::wstring& source) {
    return L"Il file " + source +
           L" è un risultato del programma (un file _BL.CSV in una cartella MovimentiDatev): spezzettarlo di nuovo "
           L"metterebbe righe di transito su righe di transito. Scegli il file di movimenti da cui è stato ricavato";
}

std::wstring Trashed(int count, const std::wstring& folder, const std::wstring& trash) {
    const std::wstring where = trash.empty() ? L"nel Cestino" : L"nel cestino " + trash;
    return (count == 1 ? L"Spostato " : L"Spostati ") + std::to_wstring(count) + L" file della cartella " + folder +
           L" " + where;
}

std::wstring Deleted(int count, const std::wstring& folder) {
    return (count == 1 ? L"Cancellato " : L"Cancellati ") + std::to_wstring(count) + L" file della cartella " + folder +
           L": non è stato possibile spostarli nel cestino";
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

std::string RowsRefused(const std::string& value) {
    return "--rows vuole un numero da " + std::to_string(defaults::kFewestRows) + " a " +
           std::to_string(defaults::kMostRows) + ", non \"" + value + '"';
}

std::wstring RowsFieldRefused(const std::wstring& value) {
    return L"Il campo \"Righe per mov.\" vuole un numero intero da " + std::to_wstring(defaults::kFewestRows) + L" a " +
           std::to_wstring(defaults::kMostRows) + L", non \"" + value + L"\": correggilo e premi di nuovo \"Esegui\"";
}

std::wstring Formatted(const wchar_t* format, int number) {
    std::wstring text(std::wcslen(format) + 16, L'\0');
    const int length = std::swprintf(text.data(), text.size(), format, number);
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return text;
}

}  // namespace texts
