// tavrin-screenshot [--playing] OUTPUT.png [RECORDING.wav]: runs the main dialog on the Qt window
// system (the platform that QT_QPA_PLATFORM names), opens RECORDING.wav through File > Open when
// given, lets the timer tick, grabs the whole dialog with its menu bar into OUTPUT.png and ends
// the dialog through its Exit command. With --playing it first drags a selection over the panels
// and presses the Play button with the mouse, and grabs while the play cursor runs; the sound
// goes nowhere.
//
// tavrin-screenshot --start OUTPUT.png -- ARGUMENT...: the program started with the arguments
// as its command line, as tavrin FILE.wav --at SECONDS starts; grabs once the file is open and
// zoomed, and ends the dialog through its Exit command.
//
// tavrin-screenshot --repair BEFORE.png AFTER.png RECORDING.wav SECONDS: the road of a repair
// with the mouse, for a click at SECONDS into the recording: a drag around the click and
// "拡大", twice, until a column shows one frame, a drag over the click alone, a grab into
// BEFORE.png, "修復", a grab into AFTER.png; the Exit command's question is answered 保存しない.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "app/wave_repair_app.h"
#include "app/wave_repair_dlg.h"
#include "platform/dialog_base.h"
#include "platform/null_sink.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dialog_window.h"
#include "qt/support/file_dialog_answer.h"
#include "res/resource_ids.h"

namespace {

// Time for the window to settle and the 100 ms timer to tick a few times between steps.
constexpr int kSettleMs = 500;
constexpr int kPollMs = 20;

// The real application, with a script of steps run inside the main dialog's modal loop once
// the dialog is on the screen, each after the previous one has settled.
class ScriptedApp : public CWaveRepairApp {
  public:
    // The next step runs settleMs after this one.
    void AddStep(std::function<void(platform::QtWindow&)> step, int settleMs = kSettleMs) {
        steps_.push_back({std::move(step), settleMs});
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
        const Step step = std::move(steps_.front());
        steps_.pop_front();
        step.run(*window);
        if (!steps_.empty()) {
            QTimer::singleShot(step.settleMs, [this] { RunNextStep(); });
        }
    }

    struct Step {
        std::function<void(platform::QtWindow&)> run;
        int settleMs;
    };
    std::deque<Step> steps_;
};

// Gives up the repair when the Exit command asks whether to save it: the pictures are all that
// is kept.
void AnswerDontSave() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
        QTimer::singleShot(kPollMs, [] { AnswerDontSave(); });
        return;
    }
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QStringLiteral("保存しない")) {
            button->click();
        }
    }
}

// How long the play cursor runs before the grab: about a second of the recording's columns.
constexpr int kPlayingMs = 1200;
// The selection dragged before playing, in client pixels over the upper panel.
constexpr int kDragFromX = 330;
constexpr int kDragToX = 560;
constexpr int kDragY = 80;
constexpr int kDragSteps = 10;

// Drags from one client x to another over the panels with the left button, as a hand would.
void Drag(platform::QtWindow& window, int fromX, int toX) {
    QWindow* native = window.Dialog().windowHandle();
    const auto at = [&window](int x) {
        return window.ClientWidget().mapTo(&window.Dialog(), QPoint(x, kDragY));
    };
    QTest::mouseMove(native, at(fromX));
    QTest::mousePress(native, Qt::LeftButton, Qt::NoModifier, at(fromX));
    for (int step = 1; step <= kDragSteps; ++step) {
        QTest::mouseMove(native, at(fromX + (toX - fromX) * step / kDragSteps));
    }
    QTest::mouseRelease(native, Qt::LeftButton, Qt::NoModifier, at(toX));
}

void DragSelection(platform::QtWindow& window) {
    Drag(window, kDragFromX, kDragToX);
}

// The client x of panel column 0.
constexpr int kColumnZeroX = 123;
// Columns on either side of the click for the first zoom-in and for the repair; the second
// zoom-in takes as many as make one frame a column.
constexpr int kFirstZoomReach = 20;
constexpr int kRepairReach = 12;

// The reach of a drag whose zoom-in shows one frame in each column: a drag of reach r selects
// 2r + 3 columns, and a zoom-in spreads them over 625.
int OneFrameReach(const CWaveRepairDlg& dlg) {
    const int columns = (625 * 4 + dlg.m_nColumnStep - 1) / std::max(1, dlg.m_nColumnStep) + 1;
    return std::max(1, (columns - 3 + 1) / 2);
}

// The panel column that shows the frame at data offset clickData in the current view.
int ClickColumn(const CWaveRepairDlg& dlg, int32_t clickData) {
    return dlg.m_nColumnStep > 0 ? (clickData - dlg.m_nViewStart) / dlg.m_nColumnStep : 0;
}

void Press(platform::QtWindow& window, int32_t id) {
    QTest::mouseClick(&window.ControlWidget(id), Qt::LeftButton);
}

}  // namespace

