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
    case Fault::Changed: return "fichier remplacé entre-temps";
    case Fault::NoSpace: return "disque plein";
    case Fault::Io: return "erreur du périphérique";
    case Fault::BadName: return "nom impossible à transmettre au système";
    case Fault::TooLong: return "chemin trop long";
    case Fault::Unavailable: return "périphérique non disponible";
    case Fault::TooLarge: return "taille limitée par le système";
    case Fault::ReadOnly: return "volume en lecture seule";
    case Fault::NotDurable: return "dossier non écrit sur le disque";
    case Fault::LowerLayer:
        return o.code == 0 ? "il est dans une couche en lecture seule : on n'en viderait qu'une copie"
                           : "il peut venir d'une couche en lecture seule : on n'en viderait qu'une copie";
    case Fault::Other: break;
    }
    return "erreur " + std::to_string(o.code);
}

std::string CounterFull() {
    return "Limite de 32767 destructions atteinte : relancez Zerkane";
}

std::string NotDestroyed(const std::string& name, Outcome why) {
    return name + " n'a pas été détruit : " + Cause(why);
}

std::string NameTaken(const std::string& name, const std::string& temporary) {
    return name + " n'a pas été détruit : le nom temporaire " + temporary +
           " est déjà pris dans le dossier";
}

namespace {

// Where the file is now, as the end of a text.
std::string Remains(const std::string& temporary, const char* how = "") {
    if (temporary.empty()) return "il a été déplacé entre-temps";
    return std::string("il reste ") + how + "sous le nom " + temporary;
}

}  // namespace

std::string LeftIntact(const std::string& name, const std::string& temporary, Outcome why) {
    return name + " n'a pas été détruit (" + Cause(why) + ") ; " + Remains(temporary, "intact ");
}

std::string LeftAs(const std::string& name, const std::string& temporary, Outcome why) {
    return name + " n'a pas été entièrement détruit (" + Cause(why) + ") ; " + Remains(temporary);
}

std::string FlushFailed(const std::string& name, const std::string& temporary, Outcome why) {
    return name + " : écriture sur le disque non garantie (" + Cause(why) + ") ; " + Remains(temporary);
}

std::string NotRecycled(const std::string& name, const std::string& temporary, Outcome why) {
    // Refused by the Trash's own folders, not by the file's.
    const std::string cause = why.fault == Fault::Denied ? "corbeille fermée en écriture" : Cause(why);
    return name + " a été vidé mais pas mis à la corbeille (" + cause + ") ; " + Remains(temporary);
}

std::string NotTaken(const std::string& name, const std::string& temporary) {
    return name + " a été vidé mais la corbeille ne l'a pas pris ; " + Remains(temporary);
}

std::string StillGrowing(const std::string& name, const std::string& temporary) {
    return name + " grossit encore pendant l'effacement : sa fin n'a pas été effacée ; " +
           Remains(temporary);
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

std::string DeletedForGood(const std::string& name, Disposal how) {
    const char* why = how == Disposal::TrashRefused
                          ? "corbeille du volume refusée : à un autre utilisateur ou lien"
                          : "aucune corbeille possible sur ce volume";
    return name + " a été détruit et supprimé définitivement (" + why + ")";
}

std::string DestroyedElsewhere(const std::string& name) {
    return name + kDestroyed + " là où son dossier a été déplacé (la liste montre un autre dossier)";
}

std::string SharedNames(const std::string& name, std::uint32_t others) {
    const std::string n = std::to_string(others);
    return name + " a été détruit ; son contenu, commun à " +
           (others == 1 ? "1 autre nom" : n + " autres noms") + ", est vidé aussi";
}

}  // namespace zk::text
