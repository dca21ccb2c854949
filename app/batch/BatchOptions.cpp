/*
 * Turns the command line into either a filled BatchOptions or the first usage error met, and holds
 * the help text. A look for a help request comes first and ends the work at once; then one pass
 * from left to right sorts the arguments into options and file names. The rules that tie several
 * options together, and the count of files, are checked after that pass, so they hold whatever the
 * order of the arguments. The file's name is adapted last, as text.
 */
#include "app/batch/BatchOptions.h"

#include <algorithm>

#include "app/core/RowLimit.h"
#include "app/core/Texts.h"

namespace {

// Leaves rows untouched when the text is refused, and the caller then words the refusal from the
// same text.
bool ReadRows(const std::string& text, int& rows) {
    const RowLimitReading reading = ReadRowLimit(text);
    if (reading.Read()) rows = reading.value;
    return reading.Read();
}

// Under Posix "/?" is no request for help: it goes on to the parser, which takes it as a file name
// because it doesn't start with a dash.
bool AsksForHelp(const std::string& arg, BatchConventions conventions) {
    return arg == "--help" || arg == "-h" || (conventions == BatchConventions::Windows && arg == "/?");
}

// The path of the file Windows opens for path: the trailing dots and blanks
// of its last name dropped, as Windows drops them, so that the output is
// named after that file.
std::string AsWindowsOpensIt(std::string path) {
    // In a verbatim path a trailing dot or blank belongs to the name, so dropping it would point
    // at a different file.
    if (IsVerbatimWindowsPath(path)) return path;
    // Without a separator find_last_of gives npos, and adding 1 wraps it to 0: the name then
    // starts the path. The colon covers a drive with a relative name, as in C:a.csv.
    const std::size_t name = path.find_last_of("\\/:") + 1;
    // For "in\a.csv. " the name starts at 3 and the last kept character is the v at 7, so the cut
    // at 8 leaves "in\a.csv". For "in\.." the last kept one is the separator at 2, before the
    // name, and the path is returned whole.
    const std::size_t kept = path.find_last_not_of(". ");
    // A name of dots alone ("." and "..") stays as it is.
    if (kept == std::string::npos || kept < name) return path;
    path.erase(kept + 1);
    return path;
}

}  // namespace

bool IsVerbatimWindowsPath(std::string_view path) { return path.starts_with("\\\\?\\"); }

// An option given twice keeps its last value, while each --column adds a pair.
std::variant<BatchOptions, BatchUsageError> ParseBatchOptions(const std::vector<std::string>& args,
                                                              BatchConventions conventions) {
    BatchOptions options;
    // Looks at every argument, even one after "--" or in the place of a value: "--layout -h" asks
    // for help.
    if (std::any_of(args.begin(), args.end(), [&](const std::string& arg) { return AsksForHelp(arg, conventions); })) {
        options.help = true;
        return options;
    }
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument count as file names, as does everything after "--",
        // even when it starts with a dash.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--check") {
            options.checkOnly = true;
            continue;
        }
        if (arg == "--delete-earlier") {
            options.deleteEarlier = true;
            continue;
        }
        if (arg == "--column") {
            if (i + 1 == args.size()) return BatchUsageError{"manca il valore di " + arg};
            // Moving i on consumes the value, so the loop doesn't read it again as an option or a
            // file.
            const std::string& value = args[++i];
            const std::size_t equals = value.find('=');
            // The first equals sign splits, and both sides must hold something: "CONTO=A=B" gives
            // CONTO and "A=B", while "CONTO=" and "=A" are refused.
            if (equals == std::string::npos || equals == 0 || equals + 1 == value.size())
                return BatchUsageError{"--column vuole CAMPO=COLONNA, ad esempio --column CONTO=Sottoconto: " + value};
            options.columns.emplace_back(value.substr(0, equals), value.substr(equals + 1));
            continue;
        }
        // Stays null for --rows, whose value must be read as a number, and for an unknown option,
        // which is refused before a value is looked for.
        std::string* target = nullptr;
        if (arg == "--layouts") target = &options.layoutsFolder;
        if (arg == "--layout") target = &options.layout;
        if (arg == "--transit") target = &options.transit;
        if (arg == "--faults") target = &options.faults;
        if (arg == "--make-layout") target = &options.makeLayout;
        if (target == nullptr && arg != "--rows") return BatchUsageError{"opzione sconosciuta: " + arg};
        if (i + 1 == args.size()) return BatchUsageError{"manca il valore di " + arg};
        const std::string& value = args[++i];
        if (target != nullptr) {
            *target = value;
        } else if (!ReadRows(value, options.rows)) {
            return BatchUsageError{texts::RowsRefused(value)};
        }
    }
    // An option counts as given when its text isn't empty.
    if (!options.makeLayout.empty() && (!options.layout.empty() || !options.layoutsFolder.empty()))
        return BatchUsageError{
            "--make-layout scrive il tracciato nella cartella dei tuoi tracciati e controlla FILE "
            "con quello: non si usa con --layout né con --layouts"};
    if (!options.columns.empty() && options.makeLayout.empty())
        return BatchUsageError{"--column serve solo con --make-layout"};
    if (files.empty()) return BatchUsageError{"manca il file da spezzettare"};
    if (files.size() > 1) return BatchUsageError{"un solo file da spezzettare per volta"};
    // Exactly one file is left here, so front() is valid.
    options.file = conventions == BatchConventions::Windows ? AsWindowsOpensIt(files.front()) : files.front();
    return options;
}

