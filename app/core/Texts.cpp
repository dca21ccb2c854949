/*
 * Builds the Italian messages the program shows, joining fixed sentences with the paths, names,
 * counts and amounts handed in. The functions keep no state and open no files, so they can be
 * called in any order, and the caller decides when a message is true. Two-part messages go through
 * WithCause, lists of files through FileNames, agreement in number through Counted and Agree, and
 * money through Amount. Several functions return only a clause that another one sets into a
 * sentence, so capitals and full stops have to match across the pair.
 */
#include "app/core/Texts.h"

#include <cstdio>
#include <cwchar>
#include <vector>

#include "app/core/Defaults.h"
#include "layouts/Decimal.h"
#include "layouts/Record.h"
#include "layouts/Track.h"
#include "platform/Text.h"

namespace texts {

// Puts cause on a line of its own under first. Neither part is tested for being empty: an empty
// cause would leave a bare line break at the end, which is why Splitter::ChooseSource calls this
// only when it has one. first may itself be the result of an earlier call, giving three lines.
std::wstring WithCause(const std::wstring& first, const std::wstring& cause) { return first + L"\r\n" + cause; }

// For a search in one folder only; the overload below names two, so the number of arguments picks
// the advice the user gets.
std::wstring NoLayouts(const std::wstring& folder) {
    return WithCause(L"La cartella con il programma non contiene alcun file di tipo 'tracciato record'",
                     L"Nella cartella " + folder +
                         L" non c'è alcun file .trk: copia lì il tracciato record dei tuoi file e riprova");
}

// Both arguments have the same type, so swapping them compiles but sends the user to copy the
// layout into the wrong folder: programFolder comes first, userFolder is the one recommended.
std::wstring NoLayouts(const std::wstring& programFolder, const std::wstring& userFolder) {
    return WithCause(L"La cartella con il programma non contiene alcun file di tipo 'tracciato record'",
                     L"Né nella cartella " + programFolder + L" né nella cartella dei tuoi tracciati " + userFolder +
                         L" c'è alcun file .trk: copia il tracciato record dei tuoi file nella cartella dei tuoi "
                         L"tracciati (creala se non c'è: non servono permessi di amministratore) e riprova");
}

// alias arrives in code page 1252. The first line is the text OrnRecord itself gives for an
// unknown field, closed here with a full stop; the second says what to do about it.
std::wstring MissingField(const char* alias, const std::string& recordName) {
    const std::wstring field = platform::Cp1252ToWide(alias);
    return WithCause(OrnRecord::UnknownFieldText(alias, recordName) + L".",
                     L"Il tracciato record scelto non ha il campo " + field +
                         L", che il programma usa: aggiungilo al tracciato o scegli un altro tracciato");
}

// As in MissingField, the first line is the layout class's own text with a full stop added, so a
// change of wording there shows up here too.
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

// limit is printed as it is given, in characters; the caller has to pass it in that unit, not in
// bytes.
std::wstring NameTooLong(const std::wstring& name, std::size_t limit) {
    return L"Il nome " + name + L", che il programma darebbe al risultato, supera il limite di " +
           std::to_wstring(limit) + L" caratteri del disco: rinomina il file con un nome più corto";
}

// Both figures are byte counts in 64 bits, so positions in files beyond 2 GB still print
// correctly.
std::wstring ReadCutShort(const std::wstring& source, std::int64_t at, std::int64_t size) {
    return L"La lettura di " + source + L" si è fermata al byte " + std::to_wstring(at) + L" dei " +
           std::to_wstring(size) + L" del file: controlla il disco o la rete e riprova";
}

// The form without a reason: Splitter uses it when the output cannot be created, and
// Causes::CannotWrite when closing or committing fails.
std::wstring CannotWrite(const std::wstring& path) {
    return L"Impossibile scrivere il file " + path + L": esecuzione interrotta";
}

std::wstring NotOpened(const std::wstring& path) { return L"Apertura di " + path + L"\r\n non riuscita"; }

// row is a ready phrase that names the row and opens the sentence, not a bare number; WrongKind
// expects the same.
std::wstring RowTooLong(const std::wstring& row, std::int32_t recordLength) {
    return row + L" non entra nella lunghezza del record (" + std::to_wstring(recordLength) +
           L" caratteri): esecuzione interrotta";
}

std::wstring WrongKind(const std::wstring& row, const std::wstring& kind) { return row + L" " + WrongKindReason(kind); }

// Starts with the verb and has no subject, so that it can follow whatever names the row; WrongKind
// puts row and a blank before it.
std::wstring WrongKindReason(const std::wstring& kind) {
    return L"ha TIPO_ACCOUNT " + kind +
           L": le righe economiche (E) devono venire prima, seguite dalle righe patrimoniali (P)";
}

// The number stands after a colon, so the sentence reads correctly for one row as for many and
// needs no singular form.
std::wstring FaultRowsListed(int count) {
    return L"Righe di dati con errori: " + std::to_wstring(count) + L", elencate nel log";
}

std::wstring FaultsNotWritten(const std::wstring& path) {
    return L"Impossibile scrivere l'elenco delle righe di dati con errori nel file " + path;
}

// A closing line for a list that was cut: 1 gives "un'altra riga", 5 gives "altre 5 righe". It
// expects at least 1, since 0 would read as "altre 0 righe".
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

// Splitting would empty the folder that holds the source, and the source would be among the files
// removed.
std::wstring SourceInsideFolder(const std::wstring& source, const std::wstring& folder) {
    return L"Il file " + source + L" si trova nella cartella " + folder +
           L", che il programma svuota prima di scrivervi: spostalo in un'altra cartella e riprova";
}

// The suffix and the folder name are written out in the sentence. If the naming of results
// changes, this text and FolderEnclosesSource have to be changed by hand.
std::wstring SourceIsResult(const std::wstring& source) {
    return L"Il file " + source +
           L" è un risultato del programma (un file _BL.CSV in una cartella MovimentiDatev): spezzettarlo di nuovo "
           L"metterebbe righe di transito su righe di transito. Scegli il file di movimenti da cui è stato ricavato";
}

namespace {

// "1 file" or "N file", after the verb of one or of several.
std::wstring Counted(std::size_t count, const wchar_t* one, const wchar_t* several) {
    // "file" has the same form in singular and plural, so only the verb varies. one and several
    // must end with their own blank; empty ones leave the bare count, as AskDeleteForGood needs.
    // Zero takes the plural.
    return (count == 1 ? one : several) + std::to_wstring(count) + L" file";
}

// The form that agrees with one file or with several.
std::wstring Agree(const std::vector<std::wstring>& names, const wchar_t* one, const wchar_t* several) {
    // Chooses by the length of names, with the plural for an empty list as in Counted, so both
    // agree within one sentence. The two forms may be whole clauses, not only single words.
    return names.size() == 1 ? one : several;
}

}  // namespace

// Lists the names in the order given and counts those left over. Ten names are all written, eleven
// end in "e un altro", fourteen in "e altri 4"; an empty list gives an empty text.
std::wstring FileNames(const std::vector<std::wstring>& names) {
    // Bounds the length of the message however many files the folder holds.
    constexpr std::size_t kNamed = 10;
    std::wstring text;
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) text += (i == 0 ? L"" : L", ") + names[i];
    // Exactly one name left over takes the singular without a number; the next line starts at two,
    // so at most one of the endings is added.
    if (names.size() == kNamed + 1) text += L" e un altro";
    // The test ensures size is above kNamed, so the unsigned subtraction cannot wrap round.
    if (names.size() > kNamed + 1) text += L" e altri " + std::to_wstring(names.size() - kNamed);
    return text;
}

