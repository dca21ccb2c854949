/*
 * Turns a reported system error, or a cause the caller already knows, into an Italian sentence
 * that names the path and, for a known cause, a remedy. Both forms of Of go through Sentence,
 * which picks the wording by cause; the operation matters just to a refused permission, where
 * Doing supplies the verb. CannotWrite puts the program's own message ahead of that sentence.
 * Nothing is kept between calls, so they may come in any order.
 */
#include "app/core/Causes.h"

#include "app/core/Texts.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

using platform::Cause;
using platform::Operation;

// What the program was doing to the path, as the sentence on permission says it.
const wchar_t* Doing(Operation operation) {
    switch (operation) {
    case Operation::Open:
    case Operation::Read:
    case Operation::Stat:
    case Operation::Size:
    case Operation::Seek:
    case Operation::List: return L"leggere";
    case Operation::CreateFolder: return L"creare la cartella";
    case Operation::Delete:
    case Operation::Trash: return L"cancellare";
    case Operation::Create:
    case Operation::Write:
    case Operation::Sync:
    case Operation::Close:
    case Operation::Rename:
    // The writing operations leave the switch and share the return below it with a value the list
    // does not name.
    case Operation::Lock: break;
    }
    return L"scrivere";
}

// No sentence ends in a full stop, so that Of can append the system's own text to the one for
// Cause::Other.
std::wstring Sentence(Cause cause, const std::wstring& path, Operation operation) {
    switch (cause) {
    case Cause::ReadOnly:
        return L"Il file " + path + L" è di sola lettura: togli l'attributo o scegli un'altra cartella";
    case Cause::InUse: return L"Il file " + path + L" è aperto in un altro programma: chiudilo e riprova";
    case Cause::NoPermission:
        return std::wstring(L"Non hai il permesso di ") + Doing(operation) + L" " + path +
               L": chiedi l'accesso a chi gestisce la cartella o scegli un'altra cartella";
    case Cause::DiskFull: return L"Il disco che contiene " + path + L" è pieno: libera spazio e riprova";
    case Cause::PathTooLong:
        // The limit is asked of the platform, so the message shows the figure that applies where
        // the program runs.
        return L"Il percorso " + path + L" supera il limite di " + std::to_wstring(platform::MaxPathLength()) +
               L" caratteri: sposta il file in una cartella con un percorso più corto";
    case Cause::FileInTheWay:
        return L"Al posto della cartella " + path + L" esiste un file con questo nome: rinominalo";
    case Cause::NotFound: return L"Il percorso " + path + L" non esiste: controlla che il file o la cartella ci siano";
    case Cause::DeviceError:
        return L"Il disco che contiene " + path +
               L" ha dato un errore di lettura o di scrittura: controlla il disco, o copia il file su un altro "
               L"disco, e riprova";
    case Cause::NotReady:
        return L"L'unità che contiene " + path + L" non è pronta o è stata scollegata: ricollegala e riprova";
    case Cause::NetworkLost:
        return L"La connessione di rete verso " + path + L" si è interrotta: controlla la rete e riprova";
    case Cause::TooManyOpen:
        return L"Il sistema ha troppi file aperti per aprire " + path + L": chiudi qualche programma e riprova";
    case Cause::OutOfMemory:
        return L"La memoria non basta per lavorare su " + path + L": chiudi gli altri programmi e riprova";
    case Cause::InvalidName:
        return L"Il sistema non accetta il nome " + path +
               L": rinomina il file o la cartella senza caratteri speciali e riprova";
    case Cause::IsFolder: return L"Il percorso " + path + L" è una cartella, non un file: scegli un file";
    case Cause::LinkLoop:
        return L"Il percorso " + path +
               L" contiene un ciclo di collegamenti simbolici: correggi i collegamenti e riprova";
    case Cause::Other: break;
    }
    return L"Errore inatteso del sistema su " + path;
}

}  // namespace

std::wstring Causes::Of(const platform::SystemError& error) {
    const std::wstring path = platform::PathToWide(error.path);
    const Cause cause = platform::CauseOf(error);
    if (cause != Cause::Other) return Sentence(cause, path, error.operation);
    // The general sentence tells the user little, so the system's text and number follow it: an
    // unclassified code 5 ends in "(codice 5)".
    return Sentence(cause, path, error.operation) + L": " + platform::PathToWide(platform::SystemText(error.code)) +
           L" (codice " + std::to_wstring(error.code.value()) + L")";
}

std::wstring Causes::Of(platform::Cause cause, const std::wstring& path) {
    // No operation is known here, so Write stands in: a refused permission reads "scrivere", and
    // Cause::Other gives the general sentence without a code.
    return Sentence(cause, path, platform::Operation::Write);
}

std::wstring Causes::CannotWrite(const std::wstring& path, const std::optional<platform::SystemError>& failure) {
    // Without a reported failure the message stands alone, with no cause line.
    return failure ? texts::WithCause(texts::CannotWrite(path), Of(*failure)) : texts::CannotWrite(path);
}
