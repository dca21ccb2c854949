// The sentences of the causes the system's codes have: a plain meaning for
// the common codes of both systems, the system's own text and code for the
// rest.
#include "app/core/Causes.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>

#include "platform/Text.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <errno.h>
#endif

namespace {

using platform::Operation;

// One table runs through Causes::Of with the same path and operation, so the code alone decides
// which sentence comes back. The sentences are compared whole: a change of wording in Causes has
// to be made here too.
TEST(Causes, CommonCodesAreSaidByTheirMeaning) {
    const std::string path = "/dati/movimenti.csv";
    const std::wstring wide = platform::PathToWide(path);
    struct Case {
        int code;
        std::wstring sentence;
    };
#if defined(_WIN32)
    // Both branches define the same seven names, which lets the table below serve either system; a
    // code added to one branch needs its counterpart in the other, or an entry under its own #if
    // like EISDIR.
    const int io = ERROR_CRC, notReady = ERROR_NOT_READY, network = ERROR_NETNAME_DELETED,
              open = ERROR_TOO_MANY_OPEN_FILES, memory = ERROR_NOT_ENOUGH_MEMORY, name = ERROR_INVALID_NAME,
              loop = ERROR_CANT_RESOLVE_FILENAME;
#else
    const int io = EIO, notReady = ENXIO, network = ESTALE, open = EMFILE, memory = ENOMEM, name = EILSEQ, loop = ELOOP;
#endif
    const Case cases[] = {
        {io, L"Il disco che contiene " + wide +
                 L" ha dato un errore di lettura o di scrittura: controlla il disco, o copia il file su un altro "
                 L"disco, e riprova"},
        {notReady, L"L'unità che contiene " + wide + L" non è pronta o è stata scollegata: ricollegala e riprova"},
        {network, L"La connessione di rete verso " + wide + L" si è interrotta: controlla la rete e riprova"},
        {open, L"Il sistema ha troppi file aperti per aprire " + wide + L": chiudi qualche programma e riprova"},
        {memory, L"La memoria non basta per lavorare su " + wide + L": chiudi gli altri programmi e riprova"},
        {name, L"Il sistema non accetta il nome " + wide +
                   L": rinomina il file o la cartella senza caratteri speciali e riprova"},
        {loop, L"Il percorso " + wide +
                   L" contiene un ciclo di collegamenti simbolici: correggi i collegamenti e "
                   L"riprova"},
#if !defined(_WIN32)
        {EISDIR, L"Il percorso " + wide + L" è una cartella, non un file: scegli un file"},
#endif
    };
    for (const Case& c : cases) {
        // The system category reads the number as a Windows error code on Windows and as an errno
        // value elsewhere, matching the constants above.
        const platform::SystemError error{Operation::Read, path, {c.code, std::system_category()}};
        // The code is printed on a failure, as the loop shares this one line among its cases, and
        // EXPECT lets the remaining ones run.
        EXPECT_EQ(Causes::Of(error), c.sentence) << c.code;
    }
}

TEST(Causes, OtherCodesKeepTheSystemsTextAndCode) {
#if defined(_WIN32)
    const int code = ERROR_INVALID_FUNCTION;
#else
    const int code = EPROTO;
#endif
    const std::error_code system{code, std::system_category()};
    const platform::SystemError error{Operation::Read, "/dati/movimenti.csv", system};
    // The middle part is asked of the system at run time, since its wording can differ between
    // systems and languages; only the Italian frame, the path and the decimal code are fixed here.
    EXPECT_EQ(Causes::Of(error), L"Errore inatteso del sistema su /dati/movimenti.csv: " +
                                     platform::PathToWide(platform::SystemText(system)) + L" (codice " +
                                     std::to_wstring(code) + L")");
}

}  // namespace