std::wstring Trashed(const std::vector<std::wstring>& names, const std::wstring& folder, const std::wstring& trash) {
    // An empty trash stands for the system's own bin, which needs no path; otherwise the path is
    // shown so that the user can find the files again.
    const std::wstring where = trash.empty() ? L"nel Cestino" : L"nel cestino " + trash;
    return Counted(names.size(), L"Spostato ", L"Spostati ") + L" della cartella " + folder + L" " + where + L": " +
           FileNames(names);
}

// Says that the deletion was asked for, so it fits only files for which a yes was given.
std::wstring Deleted(const std::vector<std::wstring>& names, const std::wstring& folder) {
    return Counted(names.size(), L"Cancellato ", L"Cancellati ") + L" della cartella " + folder +
           L" senza passare dal cestino, che non poteva " + Agree(names, L"accoglierlo", L"accoglierli") +
           L", come chiesto: " + FileNames(names);
}

// The counterpart of Trashed and Deleted for files that stayed where they were because nobody
// confirmed their deletion.
std::wstring KeptInFolder(const std::vector<std::wstring>& names, const std::wstring& folder) {
    return Counted(names.size(), L"Rimasto ", L"Rimasti ") + L" nella cartella " + folder +
           L" (non è stato possibile " + Agree(names, L"spostarlo", L"spostarli") +
           L" nel cestino, e senza conferma il programma non " + Agree(names, L"lo", L"li") + L" cancella): " +
           FileNames(names);
}

