#include "engine/messages.h"

namespace zk::text {

std::string Running() { return std::string(85, ' ') + "Destruction en cours"; }

std::string Cause(Outcome o) {
    switch (o.fault) {
    case Fault::None: return "aucune erreur";
    case Fault::NotFound: return "fichier introuvable";
    case Fault::Exists: return "ce nom existe déjà dans le dossier";
    case Fault::Denied: return "accès refusé";
    case Fault::Busy: return "fichier utilisé par un autre programme";
    case Fault::NotRegular: return "ce n'est pas un fichier ordinaire";
    case Fault::Changed: return "le fichier a été remplacé pendant l'opération";
    case Fault::NoSpace: return "disque plein";
    case Fault::Io: return "erreur du périphérique";
    case Fault::BadName: return "nom impossible à transmettre au système";
    case Fault::TooLong: return "chemin trop long";
    case Fault::Unavailable: return "périphérique non disponible";
    case Fault::TooLarge: return "taille de fichier limitée par le système";
    case Fault::LowerLayer:
        return o.code == 0 ? "il est dans une couche en lecture seule : on n'en viderait qu'une copie"
                           : "il peut venir d'une couche en lecture seule : on n'en viderait qu'une copie";
    case Fault::Other: break;
    }
    return "erreur " + std::to_string(o.code);
}

std::string CounterFull() {
    // 32767 is the maximum of the 16-bit RenameCounter, written out here: it must follow that
    // type. The counter starts at 0 in each process, hence the advice to restart.
    return "Limite de 32767 destructions atteinte : relancez Zerkane";
}

std::string NotDestroyed(const std::string& name, Outcome why) {
    return name + " n'a pas été détruit : " + Cause(why);
}

std::string LeftAs(const std::string& name, const std::string& temporary, Outcome why) {
    return name + " n'a pas été entièrement détruit (" + Cause(why) + ") ; il reste sous le nom " +
           temporary;
}

// Serves a failed Close as well as a failed Flush.
std::string FlushFailed(const std::string& name, const std::string& temporary, Outcome why) {
    return name + " : l'écriture sur le disque n'est pas garantie (" + Cause(why) +
           ") ; il reste sous le nom " + temporary;
}

std::string NotRecycled(const std::string& name, const std::string& temporary, Outcome why) {
    return name + " a été vidé mais n'a pas pu aller dans la corbeille (" + Cause(why) +
           ") ; il reste sous le nom " + temporary;
}

std::string StillGrowing(const std::string& name, const std::string& temporary) {
    return name + " grossit encore pendant l'effacement : sa fin n'a pas été effacée ; il reste "
                  "sous le nom " + temporary;
}

namespace {

std::string Reason(const Verdict& v) {
    switch (v.why) {
    case Why::CopyOnWrite: return v.kind + " écrit ailleurs";
    case Why::Shared: return "ses blocs sont partagés";
    case Why::Encoded: return "il est compressé ou chiffré";
    case Why::Journal: return "le journal en garde une copie";
    case Why::Inline: return "il est rangé avec les données du système";
    case Why::Below: return "le volume en dessous en garde une copie";
    case Why::Moved:
    case Why::None: break;
    }
    return "ses données ont changé de place";
}

}  // namespace

std::string Elsewhere(const std::string& name, const Verdict& v) {
    return name + " a été vidé, mais " + Reason(v) + " : l'ancien contenu peut rester sur le disque";
}

std::string Unknown(const std::string& name) {
    return name + " a été vidé ; le système ne dit pas si l'ancien contenu a quitté le disque";
}

std::string Judged(const std::string& name, const Verdict& v, bool deletedForGood) {
    if (!deletedForGood)
        return v.reach == Reach::Elsewhere ? Elsewhere(name, v) : Unknown(name);
    const std::string gone = name + " a été vidé et supprimé sans corbeille ; ";
    return v.reach == Reach::Elsewhere ? gone + Reason(v) + " : il peut en rester"
                                       : gone + "le système ne dit pas si l'ancien contenu a quitté le disque";
}

std::string DeletedForGood(const std::string& name) {
    return name + " a été détruit et supprimé définitivement (pas de corbeille sur ce volume)";
}

std::string SharedNames(const std::string& name, std::uint32_t others) {
    // The count leaves out the chosen name: a file with 3 links arrives as 2 and gives "2 autres
    // noms", while 1 takes the singular.
    const std::string n = std::to_string(others);
    return name + " a été détruit ; son contenu, commun à " +
           (others == 1 ? "1 autre nom" : n + " autres noms") + ", est vidé aussi";
}

}  // namespace zk::text