// One literal with static lifetime, so nobody frees it; ZIRORUZE_VERSION must itself be a string
// literal to join it. The limits and defaults in the text are typed by hand and don't follow the
// constants in the code.
const char* BatchUsage() {
    return "ziroruze-batch " ZIRORUZE_VERSION
           "\n"
           "\n"
           "Uso: ziroruze-batch [--layouts CARTELLA] [--layout NOME] [--rows N] [--transit CONTO] [--check]\n"
           "                    [--faults ELENCO] [--delete-earlier] FILE\n"
           "     ziroruze-batch --make-layout NOME [--column CAMPO=COLONNA]... [--faults ELENCO] FILE\n"
           "     ziroruze-batch --help (oppure -h, e su Windows /?)\n"
           "\n"
           "Controlla FILE con il tracciato record scelto e, se i controlli passano, lo riscrive\n"
           "spezzettato in CARTELLA_DI_FILE/MovimentiDatev/NOME_BL.CSV, come il pulsante \"Esegui\".\n"
           "Appena prima di salvare il risultato con il suo nome, gli altri file di MovimentiDatev (non\n"
           "le sottocartelle né i file di sola lettura) vanno nel cestino; se il cestino non può\n"
           "accoglierli (un disco di rete o rimovibile, un tmpfs, un disco senza cestino) il programma\n"
           "si ferma senza toccarli e senza scrivere nulla, a meno che non si usi --delete-earlier.\n"
           "\n"
           "  --layouts CARTELLA  cartella dei tracciati record (*.trk); di norma quella del programma\n"
           "  --layout NOME       tracciato record da usare, con o senza .trk, maiuscole o minuscole;\n"
           "                      serve se ce n'è più d'uno\n"
           "  --rows N            righe per movimento, da 100 a 198 (di norma 198)\n"
           "  --transit CONTO     conto di transito (di norma 460151051)\n"
           "  --check             solo i controlli preliminari: legge FILE e nient'altro, nessuna\n"
           "                      cartella creata o svuotata, nessun file scritto (se non ELENCO)\n"
           "  --faults ELENCO     scrive in ELENCO tutte le righe di dati con errori che i controlli\n"
           "                      trovano (nessuna: la sola intestazione), un CSV con punto e virgola\n"
           "                      in UTF-8 da aprire con un foglio di calcolo. Sostituisce solo un\n"
           "                      elenco scritto prima dal programma, e solo quando è scritto per\n"
           "                      intero; mai FILE, il tracciato, un altro file o un file in una\n"
           "                      cartella MovimentiDatev\n"
           "  --delete-earlier    cancella per sempre i file di MovimentiDatev che il cestino non può\n"
           "                      accogliere, invece di fermarsi\n"
           "  --make-layout NOME  crea dalla riga di intestazione di FILE il tracciato record NOME.trk\n"
           "                      nella cartella dei tuoi tracciati, un campo per colonna, lungo quanto\n"
           "                      il valore più lungo della colonna; poi controlla FILE con esso come\n"
           "                      --check, senza scrivere altro. MOV_NO, MOV_PRG, CONTO, TIPO_ACCOUNT,\n"
           "                      CENTRO_COSTO e IMPORTO_RIGA sono riconosciuti dal loro nome o da\n"
           "                      Movimento, Riga, Conto, Tipo, Centro (di costo), Importo\n"
           "  --column CAMPO=COLONNA  con --make-layout: la colonna dell'intestazione che contiene\n"
           "                      CAMPO, per quelli che l'intestazione non nomina (ripetibile)\n"
           "\n"
           "Lo standard output riceve le righe del registro, lo standard error i messaggi d'errore\n"
           "e le righe di dati con errori (le prime 1000); rediretti a un file o a una pipe sono in\n"
           "UTF-8 (su Windows con fine riga CR LF).\n"
           "Uscita: 0 lavoro riuscito, 1 controlli o esecuzione falliti, 2 uso sbagliato.\n";
}