// The question closes with what No means, and Splitter::CommitOutput keeps to it: a message
// returned by the deletion answer ends the commit before the folder is emptied and before the
// output takes its name.
std::wstring AskDeleteForGood(const std::vector<std::wstring>& names, const std::wstring& folder) {
    return L"Il cestino non può accogliere " + Counted(names.size(), L"", L"") + L" della cartella " + folder +
           L" (un disco di rete o rimovibile, o una cartella dove non si può creare il cestino): " + FileNames(names) +
           L".\r\n\r\nPer fare posto al nuovo risultato " +
           Agree(names, L"andrebbe cancellato per sempre. Cancellarlo?",
                 L"andrebbero cancellati per sempre. Cancellarli?") +
           L"\r\n\r\nNo: " + Agree(names, L"resta dov'è", L"restano dove sono") + L" e non viene scritto nulla.";
}

// Splitter falls back on this text when no deletion answer is set. It sends the user to the
// window's "Scegli" and "Esegui" buttons; EarlierFilesRefused is the wording for the command line.
std::wstring EarlierFilesKept(const std::vector<std::wstring>& names, const std::wstring& folder) {
    return WithCause(L"Nessun file è stato cancellato né scritto nella cartella " + folder,
                     L"Il cestino non può accogliere " + Agree(names, L"questo file: ", L"questi file: ") +
                         FileNames(names) + L". " +
                         Agree(names, L"Spostalo in un'altra cartella (o cancellalo tu)",
                               L"Spostali in un'altra cartella (o cancellali tu)") +
                         L", poi premi di nuovo \"Scegli\" e \"Esegui\"");
}

// Same facts as EarlierFilesKept, but the way out is the --delete-earlier option, so the two are
// not interchangeable.
std::wstring EarlierFilesRefused(const std::vector<std::wstring>& names, const std::wstring& folder) {
    return WithCause(L"Nessun file è stato cancellato né scritto nella cartella " + folder,
                     L"Il cestino non può accogliere " + Agree(names, L"questo file: ", L"questi file: ") +
                         FileNames(names) + L". Il programma non " +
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

// Tells the user to wait, so it is for a folder held by another run; when holding it fails for
// another reason, FolderNotReserved points at the folder itself.
std::wstring FolderBusy(const std::wstring& folder) {
    return L"La cartella " + folder + L" è in uso da un'altra esecuzione del programma: attendi che finisca e riprova";
}

std::wstring FolderNotReserved(const std::wstring& folder) {
    return L"Impossibile riservare la cartella " + folder +
           L" per questa esecuzione: controlla che sia una cartella vera e accessibile e riprova";
}

// States that every file is still in its place, so it is true only for a failure met before the
// first file is moved.
std::wstring FolderNotEmptied(const std::wstring& folder) {
    return L"Impossibile svuotare la cartella " + folder +
           L": l'elenco dei suoi file non si è potuto leggere per intero. I file restano tutti al loro posto e il "
           L"nuovo risultato non è stato salvato: controlla la cartella e riprova";
}

// Narrow, unlike the other messages here, and value is passed through byte for byte. The limits
// come from defaults, so the text follows when they change.
std::string RowsRefused(const std::string& value) {
    return "--rows vuole un numero da " + std::to_string(defaults::kFewestRows) + " a " +
           std::to_string(defaults::kMostRows) + ", non \"" + value + '"';
}

// The same limits as RowsRefused, worded for the window's input field.
std::wstring RowsFieldRefused(const std::wstring& value) {
    return L"Il campo \"Righe per mov.\" vuole un numero intero da " + std::to_wstring(defaults::kFewestRows) + L" a " +
           std::to_wstring(defaults::kMostRows) + L", non \"" + value + L"\": correggilo e premi di nuovo \"Esegui\"";
}

// Writes an amount the Italian way: dots between thousands, a comma, and trailing zeros dropped
// down to two decimals. Minus 1234567.5 becomes "-1.234.567,50". It works on the scaled integer,
// so no rounding of a floating-point value comes in.
std::wstring Amount(const Decimal& amount) {
    // The sign is taken off first because the remainder of a negative number is negative in C++
    // and would give characters below '0'; the last line of the function puts it back.
    const Decimal::Units units = amount.Abs().InUnits();
    Decimal::Units whole = units / Decimal::kScale;
    Decimal::Units fraction = units % Decimal::kScale;
    std::wstring digits;
    int count = 0;
    // Runs at least once, so an amount below one still gets its "0" before the comma.
    do {
        // Digits are inserted from the right, and the dot goes in only when another digit follows:
        // 999 stays whole, while 1234 has 4, 3 and 2 placed, then the dot, then 1, giving "1.234".
        if (count > 0 && count % 3 == 0) digits.insert(digits.begin(), L'.');
        digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + static_cast<int>(whole % 10)));
        whole /= 10;
        ++count;
    } while (whole != 0);
    // Starts as all zeros and is filled from the right, so zeros directly after the comma are
    // kept: five hundredths read "05", not "5".
    std::wstring decimals(static_cast<std::size_t>(Decimal::kDecimals), L'0');
    for (int i = Decimal::kDecimals - 1; i >= 0; --i) {
        decimals[static_cast<std::size_t>(i)] = static_cast<wchar_t>(L'0' + static_cast<int>(fraction % 10));
        fraction /= 10;
    }
    while (decimals.size() > 2 && decimals.back() == L'0') decimals.pop_back();
    // The sign comes from amount, since units lost it; zero is not negative and never shows a
    // minus.
    return (amount.InUnits() < 0 ? L"-" : L"") + digits + L"," + decimals;
}