// The --repair mode: grabs the zoomed selection over the click, and the same view repaired.
int RunRepair(char** argv) {
    const QString before = QString::fromLocal8Bit(argv[2]);
    const QString after = QString::fromLocal8Bit(argv[3]);
    const QString recording = QFileInfo(QString::fromLocal8Bit(argv[4])).absoluteFilePath();
    const int32_t clickData = static_cast<int32_t>(std::lround(std::atof(argv[5]) * 44100)) * 4;
    int saved = 0;
    ScriptedApp app;
    const auto dlg = [&app] { return static_cast<CWaveRepairDlg*>(app.m_pMainWnd); };
    app.AddStep([&app, recording](platform::QtWindow&) {
        QTimer::singleShot(kPollMs, [recording] { AnswerFileDialog(recording); });
        app.m_pMainWnd->OnCommandMessage(ID_FILE_OPEN);
    });
    for (int zoom = 0; zoom < 2; ++zoom) {
        app.AddStep([&, zoom](platform::QtWindow& window) {
            const int x = kColumnZeroX + ClickColumn(*dlg(), clickData);
            const int reach = zoom == 0 ? kFirstZoomReach : OneFrameReach(*dlg());
            Drag(window, x - reach, x + reach);
        });
        app.AddStep([](platform::QtWindow& window) { Press(window, IDC_ZOOM_IN); });
    }
    app.AddStep([&](platform::QtWindow& window) {
        const int x = kColumnZeroX + ClickColumn(*dlg(), clickData);
        Drag(window, x - kRepairReach, x + kRepairReach);
    });
    app.AddStep([&](platform::QtWindow& window) {
        saved += window.Dialog().grab().save(before, "PNG");
        Press(window, IDC_REPAIR);
    });
    app.AddStep(
        [&](platform::QtWindow& window) { saved += window.Dialog().grab().save(after, "PNG"); });
    app.AddStep([&app](platform::QtWindow&) {
        QTimer::singleShot(kPollMs, [] { AnswerDontSave(); });
        app.m_pMainWnd->OnCommandMessage(ID_APP_EXIT);
    });
    platform::RunQtApplication(app, 1, argv, platform::NullSink::Factory());
    if (saved != 2) {
        std::fprintf(stderr, "tavrin-screenshot: could not write %s and %s\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}

// The --start mode: the program's own start from the arguments after "--".
int RunStart(int argc, char** argv) {
    const QString output = QString::fromLocal8Bit(argv[2]);
    bool saved = false;
    ScriptedApp app;
    app.AddStep(
        [&](platform::QtWindow& window) { saved = window.Dialog().grab().save(output, "PNG"); });
    app.AddStep([&app](platform::QtWindow&) { app.m_pMainWnd->OnCommandMessage(ID_APP_EXIT); });
    // The program's name, then its command line.
    std::vector<char*> line = {argv[0]};
    line.insert(line.end(), argv + 4, argv + argc);
    const int status = platform::RunQtApplication(app, static_cast<int>(line.size()), line.data(),
                                                  platform::NullSink::Factory());
    if (status != 0) {
        return status;
    }
    if (!saved) {
        std::fprintf(stderr, "tavrin-screenshot: could not write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--start") == 0) {
        if (argc < 4 || std::strcmp(argv[3], "--") != 0) {
            std::fprintf(stderr, "usage: tavrin-screenshot --start OUTPUT.png -- ARGUMENT...\n");
            return 2;
        }
        return RunStart(argc, argv);
    }
    if (argc > 1 && std::strcmp(argv[1], "--repair") == 0) {
        if (argc != 6) {
            std::fprintf(stderr,
                         "usage: tavrin-screenshot --repair BEFORE.png AFTER.png RECORDING.wav "
                         "SECONDS\n");
            return 2;
        }
        return RunRepair(argv);
    }
    const bool playing = argc > 1 && std::strcmp(argv[1], "--playing") == 0;
    const int first = playing ? 2 : 1;
    const int given = argc - first;
    if (given < (playing ? 2 : 1) || given > 2) {
        std::fprintf(stderr,
                     "usage: tavrin-screenshot [--playing] OUTPUT.png [RECORDING.wav]\n"
                     "       (--playing needs the recording)\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[first]);
    bool saved = false;
    ScriptedApp app;
    if (given == 2) {
        const QString recording =
            QFileInfo(QString::fromLocal8Bit(argv[first + 1])).absoluteFilePath();
        app.AddStep([&app, recording](platform::QtWindow&) {
            QTimer::singleShot(kPollMs, [recording] { AnswerFileDialog(recording); });
            app.m_pMainWnd->OnCommandMessage(ID_FILE_OPEN);
        });
    }
    if (playing) {
        app.AddStep(DragSelection);
        app.AddStep(
            [](platform::QtWindow& window) {
                QTest::mouseClick(&window.ControlWidget(IDC_PLAY), Qt::LeftButton);
            },
            kPlayingMs);
    }
    app.AddStep(
        [&](platform::QtWindow& window) { saved = window.Dialog().grab().save(output, "PNG"); });
    app.AddStep([&app](platform::QtWindow&) { app.m_pMainWnd->OnCommandMessage(ID_APP_EXIT); });
    platform::RunQtApplication(app, 1, argv, platform::NullSink::Factory());
    if (!saved) {
        std::fprintf(stderr, "tavrin-screenshot: could not write %s\n", argv[first]);
        return 1;
    }
    return 0;
}
