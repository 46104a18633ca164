// What the program does with the signals that end it and with the file size limit,
// each in a child process of its own: logout, kill and Ctrl+C wait for a run to end,
// and a write past the size limit is a failure to report, not the end of the program.
// The whole program with the toolkit's threads is tested in tests/linux/program/live.sh.

#include <QApplication>
#include <QTest>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/linux/files_linux.h"
#include "platform/linux/qt/application.h"

using namespace zk;

namespace {

int g_report = -1;  // the child's end of the pipe to the test

struct Child {
    std::string said;  // what it wrote before it ended
    int status = 0;
};

// Runs body in a child with the toolkit set up as the program sets it up; the child
// tells what it got to through a pipe.
template <typename Body>
Child RunChild(Body body) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        g_report = out[1];
        qtui::PrepareQt();
        int argc = 1;
        char name[] = "qt_run_test";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        qtui::QtApplication zk;
        body(zk);
        std::_Exit(0);
    }
    ::close(out[1]);
    Child c;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) c.said.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::waitpid(pid, &c.status, 0);
    return c;
}

void Say(const char* text) { (void)!::write(g_report, text, std::char_traits<char>::length(text)); }

}  // namespace

class RunTest : public QObject {
    Q_OBJECT

private slots:
    // The signal comes while the run works (no event loop turning) or while the run
    // lets the window repaint; either way the run goes on to its end, then the
    // program ends with the status a shell gives a program that signal ended.
    void endSignalsWaitForTheRun_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("repaints");
        QTest::newRow("SIGTERM") << SIGTERM << false;
        QTest::newRow("SIGHUP") << SIGHUP << false;
        QTest::newRow("SIGINT") << SIGINT << false;
        QTest::newRow("SIGTERM, repainting") << SIGTERM << true;
        QTest::newRow("SIGINT, repainting") << SIGINT << true;
    }
    void endSignalsWaitForTheRun() {
        QFETCH(int, signal);
        QFETCH(bool, repaints);
        const Child c = RunChild([signal, repaints](qtui::QtApplication& app) {
            app.BeginRun();
            ::kill(::getpid(), signal);
            if (repaints)
                for (int i = 0; i < 3; ++i) qtui::KeepAliveDuringRun();
            Say("run finished;");
            app.EndRun();
            Say("went on after the run;");
        });
        QCOMPARE(QString::fromStdString(c.said), QStringLiteral("run finished;"));
        QVERIFY(WIFEXITED(c.status));
        QCOMPARE(WEXITSTATUS(c.status), 128 + signal);
    }

    // The event loop's next turn ends the program.
    void outsideARunTheyEndItAtOnce() {
        const Child c = RunChild([](qtui::QtApplication& app) {
            ::kill(::getpid(), SIGTERM);
            app.DoEvents();
            Say("went on;");
        });
        QCOMPARE(QString::fromStdString(c.said), QString());
        QVERIFY(WIFEXITED(c.status));
        QCOMPARE(WEXITSTATUS(c.status), 128 + SIGTERM);
    }

    // Past the size limit the write fails with EFBIG; SIGXFSZ does not end the program.
    void aWritePastTheSizeLimitIsReported() {
        char folder[] = "/tmp/zk-run-XXXXXX";
        QVERIFY(::mkdtemp(folder));
        const std::string path = std::string(folder) + "/f";
        {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
            QVERIFY(fd >= 0);
            QCOMPARE(::ftruncate(fd, 8192), 0);
            ::close(fd);
        }
        const std::string dir = folder;
        const Child c = RunChild([dir](qtui::QtApplication&) {
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            linuxfs::LinuxFiles files;
            std::unique_ptr<Folder> held;
            FileFacts facts;
            std::unique_ptr<OpenFile> file;
            if (!files.OpenFolder(dir, held) || !held->Inspect("f", facts) ||
                !held->OpenForOverwrite("f", facts.id, file))
                return Say("could not open;");
            const std::string spaces(8192, ' ');
            std::size_t written = 0;
            const Outcome o = file->WriteAt(0, spaces.data(), spaces.size(), written);
            Say(o.fault == Fault::TooLarge && o.code == EFBIG && written == 4096 ? "EFBIG after 4096;"
                                                                                : "other;");
        });
        ::unlink(path.c_str());
        ::rmdir(folder);
        QCOMPARE(QString::fromStdString(c.said), QStringLiteral("EFBIG after 4096;"));
        QVERIFY(WIFEXITED(c.status));
    }
};

QTEST_APPLESS_MAIN(RunTest)
#include "qt_run_test.moc"