// empty is tested before headerAlone, so it wins when both are set. With neither, the file has
// lines after the header but all are blank, which is what the last sentence says.
std::wstring NoDataRows(const std::wstring& source, bool empty, bool headerAlone) {
    if (empty) return L"Il file " + source + L" è vuoto: scegli il file con i movimenti da dividere";
    if (headerAlone)
        return L"Il file " + source +
               L" contiene solo la riga di intestazione, senza righe di dati: scegli il file con i movimenti da "
               L"dividere";
    return L"Il file " + source +
           L" non contiene righe di dati, solo righe vuote: scegli il file con i movimenti da dividere";
}

// recordLength is the length of one row, while the sentence speaks of two: with 200, the claim is
// that the first 400 characters hold no line end.
std::wstring NoLineEnds(const std::wstring& path, std::int32_t recordLength) {
    return L"All'inizio del file " + path + L" non c'è alcun fine riga entro due righe del tracciato record (" +
           std::to_wstring(recordLength) +
           L" caratteri l'una): controlla che sia il file CSV dei movimenti, e non un file di un altro tipo, e che il "
           L"tracciato record sia il suo";
}

// Describes the line ends that SourceRows::EndedByCrAlone looks for; saving the file again gives
// it the CR LF the program reads.
std::wstring CrLineEnds(const std::wstring& source) {
    return L"Le righe del file " + source +
           L" finiscono con il solo carattere CR (ritorno a capo dei vecchi Mac), che il programma non riconosce "
           L"come fine riga: salva di nuovo il file come CSV per Windows (righe finite da CR LF) e riprova";
}

// The totals are shown with their signs, but the difference is taken between their absolute
// values, as the two sides may have opposite signs: -1000,00 and 1000,05 differ by 0,05, not by
// 2000,05. The tolerance is fixed text here and in WithinTolerance, so a change to the check does
// not reach either.
std::wstring UnbalancedTotals(const Decimal& totalE, const Decimal& totalP) {
    return L"Totale economico " + Amount(totalE) + L", totale patrimoniale " + Amount(totalP) +
           L": in valore assoluto differiscono di " + Amount((totalP.Abs() - totalE.Abs()).Abs()) +
           L", oltre la tolleranza di 0,01. Correggi gli importi nel file in modo che i due totali quadrino e "
           L"riprova";
}

