#include "platform/linux/qt/no_display.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zk::qtui {
namespace {

QtMessageHandler previous = nullptr;
// What the toolkit said while it looked for a display: shown if it found one after
// all, so that nothing it warned about is lost.
std::string* held = nullptr;

std::string Shown(const char* name) {
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? std::string("absent") : "« " + value.toStdString() + " »";
}

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (!held) held = new std::string;
        *held += message.toStdString() + "\n";
        return;
    }
    (void)context;
    std::fprintf(stderr,
                 "zerkane : aucun affichage graphique ne répond (DISPLAY %s, WAYLAND_DISPLAY %s) ; "
                 "lancez Zerkane dans une session graphique.\n",
                 Shown("DISPLAY").c_str(), Shown("WAYLAND_DISPLAY").c_str());
    std::fflush(stderr);
    std::_Exit(kNoDisplayStatus);
}

}  // namespace

void WatchForNoDisplay() { previous = qInstallMessageHandler(Handle); }

void DisplayFound() {
    qInstallMessageHandler(previous);
    if (!held) return;
    std::fputs(held->c_str(), stderr);
    delete held;
    held = nullptr;
}

}  // namespace zk::qtui
