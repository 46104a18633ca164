#include "main_window/start.h"

namespace zk {

void CheckListable(StartPath& start, Folders& folders) {
    if (start.kind == StartPath::Kind::None) {
        // No path: the lists show the current folder, which must say why it shows
        // nothing when it cannot be read (too deep for the system, removed, closed).
        const std::string current = folders.CurrentFolder();
        // The entries are thrown away: the listing is done for its outcome alone.
        std::vector<FolderEntry> entries;
        if (current.empty()) {
            start.kind = StartPath::Kind::NoCurrent;
            return;
        }
        if (const Outcome o = folders.List(current, entries); !o) {
            start.kind = StartPath::Kind::Unlisted;
            start.why = o;
        }
        // A readable current folder leaves the kind at None, for which Form1::Open reports
        // nothing.
        return;
    }
    if (!start.Opens()) return;
    std::vector<FolderEntry> entries;
    if (const Outcome o = folders.List(start.folder, entries); !o) {
        start.kind = StartPath::Kind::Refused;
        start.why = o;
    }
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool options = true;
    for (const std::string& arg : args) {
        if (options && arg == "--") {
            options = false;
            continue;
        }
        // A lone "-" is a name like any other.
        if (options && arg.size() > 1 && arg[0] == '-') {
            line.action = arg == "--help" || arg == "-h" ? CommandLine::Action::Help
                          : arg == "--version"           ? CommandLine::Action::Version
                                                         : CommandLine::Action::Error;
            if (line.action != CommandLine::Action::Error) return line;
            line.error = "option inconnue : " + arg + " (zerkane --help pour l'aide)";
            return line;
        }
        // Several files, as a file manager hands over a selection: the window says
        // that it destroys one at a time, and takes none of them.
        if (line.hasPath) {
            line.several = true;
            continue;
        }
        line.hasPath = true;
        line.path = arg;
    }
    return line;
}

std::string HelpText(const std::string& program) {
    return "Utilisation : " + program + " [OPTION] [--] [CHEMIN]\n"
           "Rend un fichier irrécupérable : il est renommé, réécrit d'espaces puis envoyé\n"
           "à la corbeille, après confirmation dans la fenêtre (Détruire, puis OUI).\n"
           "\n"
           "  CHEMIN       un dossier : la fenêtre s'ouvre sur ce dossier ;\n"
           "               un fichier : la fenêtre s'ouvre sur son dossier, le fichier\n"
           "               choisi dans la liste. Rien n'est détruit sans OUI.\n"
           "               Plusieurs chemins : la fenêtre s'ouvre sans fichier choisi\n"
           "               (un seul fichier à la fois).\n"
           "  --           la suite est un chemin, même s'il commence par un tiret\n"
           "  -h, --help   affiche cette aide et quitte\n"
           "  --version    affiche la version et quitte\n"
           "\n"
           "Code de retour : 0 après Quitter, --help ou --version ; 2 pour une option\n"
           "inconnue ; 3 quand aucun affichage graphique ne répond (DISPLAY,\n"
           "WAYLAND_DISPLAY).\n";
}

// ZK_VERSION must expand to something a std::string can be joined with, such as a quoted literal.
std::string VersionText() { return std::string("zerkane ") + ZK_VERSION + "\n"; }

}  // namespace zk