// difference is printed as given, with a minus when negative; UnbalancedTotals takes the absolute
// value itself.
std::wstring WithinTolerance(const Decimal& difference) {
    return L"I totali economico e patrimoniale differiscono di " + Amount(difference) +
           L", entro la tolleranza di 0,01: la differenza resta sul conto di transito";
}

// why goes in after a colon and before a full stop, so it must be a clause in lower case without
// its own stop, as MisfitHeader and MisfitFirstRow return it.
std::wstring LayoutMisfit(const std::wstring& layout, const std::wstring& why) {
    return L"Il tracciato record " + layout + L" non sembra adatto a questo file: " + why +
           L". Scegli il tracciato record dei file di questo tipo; se è quello giusto, correggi le righe di dati "
           L"elencate";
}

// Both column numbers are printed unchanged, so they must be counted from the same start for the
// comparison to make sense.
std::wstring MisfitHeader(const std::wstring& alias, int headerColumn, int layoutColumn) {
    return L"la riga di intestazione ha " + alias + L" nella colonna " + std::to_wstring(headerColumn) +
           L", il tracciato nella colonna " + std::to_wstring(layoutColumn);
}

// cut chooses between a value too long for its field and a first row where neither the amount nor
// the kind can be recognised.
std::wstring MisfitFirstRow(bool cut) {
    return cut ? L"già la prima riga di dati ha un valore più lungo del suo campo"
               : L"già la prima riga di dati non ha un importo in IMPORTO_RIGA né E o P in TIPO_ACCOUNT";
}

// reason is set inside the sentence and the full stop is added here, so it should come without
// one.
std::wstring LayoutFault(int line, const std::wstring& reason) {
    return L"La lettura del tracciato record si è fermata alla riga " + std::to_wstring(line) + L": " + reason +
           L". Correggi il file tracciato record o scegline un altro";
}

// Points to "the previous message", so the layout's own error has to be reported first.
// Splitter::OpenCheckedTracks does so: it reports the collected errors, then adds this as the
// cause of the failed template.
std::wstring TemplateNeedsLayout() {
    return L"Il programma non può preparare il file temporaneo perché il tracciato record scelto non si può usare: "
           L"correggilo come detto nel messaggio precedente o scegline un altro";
}

std::wstring NotAFileInTheWay(const std::wstring& path) {
    return L"Al posto del file " + path +
           L" c'è una cartella o un altro oggetto che non è un file: spostalo o rinominalo e riprova";
}

std::wstring SourceMissing(const std::wstring& path) {
    return WithCause(L"Il file " + path + L" non esiste",
                     L"Controlla che il file non sia stato spostato, rinominato o cancellato, poi sceglilo di nuovo");
}

std::wstring OutOfMemory() {
    return WithCause(L"Memoria esaurita: il programma ha interrotto l'operazione",
                     L"La memoria del computer non basta per questa operazione: chiudi gli altri programmi e "
                     L"riprova; se non basta, dividi il file in file più piccoli");
}

std::wstring LayoutChosenAsFitting(const std::wstring& layout) {
    return L"Tracciato record scelto perché adatto al file: " + layout;
}

// byOption selects the remedy for the command line, repeating the command with --layout; otherwise
// the user is told to pick fitting from the list.
std::wstring FitsOtherLayout(const std::wstring& chosen, const std::wstring& fitting, bool byOption) {
    const std::wstring remedy = byOption ? L"ripeti il comando con --layout " + fitting
                                         : L"scegli " + fitting +
                                               L" nell'elenco dei tracciati record e il file sarà "
                                               L"controllato di nuovo";
    return L"Il file non è adatto al tracciato record " + chosen + L" ma al tracciato record " + fitting + L": " +
           remedy;
}

std::wstring LayoutMade(const std::wstring& name, const std::wstring& path) {
    return L"Tracciato record " + name + L" creato: " + path;
}

std::wstring LayoutNotMade(const std::wstring& name) {
    return L"Il tracciato record \"" + name + L"\" non è stato creato";
}

// why follows a colon and is closed by a full stop here, so it is a clause like the one
// LayoutMisfit takes.
std::wstring LayoutNameInvalid(const std::wstring& name, const wchar_t* why) {
    return L"Il nome \"" + name + L"\" non è un nome di file valido su Windows: " + why +
           L". Scegli un altro nome, ad esempio quello della banca o del programma che ha scritto il file";
}

