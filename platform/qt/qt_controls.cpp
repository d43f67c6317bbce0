#include "platform/qt/qt_controls.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>
#include <utility>

#include "platform/qt/qt_geometry.h"
#include "platform/qt/qt_radio_group_keys.h"
#include "platform/qt/qt_text.h"

namespace platform {
namespace {

// A disabled control takes no mouse: the dialog beneath it hears the pointer. Qt's disabled
// buttons would swallow the mouse, so a control lets it through while it is disabled.
class MouseThroughWhileDisabled : public QObject {
  public:
    explicit MouseThroughWhileDisabled(QWidget* control) : QObject(control) {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) {
            auto* control = static_cast<QWidget*>(watched);
            // The event comes after the change, so isEnabled already gives the new state.
            control->setAttribute(Qt::WA_TransparentForMouseEvents, !control->isEnabled());
        }
        return false;
    }
};

// A button's caption as Qt takes it: every '&' doubled, so that the caption shows every character
// of its text, '&' included, and no letter of it becomes a mnemonic.
QString ButtonCaption(const std::string& caption) {
    return ToQString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The caption that a button shows: a '&' that marks a mnemonic, its own or one that a desktop
// put in, is not shown, and a doubled one shows once.
std::string CaptionOf(const QAbstractButton& button) {
    const QString text = button.text();
    QString caption;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        caption += text[i];
    }
    return FromQString(caption);
}

Qt::FocusPolicy FocusPolicyOf(const ControlTemplate& control) {
    // Without a tab stop a control is skipped by Tab but still takes the focus when clicked.
    return control.tabStop ? Qt::StrongFocus : Qt::ClickFocus;
}

QWidget* MakePushButton(const ControlTemplate& control, QWidget* parent) {
    auto* button = new QPushButton(ButtonCaption(control.caption), parent);
    // Enter belongs to the dialog manager, not to a default button of Qt's.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(FocusPolicyOf(control));
    return button;
}

QWidget* MakeEdit(const ControlTemplate& control, QWidget* parent) {
    auto* edit = new QLineEdit(ToQString(control.caption), parent);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setFrame(true);
    edit->setFocusPolicy(FocusPolicyOf(control));
    // A read-only edit shows the dialog face, as the static colour does.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
    return edit;
}

QWidget* MakeLabel(const ControlTemplate& control, QWidget* parent) {
    auto* label = new QLabel(ToQString(control.caption), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without this QLabel would guess the format, and text that looks like HTML would be shown as
    // markup.
    label->setTextFormat(Qt::PlainText);
    // Static text lets the mouse through to the dialog.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* MakePicture(const ControlTemplate& control, QWidget* parent) {
    // Paints nothing and takes no mouse, so the panels drawn from its corner show through.
    auto* picture = new QWidget(parent);
    // A child widget shows no title; this only keeps the caption where Text and SetText look for
    // it.
    picture->setWindowTitle(ToQString(control.caption));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    return picture;
}

QWidget* MakeRadioButton(const ControlTemplate& control, QWidget* parent) {
    // The automatic group behaviour is ours (CheckInGroup), so the program can clear a group.
    auto* radio = new QRadioButton(ButtonCaption(control.caption), parent);
    radio->setAutoExclusive(false);
    radio->setFocusPolicy(FocusPolicyOf(control));
    return radio;
}

}  // namespace

ControlSet::ControlSet(const DialogTemplate& dialog, BaseUnits units, QWidget* parent,
                       std::function<void(int32_t)> onCommand)
    : dialog_(dialog), onCommand_(std::move(onCommand)) {
    // Every control that can take the focus, in template order: Tab passes by those that are no
    // tab stop, and a radio group's keys choose which of its buttons is one.
    QWidget* previousInOrder = nullptr;
    for (const ControlTemplate& control : dialog.controls) {
        QWidget* widget = Build(control, parent);
        if (!widget->testAttribute(Qt::WA_TransparentForMouseEvents)) {
            new MouseThroughWhileDisabled(widget);
        }
        widget->setGeometry(ToQRect(DluToPixels(control.rect, units)));
        widget->setEnabled(!control.disabled);
        if (!control.visible) {
            widget->hide();
        }
        if (widget->focusPolicy() != Qt::NoFocus) {
            if (previousInOrder) {
                QWidget::setTabOrder(previousInOrder, widget);
            }
            previousInOrder = widget;
        }
        widgets_.push_back(widget);
        if (control.id != -1) {
            byId_[control.id] = widget;
        }
    }
    for (const ControlTemplate& control : dialog.controls) {
        const std::vector<int32_t> group = dialog.RadioGroupOf(control.id);
        if (group.empty() || group.front() != control.id) {
            continue;
        }
        std::vector<QAbstractButton*> buttons;
        for (int32_t member : group) {
            buttons.push_back(static_cast<QAbstractButton*>(byId_.at(member)));
        }
        new RadioGroupKeys(std::move(buttons), control.tabStop, parent);
    }
}

QWidget* ControlSet::Build(const ControlTemplate& control, QWidget* parent) {
    const int32_t id = control.id;
    switch (control.kind) {
        case ControlKind::PushButton: {
            QWidget* button = MakePushButton(control, parent);
            // With button as the context the connection ends with the widget; until then a click
            // uses this ControlSet, which must still exist.
            QObject::connect(static_cast<QPushButton*>(button), &QPushButton::clicked, button,
                             [this, id] { onCommand_(id); });
            return button;
        }
        case ControlKind::RadioButton: {
            QWidget* radio = MakeRadioButton(control, parent);
            QObject::connect(static_cast<QRadioButton*>(radio), &QRadioButton::clicked, radio,
                             [this, id] {
                                 // A click on a radio button that is already on turns it off, as
                                 // autoExclusive is false. This turns it on again and clears the
                                 // others before the command handler runs.
                                 CheckInGroup(id);
                                 onCommand_(id);
                             });
            return radio;
        }
        case ControlKind::Edit:
            return MakeEdit(control, parent);
        case ControlKind::Picture:
            return MakePicture(control, parent);
        case ControlKind::Label:
            break;
    }
    return MakeLabel(control, parent);
}

QWidget& ControlSet::Widget(int32_t id) const {
    const auto found = byId_.find(id);
    if (found == byId_.end()) {
        throw std::out_of_range("no control " + std::to_string(id) + " in dialog " +
                                std::to_string(dialog_.id));
    }
    return *found->second;
}

QWidget& ControlSet::WidgetAt(size_t index) const {
    return *widgets_.at(index);
}

std::optional<int32_t> ControlSet::IdOf(const QWidget* widget) const {
    for (const auto& [id, candidate] : byId_) {
        if (candidate == widget) {
            return id;
        }
    }
    return std::nullopt;
}

void ControlSet::SetText(int32_t id, const std::string& text) {
    QWidget& widget = Widget(id);
    const QString value = ToQString(text);
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        button->setText(ButtonCaption(text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        edit->setText(value);
    } else if (auto* label = qobject_cast<QLabel*>(&widget)) {
        label->setText(value);
    } else {
        widget.setWindowTitle(value);
    }
}

std::string ControlSet::Text(int32_t id) const {
    const QWidget& widget = Widget(id);
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        return CaptionOf(*button);
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
        return FromQString(edit->text());
    }
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        return FromQString(label->text());
    }
    return FromQString(widget.windowTitle());
}

void ControlSet::SetChecked(int32_t id, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(&Widget(id))) {
        // Emits no clicked signal, so a check set by the program sends no command. Controls that
        // are not buttons are left alone.
        button->setChecked(checked);
    }
}

bool ControlSet::IsChecked(int32_t id) const {
    const auto* button = qobject_cast<const QAbstractButton*>(&Widget(id));
    return button && button->isChecked();
}

void ControlSet::CheckInGroup(int32_t id) {
    for (int32_t member : dialog_.RadioGroupOf(id)) {
        // In a group of 10, 11 and 12, id 11 leaves 11 on and the other two off.
        SetChecked(member, member == id);
    }
}

}  // namespace platform
