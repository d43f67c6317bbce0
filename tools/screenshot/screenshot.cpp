// tavrin-screenshot OUTPUT.png [RECORDING.wav]: runs the main dialog on the Qt window system (the
// platform that QT_QPA_PLATFORM names), opens RECORDING.wav through File > Open when given, lets
// the timer tick, grabs the whole dialog with its menu bar into OUTPUT.png and ends the dialog
// through its Exit command.

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaObject>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <functional>
#include <utility>

#include "app/wave_repair_app.h"
#include "platform/dialog_base.h"
#include "platform/null_sink.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dialog_window.h"
#include "res/resource_ids.h"

namespace {

// Time for the window to settle and the 100 ms timer to tick a few times between steps.
constexpr int kSettleMs = 500;
constexpr int kPollMs = 20;

// The real application, with a script of steps run inside the main dialog's modal loop once
// the dialog is on the screen, each after the previous one has settled.
class ScriptedApp : public CWaveRepairApp {
  public:
    void AddStep(std::function<void(platform::QtWindow&)> step) {
        steps_.push_back(std::move(step));
    }

    bool InitInstance() override {
        QTimer::singleShot(0, [this] { AwaitWindow(); });
        return CWaveRepairApp::InitInstance();
    }

  private:
    platform::QtWindow* MainWindow() const {
        if (!m_pMainWnd || !m_pMainWnd->HasWindow()) {
            return nullptr;
        }
        return dynamic_cast<platform::QtWindow*>(&m_pMainWnd->GetWindow());
    }

    void AwaitWindow() {
        platform::QtWindow* window = MainWindow();
        if (!window || !window->Dialog().isVisible()) {
            QTimer::singleShot(kPollMs, [this] { AwaitWindow(); });
            return;
        }
        QTimer::singleShot(kSettleMs, [this] { RunNextStep(); });
    }

    void RunNextStep() {
        platform::QtWindow* window = MainWindow();
        if (!window || steps_.empty()) {
            return;
        }
        const auto step = std::move(steps_.front());
        steps_.pop_front();
        step(*window);
        if (!steps_.empty()) {
            QTimer::singleShot(kSettleMs, [this] { RunNextStep(); });
        }
    }

    std::deque<std::function<void(platform::QtWindow&)>> steps_;
};

// Types path into the file dialog that is about to open and accepts it, as a user would; the
// dialog may still be reading its folder and miss an answer, so it is answered until it has gone.
void AnswerFileDialog(const QString& path, bool answered = false) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
        if (!answered) {
            QTimer::singleShot(kPollMs, [path] { AnswerFileDialog(path); });
        }
        return;
    }
    if (auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        nameEdit->setText(path);
    } else {
        dialog->selectFile(path);
    }
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    QTimer::singleShot(kSettleMs / 2, [path] { AnswerFileDialog(path, true); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: tavrin-screenshot OUTPUT.png [RECORDING.wav]\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    bool saved = false;
    ScriptedApp app;
    if (argc == 3) {
        const QString recording = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
        app.AddStep([&app, recording](platform::QtWindow&) {
            QTimer::singleShot(kPollMs, [recording] { AnswerFileDialog(recording); });
            app.m_pMainWnd->OnCommandMessage(ID_FILE_OPEN);
        });
    }
    app.AddStep(
        [&](platform::QtWindow& window) { saved = window.Dialog().grab().save(output, "PNG"); });
    app.AddStep([&app](platform::QtWindow&) { app.m_pMainWnd->OnCommandMessage(ID_APP_EXIT); });
    platform::RunQtApplication(app, argc, argv, platform::NullSink::Factory());
    if (!saved) {
        std::fprintf(stderr, "tavrin-screenshot: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