std::wstring LayoutNameTaken(const std::wstring& path) {
    return L"Esiste già un tracciato record con questo nome (" + path +
           L"), che il programma non sostituisce: scegli un altro nome";
}

// Worded for a Yes/No question: the closing words tell what No leads to, so they must stay true of
// the caller.
std::wstring OfferLayout(const std::wstring& file, const std::wstring& userFolder) {
    return L"Nessuno dei tracciati record elencati corrisponde al file " + file +
           L".\r\nVuoi creare un nuovo tracciato record dalla riga di intestazione del file? Sarà salvato nella "
           L"cartella dei tuoi tracciati " +
           userFolder + L" (rispondi No per sceglierne uno dall'elenco)";
}

std::wstring ColumnQuestion(const std::string& alias) {
    return L"L'intestazione del file non nomina la colonna del campo " + platform::Cp1252ToWide(alias) +
           L", che il programma usa.\nScegli la colonna che lo contiene:";
}

std::wstring NoHeaderLine(const std::wstring& source) {
    return L"La prima riga del file " + source +
           L" non è un'intestazione con i nomi delle colonne (è vuota o vi compaiono numeri): aggiungi in cima "
           L"al file una riga con i nomi delle colonne, separati da punto e virgola, e riprova";
}

// Expects at least one alias. A single one ends in "questo campo", several in "ciascuno"; cells is
// the list of header columns already joined into text.
std::wstring AliasesWithoutColumn(const std::vector<std::string>& aliases, const std::wstring& cells) {
    std::wstring names;
    for (const std::string& alias : aliases) names += (names.empty() ? L"" : L", ") + platform::PathToWide(alias);
    return L"L'intestazione del file non dice quale colonna contiene " + names +
           L", che il programma usa. Le colonne dell'intestazione sono: " + cells + L". Indica la colonna di " +
           (aliases.size() == 1 ? L"questo campo" : L"ciascuno") + L" e riprova";
}

// Gives one option per alias, ready to copy: CONTO and MOV_NO become "--column CONTO=COLONNA
// --column MOV_NO=COLONNA". The second form starts with the blank that separates the options.
std::wstring ColumnOption(const std::vector<std::string>& aliases) {
    std::wstring options;
    for (const std::string& alias : aliases)
        options += (options.empty() ? L"--column " : L" --column ") + platform::PathToWide(alias) + L"=COLONNA";
    return L"Con ziroruze-batch la colonna si indica con " + options + L", COLONNA come l'intestazione la scrive";
}

std::wstring ColumnNotInHeader(const std::string& alias, const std::wstring& column, const std::wstring& cells) {
    return L"La colonna \"" + column + L"\" indicata per " + platform::PathToWide(alias) +
           L" non è nell'intestazione del file, le cui colonne sono: " + cells + L". Indica una di queste";
}

// The field names are written out in the sentence, so a change to the aliases the program accepts
// must be repeated here.
std::wstring NotAWorkflowAlias(const std::string& alias) {
    return platform::PathToWide(alias) +
           L" non è uno dei campi di cui si indica la colonna: MOV_NO, MOV_PRG, CONTO, TIPO_ACCOUNT, CENTRO_COSTO, "
           L"IMPORTO_RIGA. Indica uno di questi";
}

// Says the written layout was not kept, so it fits only once that file has been removed.
std::wstring LayoutNotReadBack(const std::wstring& path) {
    return L"Il tracciato record scritto in " + path +
           L" non si rilegge uguale a quello costruito, e non è stato tenuto: segnala il problema con il file da "
           L"cui volevi crearlo";
}

// format must take exactly one int. The 16 extra characters cover a plain %d, whose longest
// result, "-2147483648", has 11, and the closing null.
std::wstring Formatted(const wchar_t* format, int number) {
    std::wstring text(std::wcslen(format) + 16, L'\0');
    // Unlike snprintf, swprintf returns a negative number when the buffer is too small, not the
    // length it would need, so there is nothing to retry with.
    const int length = std::swprintf(text.data(), text.size(), format, number);
    // Cuts off the unused nulls after the text; a failed call gives an empty string.
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return text;
}

}  // namespace texts
